#pragma once

// Engine-internal: the file decoders and the rate converter behind `AudioClip`.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// Decoded sound at the file's own rate, or an error saying what is wrong with the bytes.
struct DecodedAudio {
    std::vector<float> samples;  // interleaved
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

/// A RIFF WAVE file: PCM 8, 16, 24 or 32-bit, or 32-bit float; mono or stereo. Never reads
/// outside `bytes`.
DecodedAudio DecodeWav(std::string_view bytes);
/// An Ogg Vorbis file, mono or stereo. Every page is checked (framing, length, checksum, end of
/// stream) before the Vorbis decoder sees the bytes. At most `maxFrames` frames are decoded.
DecodedAudio DecodeOgg(std::string_view bytes, int64_t maxFrames);

/// Converts interleaved samples from one rate to another with a windowed-sinc filter (band
/// limited to the lower of the two rates). Equal rates copy.
std::vector<float> Resample(std::span<const float> in, int channels, int fromRate, int toRate);

/// The Ogg page checksum (CRC-32, polynomial 0x04c11db7, no reflection) of `bytes`.
uint32_t OggCrc(const unsigned char* bytes, size_t length);
