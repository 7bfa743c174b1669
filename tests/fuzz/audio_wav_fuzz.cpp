// The WAV loader on arbitrary bytes: it must refuse or decode, never read outside the input,
// and what it decodes must be well-formed.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/audio/audio_clip.h"
#include "engine/audio/clip_decoders.h"
#include "engine/core/log.h"
#include "tests/fuzz/quiet_log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QuietLog();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    DecodedAudio d = DecodeWav(bytes);
    if (d.error.empty()) {
        if (d.channels < 1 || d.channels > 2) std::abort();
        if (d.rate < kMinClipRate || d.rate > kMaxClipRate) std::abort();
        if (d.samples.empty() || d.samples.size() % d.channels != 0) std::abort();
        // Each sample comes from its own bytes: never more samples than the input could hold.
        if (d.samples.size() > size) std::abort();
        for (float s : d.samples)
            if (!std::isfinite(s)) std::abort();
    }
    // The whole path, with the conversion to the output rate.
    ClipLoad clip = AudioClip::Decode(bytes, "fuzz.wav");
    if (clip.ok() != !clip.clip.empty()) std::abort();
    if (clip.ok()) {
        if (static_cast<size_t>(clip.clip.samples()) * clip.clip.channels() !=
            clip.clip.data().size())
            std::abort();
    }
    Log::Clear();
    return 0;
}
