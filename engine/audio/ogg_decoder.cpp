/*
 * Turns an Ogg Vorbis file held in memory into interleaved float samples, refusing it beforehand
 * if its container is not whole. CheckOggVorbis runs CheckPages, which verifies page after page
 * and gathers the first three packets, then CheckHeaders on those packets. DecodeOgg makes that
 * check first and opens the decoder only when it comes back as an empty string, which stands for
 * no error throughout.
 */
#include <array>
#include <climits>
#include <cstring>
#include <string>

#include "engine/audio/clip_decoders.h"
#include "engine/audio/vorbis_memory.h"

// The decoder's implementation is compiled in stb_vorbis_impl.c; here only its declarations.
#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace {

// Entry i is what byte i, placed at the top of a 32-bit register, leaves after eight shifts. For i
// = 1 the bit reaches the top after seven shifts and the eighth replaces it with the polynomial,
// so t[1] is 0x04c11db7.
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
// Far above what real files need for their codebooks (well under a megabyte).
constexpr size_t kDecoderMemory = 64u << 20;
constexpr size_t kCrcOffset = 22;
constexpr unsigned char kEndOfStream = 4;

// The first three packets of the first stream: the Vorbis identification, comment and setup
// headers.
struct Headers {
    std::string packets[3];
    int count = 0;
};

// Walks every page: a damaged or cut-off file is refused here, before the decoder runs.
std::string CheckPages(const unsigned char* b, size_t size, Headers& headers) {
    if (size == 0) return "is empty";
    if (size < 4 || std::memcmp(b, "OggS", 4) != 0) return "is not an Ogg file";
    bool ended = false;
    uint32_t serial = 0;
    size_t pos = 0;
    while (pos < size) {
        const size_t left = size - pos;
        if (left < kPageHeader) return "is truncated";
        const unsigned char* page = b + pos;
        // Pages must follow each other without a gap: stray bytes between two pages are refused,
        // not skipped.
        if (std::memcmp(page, "OggS", 4) != 0 || page[4] != 0)
            return "is damaged (bad page at byte " + std::to_string(pos) + ")";
        const size_t segments = page[26];
        if (left < kPageHeader + segments) return "is truncated";
        // With segment lengths 255, 255 and 10 the body is 520 bytes and the page 27 + 3 + 520 =
        // 550.
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i)
            body += page[kPageHeader + i];
        const size_t length = kPageHeader + segments + body;
        if (left < length) return "is truncated";
        // The checksum covers the whole page with its own four bytes taken as zero, since they
        // were zero when it was computed.
        uint32_t crc = 0;
        for (size_t i = 0; i < length; ++i) {
            const unsigned char byte =
                (i >= kCrcOffset && i < kCrcOffset + 4) ? 0 : page[i];  // the field itself
            crc = (crc << 8) ^ kCrcTable[((crc >> 24) ^ byte) & 0xff];
        }
        if (crc != Le32(page + kCrcOffset))
            return "is damaged (checksum of the page at byte " + std::to_string(pos) + ")";
        if (pos == 0) serial = Le32(page + 14);
        if (headers.count < 3 && Le32(page + 14) == serial) {
            const unsigned char* data = page + kPageHeader + segments;
            // Lengths 255 and 45 make one packet of 300 bytes. A page that ends on 255 leaves
            // count as it is, so the stream's next page goes on filling the same packet.
            for (size_t i = 0; i < segments && headers.count < 3; ++i) {
                const size_t lace = page[kPageHeader + i];
                headers.packets[headers.count].append(reinterpret_cast<const char*>(data), lace);
                data += lace;
                if (lace < 255) ++headers.count;  // a packet ends with a short segment
            }
        }
        // Overwritten by each page, so only the file's last page decides.
        ended = (page[5] & kEndOfStream) != 0;
        pos += length;
    }
    if (!ended) return "is truncated (no end of stream)";
    return {};
}

