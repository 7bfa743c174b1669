#pragma once

#include <cstdint>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/spectrum.h"
#include "engine/core/component.h"

/// Plays clips through the audio module: one main clip (`Play`) and any number of
/// overlapping one-shots (`PlayOneShot`), all following the source's volume, pan and mute.
/// Without an audio module a source is silent and never advances.
///
/// Signal path per source: clip samples x one-shot scale x `volume` -> (recorded for
/// `GetOutputData` and `GetSpectrumData`) -> `mute` -> constant-power pan -> the mix. So a muted
/// source still has a spectrum, while one at volume 0 reads zeros.
///
/// Pan law: with a = (panStereo + 1) * pi / 4, the left channel is scaled by cos a and the
/// right by sin a (pan 0: both 0.7071, -3 dB; -1: left only at full level). A stereo clip's
/// left and right channels take the left and right gains.
///
/// A copy (`Instantiate`) takes the authored fields only; it starts stopped, and plays when it
/// is enabled if `playOnAwake` is set.
class AudioSource : public Component {
  public:
    AudioClip clip;
    /// Play `clip` whenever the source becomes enabled (unless it is playing already).
    bool playOnAwake = true;
    /// The main clip starts again from its beginning when it ends; one-shots never loop.
    bool loop = false;
    /// Silent, but playing and advancing as usual.
    bool mute = false;
    /// Linear gain, clamped to [0, 1] when applied.
    float volume = 1;
    /// -1 left, 0 centre, 1 right; clamped to [-1, 1] when applied.
    float panStereo = 0;

    AudioSource();
    AudioSource(const AudioSource& o);
    AudioSource& operator=(const AudioSource&) = delete;
    ~AudioSource() override;

    /// Starts `clip` from its beginning (replacing the main clip if one plays) and unpauses.
    void Play();
    /// Plays the main clip at once, starting part-way in so that the clip's grid of
    /// `periodSeconds` (counted from its first sample) lines up with the DSP clock's grid
    /// (counted from 0): a song's bar lines then sound exactly on the clock's bar lines. They
    /// stay there: after a pause the clip holds silent (at most one period) until the grids
    /// line up again and then goes on where it stopped, and a loop starts again on a grid line.
    /// They stay there: after a pause the clip holds silent (at most one period) until the grids
    /// line up again and then goes on where it stopped, and a loop starts again on a grid line.
    void PlayOnGrid(double periodSeconds);
    /// Stops the main clip and every one-shot.
    void Stop();
    /// Freezes the main clip and every one-shot where they are; one-shots started while paused
    /// wait too. `Play` and `UnPause` end the pause.
    void Pause();
    void UnPause();
    /// Plays `oneShot` once, overlapping whatever this source plays, at `volumeScale` times the
    /// source's volume. Two calls in one frame sound twice.
    void PlayOneShot(const AudioClip& oneShot, float volumeScale = 1);
    /// True while the main clip plays and is not paused (one-shots do not count). The listener
    /// pause does not change it.
    bool isPlaying() const;
    /// Position of the main clip in frames (0 when stopped), as of the latest audio mixed.
    int timeSamples() const;
    /// `timeSamples` in seconds.
    float time() const;

    /// Spectra and output data are of what is being heard: with a sound device they end the
    /// output latency before the latest frame mixed, as the heard clock does.
    ///
    /// The magnitude spectrum of the most recent 2 * `count` samples of channel 0 (see
    /// spectrum.h for the scaling), `count` a power of two from 64 to 8192. Reads zeros while
    /// the source is paused or plays nothing, or the listener is paused. A bad `count` or a
    /// channel other than 0 logs once and reads zeros.
    void GetSpectrumData(float* samples, int count, int channel, FFTWindow window);
    /// The same, with `samples.size()` bins.
    void GetSpectrumData(std::vector<float>& samples, int channel, FFTWindow window);
    /// The most recent `count` samples of channel 0, oldest first (at most 16384; zeros before
    /// the source first played).
    void GetOutputData(float* samples, int count, int channel);
    void GetOutputData(std::vector<float>& samples, int channel);

    void OnEnable() override;
    void OnDisable() override;

    // For the audio module: hands the authored values to the mixer.
    void PushParams();

  private:
    // A mixer slot of the current audio module, opened on first use; false without one.
    bool Ensure();
    bool HasSlot() const;
    bool Audible() const;
    bool CheckChannel(int channel, const char* what);

    uint64_t moduleId_ = 0;
    int slot_ = -1;
    bool reportedBadCall_ = false;
};
