#pragma once

// Engine-internal: the file decoders and the rate converter behind `AudioClip`.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/samples.h"

/// Decoded sound at the file's own rate, or an error saying what is wrong with the bytes.
/// Every sample is finite.
struct DecodedAudio {
    Samples samples;  // interleaved
    int channels = 0;
    int rate = 0;
    /// Empty on success; otherwise completes "<file> ..." in a log line.
    std::string error;
};

/// Sample rates a file or a clip made in code may have.
constexpr int kMinClipRate = 1000;
constexpr int kMaxClipRate = 384000;
/// Longer sounds are refused rather than decoded, so a small damaged file can never ask for
/// gigabytes.
constexpr int64_t kMaxClipSeconds = 20 * 60;

/// Where a WAV file keeps its samples and how they are stored, or why it cannot be read.
struct WavLayout {
    uint16_t code = 0;  // 1 PCM, 3 float
    int channels = 0;
    int rate = 0;
    int bits = 0;
    size_t dataOffset = 0;  // of the first sample, from the start of the file
    size_t frames = 0;
    /// From a LIST INFO chunk's INAM and IART, as UTF-8; empty without one.
    std::string title, artist;
    std::string error;
};
/// Reads the chunk headers of a RIFF WAVE file, with the checks `DecodeWav` makes, without
/// touching the samples.
WavLayout ParseWav(std::string_view bytes);
/// Converts `frames` frames of a WAV file's samples, as `layout` stores them, to floats.
void ConvertWavSamples(const unsigned char* data, size_t frames, const WavLayout& layout,
                       float* out);
/// A RIFF WAVE file: PCM 8, 16, 24 or 32-bit, or 32-bit float; mono or stereo. Never reads
/// outside `bytes`.
DecodedAudio DecodeWav(std::string_view bytes);
/// Empty when every page of an Ogg Vorbis file is whole and its headers are sound (what
/// `DecodeOgg` checks before its decoder sees the bytes); otherwise what is wrong.
std::string CheckOggVorbis(std::string_view bytes);
/// An Ogg Vorbis file, mono or stereo. Every page is checked (framing, length, checksum, end of
/// stream) before the Vorbis decoder sees the bytes. At most `maxFrames` frames are decoded.
DecodedAudio DecodeOgg(std::string_view bytes, int64_t maxFrames);

/// Converts interleaved samples from one rate to another with a windowed-sinc filter (band
/// limited to the lower of the two rates). Equal rates copy.
Samples Resample(std::span<const float> in, int channels, int fromRate, int toRate);

/// The filter behind `Resample`: one normalised kernel per phase.
struct ResampleKernel {
    ResampleKernel(int fromRate, int toRate);
    struct Tap {
        int64_t first;   // input frame under the kernel's first weight
        const float* w;  // `taps` weights
    };
    /// Where output frame `j` reads, and with which weights.
    Tap At(int64_t j) const;
    int64_t up = 1, down = 1, phases = 1;
    int reach = 0, taps = 0;
    std::vector<float> table;
};

/// Sets NaN and infinite samples to 0, in a loop the compiler can widen.
void ZeroNonFinite(std::span<float> samples);

/// The Ogg page checksum (CRC-32, polynomial 0x04c11db7, no reflection) of `bytes`.
uint32_t OggCrc(const unsigned char* bytes, size_t length);