bool IsVorbisHeader(const std::string& packet, unsigned char type) {
    return packet.size() >= 7 && static_cast<unsigned char>(packet[0]) == type &&
           packet.compare(1, 6, "vorbis") == 0;
}

// The decoder trusts the comment header's lengths (and fails badly when they are huge), so
// they are checked against the packet first. The other headers it checks itself.
std::string CheckHeaders(const Headers& h) {
    if (h.count < 3 || !IsVorbisHeader(h.packets[0], 1) || !IsVorbisHeader(h.packets[2], 5))
        return "is damaged (its Vorbis headers are missing)";
    const std::string& c = h.packets[1];
    const auto* p = reinterpret_cast<const unsigned char*>(c.data());
    const size_t size = c.size();
    if (!IsVorbisHeader(c, 3)) return "is damaged (its Vorbis comment header is missing)";
    size_t pos = 7;
    // pos never exceeds size, so size - pos cannot wrap. Lengths are compared with that remainder
    // rather than added to pos first, which could overflow where size_t has 32 bits.
    auto field = [&](size_t& out) {
        if (size - pos < 4) return false;
        out = Le32(p + pos);
        pos += 4;
        return true;
    };
    size_t vendor = 0, comments = 0, length = 0;
    if (!field(vendor) || vendor > size - pos) return "is damaged (comment header)";
    pos += vendor;
    if (!field(comments)) return "is damaged (comment header)";
    // A huge count cannot keep this running: each round takes at least four bytes or returns.
    for (size_t i = 0; i < comments; ++i) {
        if (!field(length) || length > size - pos) return "is damaged (comment header)";
        pos += length;
    }
    if (pos >= size || !(p[pos] & 1)) return "is damaged (comment header)";
    return {};
}

}  // namespace

// Sums the bytes as they stand, so bytes 22 to 25 of a page must be zero for the result to match
// its stored checksum.
uint32_t OggCrc(const unsigned char* bytes, size_t length) {
    uint32_t crc = 0;
    for (size_t i = 0; i < length; ++i)
        crc = (crc << 8) ^ kCrcTable[((crc >> 24) ^ bytes[i]) & 0xff];
    return crc;
}

std::string CheckOggVorbis(std::string_view bytes) {
    // DecodeOgg passes the size to the decoder as an int.
    if (bytes.size() > static_cast<size_t>(INT_MAX)) return "is too large";
    Headers headers;
    std::string error =
        CheckPages(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), headers);
    return error.empty() ? CheckHeaders(headers) : error;
}

DecodedAudio DecodeOgg(std::string_view bytes, int64_t maxFrames) {
    DecodedAudio out;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    out.error = CheckOggVorbis(bytes);
    if (!out.error.empty()) return out;

    // Declared before the decoder is opened, so it is still in place when stb_vorbis_close runs.
    VorbisMemoryScope memory(kDecoderMemory);
    int err = 0;
    stb_vorbis* v = stb_vorbis_open_memory(b, static_cast<int>(bytes.size()), &err, nullptr);
    if (!v) {
        out.error = "could not be decoded (Vorbis error " + std::to_string(err) + ")";
        return out;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(v);
    const int channels = info.channels;
    const int rate = static_cast<int>(std::min<unsigned>(info.sample_rate, INT_MAX));
    // chunk below has room for two channels, so this test also keeps the decoder's writes inside
    // it.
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
            // The last argument counts floats, the result frames: stereo asks for 8192 floats and
            // gets at most 4096 frames.
            const int n = stb_vorbis_get_samples_float_interleaved(v, channels, chunk.data(),
                                                                   kChunkFrames * channels);
            if (n <= 0) break;
            // Tested before the samples are added, so a clip of exactly limit frames passes and
            // out.samples never grows beyond it.
            if (frames + n > limit) {
                out.error = "is too long";
                break;
            }
            // A damaged stream must not put NaN or infinity into the mix.
            ZeroNonFinite(std::span<float>(chunk.data(), size_t(n * channels)));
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
