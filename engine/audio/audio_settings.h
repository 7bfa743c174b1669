#pragma once

/// The audio output's clocks and format.
///
/// The DSP clock counts the frames the mixer has produced since the audio output started (the
/// audio module was made). It keeps running while sources or the listener are paused, and
/// while the time scale is 0.
struct AudioSettings {
    /// Frames per second of every clip and of the output.
    static constexpr int outputSampleRate() { return 48000; }
    /// Frames mixed so far over the rate, exactly. With the device backend it steps by one
    /// device buffer (at most 512 frames) at each device callback. 0 without an audio module.
    static double dspTime();
    /// The clock for beat-synchronised motion, the time of the frame being heard: interpolated
    /// between device callbacks with a high-resolution timer and re-anchored at every callback,
    /// then taken back by the output latency (`AudioModule::outputLatency`), so it runs
    /// smoothly, never steps backwards, and stays that latency behind `dspTime`. With the
    /// virtual backend it equals `dspTime`. Main thread only.
    static double smoothDspTime();
};

/// The listener: one per program.
struct AudioListener {
    /// While true, every source is silent and frozen where it is (one-shots included); the
    /// DSP clock runs on. Read by the audio module at the start of every frame.
    static inline bool pause = false;
};
