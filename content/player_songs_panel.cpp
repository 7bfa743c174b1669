#include "content/player_songs_panel.h"

#include <fmt/format.h>

#include "content/library.h"
#include "content/look.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/music/player_songs.h"

namespace content {

void PlayerSongRemover::Remove() {
    if (PlayerSongs::Remove(id)) Log::Info("Songs: removed song {}", id);
    library::ReloadPlayerSongs();
    SceneManager::LoadScene(SceneManager::GetActiveScene().name);
}

namespace {

// The rows as Home lays them out: the first row's centre and the step to the next, as shares
// of the screen's height; the lowest centre that keeps a row on the screen.
constexpr float kFirstRowY = 0.68f;
constexpr float kRowStep = 0.118f;
constexpr float kLowestRowY = 0.07f;

// More rows than the panel holds at full size are drawn smaller and closer, so that every song
// stays on the screen and can be played.
void FitSongRows(Transform* panel, int rows) {
    if (rows <= 1 || kFirstRowY - kRowStep * float(rows - 1) >= kLowestRowY) return;
    const float step = (kFirstRowY - kLowestRowY) / float(rows - 1);
    const float scale = step / kRowStep;
    for (int i = 0; i < rows; ++i) {
        Transform* row =
            panel->Find(i == rows - 1 ? std::string("Random Row") : fmt::format("Song {}", i + 1));
        if (!row) continue;
        auto* rect = row->gameObject()->GetComponent<RectTransform>();
        if (!rect) continue;
        const float y = kFirstRowY - step * float(i);
        rect->anchorMin.y = y;
        rect->anchorMax.y = y;
        row->localScale = {scale, scale, 1};
    }
}

}  // namespace

void AddPlayerSongControls(GameObject* songsPanel) {
    Transform* panel = songsPanel->transform();
    const size_t count = library::Songs().size();
    for (size_t i = library::BuiltInSongCount(); i < count; ++i) {
        Transform* row = panel->Find(fmt::format("Song {}", i + 1));
        if (!row) continue;
        // Room for the button: the name and the tempo end before it.
        for (const char* part : {"Name", "Detail"})
            if (Transform* t = row->Find(part)) {
                auto* rect = t->gameObject()->GetComponent<RectTransform>();
                if (rect) rect->SetOffsetMax({-390, rect->offsetMax().y});
            }
        Button* remove = look::MakeButton(row->gameObject(), "Remove Button", "Remove", {1, 0.5f},
                                          {120, 72}, {-322, 0}, look::kCard, 24);
        auto* remover = row->gameObject()->AddComponent<PlayerSongRemover>();
        remover->id = library::SongId(i);
        remove->onClick.AddListener(remover, &PlayerSongRemover::Remove);
    }
    FitSongRows(panel, int(count) + 1);

    // The note under the heading: why the last song was refused, or how to add one.
    if (Transform* note = panel->Find("Note"))
        if (auto* text = note->gameObject()->GetComponent<Text>()) {
            const std::string& refused = PlayerSongs::LastRefusal();
            if (!refused.empty()) text->text = "Not added: " + refused;
        }
}

}  // namespace content
