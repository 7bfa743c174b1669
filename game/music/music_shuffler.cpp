/*
 * Crossfades among sources taken from `songs`. PlayNextSong makes the current source the previous
 * one, draws a new current one through ShuffleSong and stamps `fadeStart`; Update turns the
 * elapsed time into volume and pan for both, then clears `needsUpdate`. Random and in-order
 * picking share `currentSong`, so GetNextSongInQueue goes on from the last index drawn.
 */
#include "game/music/music_shuffler.h"

#include "engine/audio/audio_source.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "game/core/game_data.h"
#include "game/music/music_loader.h"

Ref<AudioSource> MusicShuffler::ShuffleSong() {
    const int n = int(songs.size());
    if (n == 0) return {};
    int draw = Random::Range(0, n);
    // The limit ends the loop when no other index exists: a list of one gives up after 11 redraws
    // and returns the same source.
    for (int redraws = 0; draw == currentSong && redraws < 10 * n + 1; ++redraws)
        draw = Random::Range(0, n);
    currentSong = draw;
    return songs[size_t(draw)];
}

Ref<AudioSource> MusicShuffler::GetNextSongInQueue() {
    if (songs.empty()) return {};
    ++currentSong;
    if (currentSong >= int(songs.size()) || currentSong < 0) currentSong = 0;
    return songs[size_t(currentSong)];
}

bool MusicShuffler::FadeTimeIsUp(float& percentComplete) const {
    return PlaylistFadeIsUp(fadeStart, fadeTime, percentComplete);
}

void MusicShuffler::ResetFadeTimer() {
    fadeStart = Time::time;
}

void MusicShuffler::PlayFirstSong() {
    if (!GameData::songModeOn) {
        needsUpdate = false;
        return;
    }
    fadeStart = Time::time;
    prevSrc = nullptr;
    currentSrc = ShuffleSong();
}

void MusicShuffler::PlayNextSong() {
    if (!GameData::songModeOn) {
        needsUpdate = false;
        return;
    }
    prevSrc = currentSrc;
    currentSrc = ShuffleSong();
    // The draw can yield the same source again, for instance from a list of one. Without this exit
    // Update would write both `p` and `1 - p` to that one source.
    if (currentSrc == prevSrc) {
        prevSrc = nullptr;
        return;
    }
    fadeStart = Time::time;
    needsUpdate = true;
    currentDirection = nextDirection;
    nextDirection =
        nextDirection == SoundDirection::RIGHT ? SoundDirection::LEFT : SoundDirection::RIGHT;
}

void MusicShuffler::Update() {
    if (!needsUpdate) return;
    AudioSource* current = currentSrc.get();
    AudioSource* previous = prevSrc.get();
    if (current) current->mute = !GameData::songModeOn;
    if (previous) previous->mute = !GameData::songModeOn;
    if (!GameData::songModeOn) return;

    float p = 0;
    if (FadeTimeIsUp(p)) {
        if (previous) {
            previous->volume = 0;
            previous->panStereo = 0;
            // The source stays muted until a later fade takes it up again.
            previous->mute = true;
        }
        if (current) {
            current->volume = 1;
            current->panStereo = 0;
        }
        needsUpdate = false;
        return;
    }
    // The new piece comes in from its side toward the centre; the old one jumps to the other
    // side and moves in from there.
    const float side = currentDirection == SoundDirection::RIGHT ? 1.0f : -1.0f;
    // A quarter of the way through a fade from the right, the new piece has volume 0.25 and pan
    // 0.75, the old one volume 0.75 and pan -0.75.
    if (current) {
        current->volume = p;
        current->panStereo = side * (1 - p);
    }
    if (previous) {
        previous->volume = 1 - p;
        previous->panStereo = -side * (1 - p);
    }
}
