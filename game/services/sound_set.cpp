/*
 * Pairs two parallel lists into a lookup map, all or nothing, so a caller never gets a partial
 * one.
 */
#include "game/services/sound_set.h"

#include "engine/core/log.h"

std::optional<SoundSet::Dictionary> SoundSet::GetDictionary() const {
    // Must come first, because the loop indexes both lists by the number of names.
    if (audioNames.size() != audioClips.size()) {
        Log::Error("SoundSet: {} names but {} clips; give every name one clip", audioNames.size(),
                   audioClips.size());
        return std::nullopt;
    }
    Dictionary sfx;
    for (size_t i = 0; i < audioNames.size(); ++i) {
        // emplace keeps an existing key and reports false, which exposes a repeated name.
        if (!sfx.emplace(audioNames[i], audioClips[i]).second) {
            Log::Error("SoundSet: the name \"{}\" is used twice; names must be unique",
                       audioNames[i]);
            return std::nullopt;
        }
    }
    return sfx;
}
