#pragma once

#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

class AudioSource;

/// Progress of a playlist crossfade: (now - `fadeStart`) / `fadeTime` within [0, 1]; the fade
/// is up once it passes 0.995.
bool PlaylistFadeIsUp(float fadeStart, float fadeTime, float& percentComplete);

/// Background music: plays a list of clips in order on two sources that take turns, with a
/// five-second crossfade in which the pieces also drift apart across the stereo field.
class MusicLoader : public Component {
  public:
    enum class SoundSource { LEFT = 0, RIGHT = 1 };

    std::vector<AudioClip> songs;
    Ref<AudioSource> srcA;
    Ref<AudioSource> srcB;
    /// LEFT: the next piece goes on `srcA`; RIGHT: on `srcB`.
    SoundSource nextSource = SoundSource::LEFT;
    Ref<AudioSource> prevSrc;
    Ref<AudioSource> currentSrc;
    float fadeStart = 0;
    float fadeTime = 5;
    /// 1000 at first, so the first piece taken is index 0.
    int currentSong = 1000;
    bool needsUpdate = true;

    /// Starts the next clip on the next source and begins a fade (nothing with song mode off).
    void PlayNextSong();
    /// Advances `currentSong`, wrapping to 0, and returns that clip.
    AudioClip GetNextSong();
    AudioClip GetNextSongInQueue() { return GetNextSong(); }
    bool FadeTimeIsUp(float& percentComplete) const;
    void ResetFadeTimer();

    void Awake() override;
    void Start() override { PlayNextSong(); }
    void Update() override;
};
