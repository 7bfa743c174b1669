#include <array>
#include <climits>
#include <cstring>

#include "engine/audio/clip_decoders.h"

// The decoder's implementation is compiled in stb_vorbis_impl.c; here only its declarations.
#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace {

constexpr std::array<uint32_t, 256> MakeCrcTable() {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t r = i << 24;
        for (int k = 0; k < 8; ++k)
            r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : (r << 1);
        t[i] = r;
    }
    return t;
}
constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

uint32_t Le32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

constexpr size_t kPageHeader = 27;
constexpr size_t kCrcOffset = 22;
constexpr unsigned char kEndOfStream = 4;

// Walks every page: a damaged or cut-off file is refused here, before the decoder runs.
std::string CheckPages(const unsigned char* b, size_t size) {
    if (size == 0) return "is empty";
    if (size < 4 || std::memcmp(b, "OggS", 4) != 0) return "is not an Ogg file";
    bool ended = false;
    size_t pos = 0;
    while (pos < size) {
        const size_t left = size - pos;
        if (left < kPageHeader) return "is truncated";
        const unsigned char* page = b + pos;
        if (std::memcmp(page, "OggS", 4) != 0 || page[4] != 0)
            return "is damaged (bad page at byte " + std::to_string(pos) + ")";
        const size_t segments = page[26];
        if (left < kPageHeader + segments) return "is truncated";
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i)
            body += page[kPageHeader + i];
        const size_t length = kPageHeader + segments + body;
        if (left < length) return "is truncated";
        uint32_t crc = 0;
        for (size_t i = 0; i < length; ++i) {
            const unsigned char byte =
                (i >= kCrcOffset && i < kCrcOffset + 4) ? 0 : page[i];  // the field itself
            crc = (crc << 8) ^ kCrcTable[((crc >> 24) ^ byte) & 0xff];
        }
        if (crc != Le32(page + kCrcOffset))
            return "is damaged (checksum of the page at byte " + std::to_string(pos) + ")";
        ended = (page[5] & kEndOfStream) != 0;
        pos += length;
    }
    if (!ended) return "is truncated (no end of stream)";
    return {};
}

}  // namespace

uint32_t OggCrc(const unsigned char* bytes, size_t length) {
    uint32_t crc = 0;
    for (size_t i = 0; i < length; ++i)
        crc = (crc << 8) ^ kCrcTable[((crc >> 24) ^ bytes[i]) & 0xff];
    return crc;
}

DecodedAudio DecodeOgg(std::string_view bytes, int64_t maxFrames) {
    DecodedAudio out;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() > static_cast<size_t>(INT_MAX)) {
        out.error = "is too large";
        return out;
    }
    out.error = CheckPages(b, bytes.size());
    if (!out.error.empty()) return out;

    int err = 0;
    stb_vorbis* v = stb_vorbis_open_memory(b, static_cast<int>(bytes.size()), &err, nullptr);
    if (!v) {
        out.error = "could not be decoded (Vorbis error " + std::to_string(err) + ")";
        return out;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(v);
    const int channels = info.channels;
    const int rate = static_cast<int>(std::min<unsigned>(info.sample_rate, INT_MAX));
    if (channels < 1 || channels > 2) {
        out.error = "has " + std::to_string(channels) + " channels (only mono and stereo are read)";
    } else if (rate < kMinClipRate || rate > kMaxClipRate) {
        out.error = "has an unsupported sample rate of " + std::to_string(rate) + " Hz";
    } else {
        const int64_t limit = std::min<int64_t>(maxFrames, kMaxClipSeconds * rate);
        constexpr int kChunkFrames = 4096;
        std::array<float, kChunkFrames * 2> chunk;
        int64_t frames = 0;
        for (;;) {
            const int n = stb_vorbis_get_samples_float_interleaved(v, channels, chunk.data(),
                                                                   kChunkFrames * channels);
            if (n <= 0) break;
            if (frames + n > limit) {
                out.error = "is too long";
                break;
            }
            out.samples.insert(out.samples.end(), chunk.begin(), chunk.begin() + n * channels);
            frames += n;
        }
        if (out.error.empty() && frames == 0) out.error = "has no samples";
        out.channels = channels;
        out.rate = rate;
    }
    stb_vorbis_close(v);
    if (!out.error.empty()) out.samples.clear();
    return out;
}
