#include "game/music/music_randomizer.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/core/game_data.h"
#include "game/core/run_digest.h"
#include "game/lyrics/lyric_spawner.h"
#include "game/music/music_timing.h"
#include "game/music/song_info.h"

namespace {

void ApplySongMode(AudioSource* src) {
    if (!src) return;
    src->mute = !GameData::songModeOn;
    src->volume = GameData::songModeOn ? 1.0f : 0.0f;
}

}  // namespace

void MusicRandomizer::Awake() {
    src = GetComponent<AudioSource>();
    PlayLoadedSong();
}

void MusicRandomizer::Start() {
    if (src) src->mute = !GameData::songModeOn;
}

void MusicRandomizer::PlayLoadedSong() {
    // A negative number is as much out of range as one past the end: a random song plays.
    if (loadedSong < 0 || loadedSong >= int(songs.size())) {
        PlayRandomSong();
        return;
    }
    Play(loadedSong);
}

void MusicRandomizer::PlayRandomSong() {
    if (songs.empty()) {
        Log::Error("MusicRandomizer: no songs authored on \"{}\"", name());
        return;
    }
    Play(Random::Range(0, int(songs.size())));
}

void MusicRandomizer::Play(int index) {
    const SongInfo* song = songs[size_t(index)].get();
    if (!song) {
        Log::Error("MusicRandomizer: song {} is not set", index);
        return;
    }
    if (!src) {
        Log::Error("MusicRandomizer: \"{}\" needs an AudioSource on its object", name());
        return;
    }
    RunDigest::Add("song", index);
    src->clip = song->clip;
    if (lyricSpawner) lyricSpawner->lyrics = song->lyrics;
    if (timing) {
        timing->tempo = song->tempo;
        timing->LoadTiming();
        // Start part-way into the first bar so that the song's bar lines, which lie on whole
        // bars from its first sample, sound on the clock's bar lines.
        src->PlayOnGrid(4.0 * 60.0 / double(song->tempo));
        return;
    }
    src->Play();
}

void MusicRandomizer::PlaySong() {
    if (src) src->Play();
}

void MusicRandomizer::UpdateMusicValues() {
    ApplySongMode(src);
}

void MusicHandler::Start() {
    src = GetComponent<AudioSource>();
    if (!src) return;
    src->Play();
    src->mute = !GameData::songModeOn;
}

void MusicHandler::PlaySong() {
    if (src) src->Play();
}

void MusicHandler::UpdateMusicValues() {
    ApplySongMode(src);
}
