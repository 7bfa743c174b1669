/*
 * Merges field by field, starting from the stored save and changing only what this instance has
 * grounds to change.
 */
#include "game/core/save_merge.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>

UserData MergeSaves(const UserData& stored, const UserData& mine, const UserData& base) {
    UserData out = stored;
    out.highScore = std::max(stored.highScore, mine.highScore);
    out.highScoreHard = std::max(stored.highScoreHard, mine.highScoreHard);
    // Wraps as the counter itself does at every game over.
    const uint32_t played =
        static_cast<uint32_t>(mine.adsCounter) - static_cast<uint32_t>(base.adsCounter);
    // With 10 in `base`, 12 in `mine` and 15 in `stored`, two games were played here and 17 is
    // saved.
    out.adsCounter = static_cast<int>(static_cast<uint32_t>(stored.adsCounter) + played);
    out.adsOn = stored.adsOn && mine.adsOn;
    if (mine.songModeOn != base.songModeOn) out.songModeOn = mine.songModeOn;
    if (mine.songNum != base.songNum) out.songNum = mine.songNum;
    if (mine.boughtItems) {
        // An absent stored list counts as empty; when `mine` has none, the stored one stays as it
        // is.
        UserData::StringArray items = stored.boughtItems.value_or(UserData::StringArray{});
        std::set<std::optional<std::string>> known(items.begin(), items.end());
        for (const auto& item : *mine.boughtItems)
            if (known.insert(item).second) items.push_back(item);
        out.boughtItems = std::move(items);
    }
    return out;
}
