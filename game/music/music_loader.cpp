/*
 * Crossfades between two sources that take turns. PlayNextSong puts a clip on the source whose
 * turn it is, stamps `fadeStart` and swaps the roles; Update then derives volume and pan from the
 * elapsed time until the fade is up. `needsUpdate` links the two: once it is false, Update returns
 * at once. Update does not advance the list, so each further song takes another call of
 * PlayNextSong.
 */
#include "game/music/music_loader.h"

#include "engine/audio/audio_source.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "game/core/game_data.h"

// Writes `percentComplete` whatever the answer: 2 s into a 5 s fade it is 0.4. The fade counts as
// up after about 4.975 s, just short of 1, so callers set the end values themselves.
bool PlaylistFadeIsUp(float fadeStart, float fadeTime, float& percentComplete) {
    percentComplete = Mathf::Clamp01((Time::time - fadeStart) / fadeTime);
    return percentComplete > 0.995f;
}

void MusicLoader::Awake() {
    if (srcA) srcA->volume = 0;
    if (srcB) srcB->volume = 0;
    fadeStart = -5;
    prevSrc = srcB;
    currentSrc = srcA;
}

AudioClip MusicLoader::GetNextSong() {
    if (songs.empty()) return {};
    ++currentSong;
    // The initial 1000 becomes 1001 and wraps to index 0, provided the list has no more than 1001
    // clips.
    if (currentSong >= int(songs.size()) || currentSong < 0) currentSong = 0;
    return songs[size_t(currentSong)];
}

bool MusicLoader::FadeTimeIsUp(float& percentComplete) const {
    return PlaylistFadeIsUp(fadeStart, fadeTime, percentComplete);
}

void MusicLoader::ResetFadeTimer() {
    fadeStart = Time::time;
}

void MusicLoader::PlayNextSong() {
    if (!GameData::songModeOn) {
        needsUpdate = false;
        return;
    }
    fadeStart = Time::time;
    needsUpdate = true;
    const bool right = nextSource == SoundSource::RIGHT;
    AudioSource* next = right ? srcB.get() : srcA.get();
    if (next) {
        next->clip = GetNextSong();
        next->Play();
    }
    prevSrc = right ? srcA : srcB;
    currentSrc = right ? srcB : srcA;
    nextSource = right ? SoundSource::LEFT : SoundSource::RIGHT;
}

void MusicLoader::Update() {
    if (!needsUpdate) return;
    AudioSource* current = currentSrc.get();
    AudioSource* previous = prevSrc.get();
    // This also lifts the mute that the end of an earlier fade left on the source now coming in.
    for (AudioSource* s : {srcA.get(), srcB.get()})
        if (s) s->mute = !GameData::songModeOn;
    if (!GameData::songModeOn) return;

    float p = 0;
    if (FadeTimeIsUp(p)) {
        if (previous) {
            previous->volume = 0;
            previous->panStereo = 0;
            previous->mute = true;
        }
        if (current) {
            current->volume = 1;
            current->panStereo = 0;
        }
        needsUpdate = false;
        return;
    }
    // The new piece drifts toward its own side and the old one toward the other.
    const float side = current == srcA.get() ? -1.0f : 1.0f;
    if (current) {
        current->volume = p;
        current->panStereo = side * p;
    }
    if (previous) {
        previous->volume = 1 - p;
        previous->panStereo = -side * p;
    }
}
