#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/underrun_log.h"
#include "engine/core/engine_module.h"

class AudioSource;
class Mixer;

enum class AudioBackend {
    /// No device: each frame mixes exactly the frames that real (unscaled) time advanced, so
    /// runs are deterministic. Used headless and in tests.
    VIRTUAL,
    /// The default sound device, 48 kHz stereo float with buffers of 512 frames, mixed in the
    /// device callback.
    DEVICE,
};

/// The audio output: owns the mixer and its backend, and plugs into step 1 of the frame.
///
/// Threads. Game code calls sources and clips on the main thread only. With the device
/// backend, SDL calls the mixer from its own audio thread; the two sides talk through lock-free
/// queues and atomics (see mixer.h), so the callback never waits for the game, and the game
/// waits for the callback only if it sends thousands of commands within one device buffer.
/// Streamed clips are read ahead by a stream thread with the device backend, and on the main
/// thread just before each piece is mixed with the virtual one (so headless runs never starve
/// and stay repeatable).
///
/// Latency. Changes made during a frame (play, stop, pause, volume, pan, mute, loop, the
/// listener pause) are heard from the next frame's audio on: the virtual backend applies them
/// to the frames mixed at the start of the next frame; the device backend within one device
/// buffer (volume, pan, mute, loop and the listener pause from the start of the next frame).
///
/// Heard time. `smoothDspTime` tells the frame being heard: with the device backend it is taken
/// back by `outputLatency`, the frames mixed but not yet out of the speaker. SDL 2 reports no
/// latency of its own beyond the buffer it opened, so that is an estimate: the buffer being
/// mixed ahead of the one playing, plus the buffer SDL reports for the device. A player's own
/// delay (headphones, a television) is for the game to calibrate.
///
/// Virtual timing. At the start of frame f, the total mixed since the module was made becomes
/// round(U * 48000) frames, U being the unscaled time elapsed (the sum of the frames' real
/// durations, in double precision). So it never drifts: after 60 frames of 1/60 s, exactly
/// 48000 frames; pauses and a time scale of 0 do not stop it.
class AudioModule : public EngineModule {
  public:
    /// Opens the output. DEVICE falls back to VIRTUAL, with one log line, when no sound device
    /// can be opened. Also switches the listener pause off.
    explicit AudioModule(AudioBackend wanted = AudioBackend::VIRTUAL);
    ~AudioModule() override;
    AudioModule(const AudioModule&) = delete;
    AudioModule& operator=(const AudioModule&) = delete;

    void BeginFrame() override;

    AudioBackend backend() const { return backend_; }
    double dspTime() const;
    double smoothDspTime();
    /// Frames of streamed clips (`AudioClip::Stream`) that were heard as silence because the
    /// file had not been read that far in time. Always 0 with the virtual backend.
    uint64_t starvedFrames() const;
    /// Seconds from a frame being mixed to its being heard; 0 with the virtual backend.
    double outputLatency() const;
    int outputLatencyFrames() const;
    /// Device buffers that were not filled in time: mixing took longer than the buffer lasts,
    /// or a streamed song had not been read that far. Each burst of them writes one log line
    /// (at the start of a frame). Always 0 with the virtual backend.
    uint64_t underruns() const;
    /// Device backend: closes the device now (waiting for a callback that runs); sound stops
    /// and the DSP clock stays where it is. For tools that read what a device wrote.
    void CloseDevice();
    /// Virtual backend: the frames mixed by the latest `BeginFrame`, interleaved stereo.
    const std::vector<float>& lastMix() const { return lastMix_; }

    /// The module that sources play through (the most recently made), or null.
    static AudioModule* Current() { return current_; }

    // Used by AudioSource.
    Mixer& mixer() { return *mixer_; }
    uint64_t id() const { return id_; }
    void Register(int slot, AudioSource* source);
    void Unregister(int slot);
    /// Logs once until voices are free again.
    void ReportNoVoice();

  private:
    struct Device;

    void PushSourceParams();

    static inline AudioModule* current_ = nullptr;
    static inline uint64_t nextId_ = 1;

    AudioBackend backend_ = AudioBackend::VIRTUAL;
    uint64_t id_ = 0;
    std::unique_ptr<Mixer> mixer_;
    std::unique_ptr<Device> device_;
    std::vector<AudioSource*> sources_;  // by slot
    std::vector<float> lastMix_;
    double startUnscaled_ = 0;
    bool reportedNoVoice_ = false;
    UnderrunLog underrunLog_;
};
