#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

class AudioSource;

/// Background music: fades among a list of ready sources, drawn at random while avoiding the
/// one that plays, with a five-second crossfade in which the new piece comes in from one side
/// (alternating, the right first) while the old one leaves from the other. It never starts a
/// source; it only sets volume, pan and mute.
class MusicShuffler : public Component {
  public:
    enum class SoundDirection { LEFT = 0, RIGHT = 1 };

    std::vector<Ref<AudioSource>> songs;
    SoundDirection nextDirection = SoundDirection::RIGHT;
    SoundDirection currentDirection = SoundDirection::LEFT;
    Ref<AudioSource> prevSrc;
    Ref<AudioSource> currentSrc;
    float fadeStart = 0;
    float fadeTime = 5;
    int currentSong = 1000;
    bool needsUpdate = true;

    /// Fades to a randomly chosen other source (nothing with song mode off).
    void PlayNextSong();
    /// Takes a random source at once, without a fade (song mode on), or stops the fading.
    void PlayFirstSong();
    Ref<AudioSource> GetNextSong() { return ShuffleSong(); }
    /// A random index, redrawn while it repeats `currentSong` (at most 10 x count + 1 more
    /// draws; the last stands); it becomes `currentSong`.
    Ref<AudioSource> ShuffleSong();
    /// The next index in order, wrapping to 0.
    Ref<AudioSource> GetNextSongInQueue();
    bool FadeTimeIsUp(float& percentComplete) const;
    void ResetFadeTimer();

    void Start() override { PlayNextSong(); }
    void Update() override;
};
