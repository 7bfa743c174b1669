#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace synth {

/// Interleaved float samples in [-1, 1] with their layout.
struct Audio {
    int rate = 48000;
    int channels = 2;
    std::vector<float> samples;

    int64_t frames() const { return channels > 0 ? int64_t(samples.size()) / channels : 0; }
};

/// Writes 16-bit PCM WAV: to a temporary file first, renamed over `path` when complete, so a
/// broken build step never leaves half a song behind. False (with `error` set) on failure.
bool WriteWav(const std::string& path, const Audio& audio, std::string* error);

/// Reads a 16-bit PCM WAV written by `WriteWav` (and most other writers). False on anything
/// else.
bool ReadWav(const std::string& path, Audio& audio, std::string* error);

/// FNV-1a over the 16-bit samples that `WriteWav` would store; equal hashes mean equal files.
uint64_t HashPcm16(const Audio& audio);

}  // namespace synth
