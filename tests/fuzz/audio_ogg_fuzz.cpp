// The Ogg Vorbis loader on arbitrary bytes. Each input is tried twice: as it is (the page
// checks catch almost every change), and with every page's checksum and the final page's
// end-of-stream flag repaired, so that mutated contents reach the Vorbis decoder itself.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/audio/audio_clip.h"
#include "engine/audio/clip_decoders.h"
#include "engine/core/log.h"
#include "tests/fuzz/quiet_log.h"

namespace {

// Limits the decoded length, so that a small input cannot take the fuzzer minutes to decode.
constexpr int64_t kMaxFrames = 1 << 20;

void Check(const DecodedAudio& d) {
    if (!d.error.empty()) {
        if (!d.samples.empty()) std::abort();
        return;
    }
    if (d.channels < 1 || d.channels > 2) std::abort();
    if (d.rate < kMinClipRate || d.rate > kMaxClipRate) std::abort();
    if (d.samples.empty() || d.samples.size() % d.channels != 0) std::abort();
    if (d.samples.size() / d.channels > static_cast<size_t>(kMaxFrames)) std::abort();
}

std::string Repaired(std::string ogg) {
    size_t pos = 0;
    size_t last = std::string::npos;
    while (ogg.size() - pos >= 27) {
        auto* p = reinterpret_cast<unsigned char*>(&ogg[pos]);
        size_t length = 27 + p[26];
        if (ogg.size() - pos < length) break;
        for (int i = 0; i < p[26]; ++i)
            length += p[27 + i];
        if (ogg.size() - pos < length) break;
        last = pos;
        pos += length;
    }
    ogg.resize(pos);  // whole pages only
    if (last != std::string::npos) ogg[last + 5] = static_cast<char>(ogg[last + 5] | 4);
    for (pos = 0; pos < ogg.size();) {
        auto* p = reinterpret_cast<unsigned char*>(&ogg[pos]);
        size_t length = 27 + p[26];
        for (int i = 0; i < p[26]; ++i)
            length += p[27 + i];
        for (int i = 22; i < 26; ++i)
            p[i] = 0;
        const uint32_t crc = OggCrc(p, length);
        for (int i = 0; i < 4; ++i)
            p[22 + i] = static_cast<unsigned char>(crc >> (8 * i));
        pos += length;
    }
    return ogg;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QuietLog();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Check(DecodeOgg(bytes, kMaxFrames));
    Check(DecodeOgg(Repaired(bytes), kMaxFrames));
    Log::Clear();
    return 0;
}
