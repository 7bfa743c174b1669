#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/audio/clip_decoders.h"
#include "engine/platform/text_check.h"

namespace {

uint16_t Le16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t Le32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

struct Format {
    uint16_t code = 0;
    int channels = 0;
    int rate = 0;
    int blockAlign = 0;
    int bits = 0;
};

float Sample(const unsigned char* p, const Format& f) {
    switch (f.bits) {
        case 8:
            return (static_cast<int>(p[0]) - 128) / 128.0f;
        case 16:
            return static_cast<int16_t>(Le16(p)) / 32768.0f;
        case 24: {
            // The three bytes go to the top of a 32-bit value; the shift back extends the sign.
            const auto v = static_cast<int32_t>((static_cast<uint32_t>(p[0]) << 8) |
                                                (static_cast<uint32_t>(p[1]) << 16) |
                                                (static_cast<uint32_t>(p[2]) << 24)) >>
                           8;
            return static_cast<float>(v) / 8388608.0f;
        }
        default:
            if (f.code == kFormatFloat) {
                float v;
                uint32_t u = Le32(p);
                std::memcpy(&v, &u, sizeof v);
                // A damaged float file must not put NaN or infinity into the mix.
                return std::isfinite(v) ? v : 0.0f;
            }
            return static_cast<int32_t>(Le32(p)) / 2147483648.0f;
    }
}

// Tag text longer than this is cut: a title is a line on a panel, not a file's worth.
constexpr size_t kMaxTagBytes = 256;

// An INFO text: up to its first NUL, control characters as spaces (they would end a `.song`
// line or draw as placeholders), its spaces trimmed; UTF-8 as it is (what our page writes),
// anything else read as Latin-1 (what older tools write).
std::string InfoText(std::string_view raw) {
    std::string text(raw.substr(0, raw.find('\0')));
    for (char& ch : text)
        if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) ch = ' ';
    std::string_view trimmed = text;
    while (!trimmed.empty() && trimmed.back() == ' ')
        trimmed.remove_suffix(1);
    while (!trimmed.empty() && trimmed.front() == ' ')
        trimmed.remove_prefix(1);
    if (TextFault(trimmed).empty()) {
        // Cut between characters, not inside one.
        size_t end = std::min(trimmed.size(), kMaxTagBytes);
        while (end < trimmed.size() && end > 0 &&
               (static_cast<unsigned char>(trimmed[end]) & 0xC0) == 0x80)
            --end;
        return std::string(trimmed.substr(0, end));
    }
    std::string out;
    for (char ch : trimmed.substr(0, kMaxTagBytes)) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += ch;
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// The title and artist of a LIST chunk of type INFO; its sub-chunks' sizes are checked against
// the list's own.
void ReadInfoList(std::string_view list, WavLayout& layout) {
    if (list.size() < 4 || list.substr(0, 4) != "INFO") return;
    size_t pos = 4;
    while (list.size() - pos >= 8) {
        const std::string_view id = list.substr(pos, 4);
        const size_t chunk = Le32(reinterpret_cast<const unsigned char*>(list.data() + pos + 4));
        pos += 8;
        if (chunk > list.size() - pos) return;
        const std::string_view text = list.substr(pos, chunk);
        if (id == "INAM" && layout.title.empty()) layout.title = InfoText(text);
        if (id == "IART" && layout.artist.empty()) layout.artist = InfoText(text);
        pos += chunk;
        if ((chunk & 1) && pos < list.size()) ++pos;
    }
}

DecodedAudio Fail(std::string why) {
    DecodedAudio d;
    d.error = std::move(why);
    return d;
}

}  // namespace

WavLayout ParseWav(std::string_view bytes) {
    WavLayout layout;
    auto fail = [&layout](std::string why) {
        layout.error = std::move(why);
        return layout;
    };
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    if (size == 0) return fail("is empty");
    if (size < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0)
        return fail("is not a WAV file");

    Format f;
    bool haveFormat = false;
    const unsigned char* data = nullptr;
    size_t dataSize = 0;
    size_t pos = 12;
    while (size - pos >= 8) {
        const unsigned char* id = b + pos;
        const size_t chunk = Le32(b + pos + 4);
        pos += 8;
        if (chunk > size - pos) {
            // Only a cut-off sound matters; cut-off metadata after it does not.
            if (!data) return fail("is truncated");
            break;
        }
        if (std::memcmp(id, "fmt ", 4) == 0) {
            if (chunk < 16) return fail("is damaged (format chunk too short)");
            const unsigned char* p = b + pos;
            f.code = Le16(p);
            f.channels = Le16(p + 2);
            f.rate = static_cast<int>(std::min<uint32_t>(Le32(p + 4), 1u << 30));
            f.blockAlign = Le16(p + 12);
            f.bits = Le16(p + 14);
            if (f.code == kFormatExtensible) {
                if (chunk < 40) return fail("is damaged (extensible format chunk too short)");
                f.code = Le16(p + 24);  // the first two bytes of the sub-format GUID
            }
            haveFormat = true;
        } else if (std::memcmp(id, "data", 4) == 0 && !data) {
            data = b + pos;
            dataSize = chunk;
        } else if (std::memcmp(id, "LIST", 4) == 0) {
            ReadInfoList(bytes.substr(pos, chunk), layout);
        }
        // Chunks are padded to an even length; the pad byte of the last one may be missing.
        pos += chunk;
        if ((chunk & 1) && pos < size) ++pos;
    }
    if (!haveFormat) return fail("is damaged (no format chunk)");
    if (!data) return fail("is damaged (no data chunk)");
    if (f.code != kFormatPcm && f.code != kFormatFloat)
        return fail("uses an unsupported encoding (only PCM and float WAV files are read)");
    const bool pcmBits = f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32;
    if ((f.code == kFormatPcm && !pcmBits) || (f.code == kFormatFloat && f.bits != 32))
        return fail("has an unsupported sample size of " + std::to_string(f.bits) + " bits");
    if (f.channels < 1 || f.channels > 2)
        return fail("has " + std::to_string(f.channels) +
                    " channels (only mono and stereo are read)");
    if (f.rate < kMinClipRate || f.rate > kMaxClipRate)
        return fail("has an unsupported sample rate of " + std::to_string(f.rate) + " Hz");
    const int bytesPerSample = f.bits / 8;
    if (f.blockAlign != bytesPerSample * f.channels)
        return fail("is damaged (block size does not match the format)");

    const size_t frames = dataSize / static_cast<size_t>(f.blockAlign);
    if (frames == 0) return fail("has no samples");
    if (static_cast<int64_t>(frames) > kMaxClipSeconds * f.rate)
        return fail("is longer than " + std::to_string(kMaxClipSeconds / 60) + " minutes");

    layout.code = f.code;
    layout.channels = f.channels;
    layout.rate = f.rate;
    layout.bits = f.bits;
    layout.dataOffset = static_cast<size_t>(data - b);
    layout.frames = frames;
    return layout;
}

void ConvertWavSamples(const unsigned char* data, size_t frames, const WavLayout& layout,
                       float* out) {
    Format f;
    f.code = layout.code;
    f.channels = layout.channels;
    f.rate = layout.rate;
    f.bits = layout.bits;
    const size_t bytesPerSample = size_t(f.bits / 8);
    for (size_t i = 0; i < frames * size_t(f.channels); ++i)
        out[i] = Sample(data + i * bytesPerSample, f);
}

DecodedAudio DecodeWav(std::string_view bytes) {
    const WavLayout layout = ParseWav(bytes);
    if (!layout.error.empty()) return Fail(layout.error);
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data()) + layout.dataOffset;
    const size_t frames = layout.frames;
    Format f;
    f.code = layout.code;
    f.channels = layout.channels;
    f.rate = layout.rate;
    f.bits = layout.bits;
    f.blockAlign = f.bits / 8 * f.channels;
    const int bytesPerSample = f.bits / 8;
    DecodedAudio out;
    out.channels = f.channels;
    out.rate = f.rate;
    out.samples.resize(frames * static_cast<size_t>(f.channels));
    if (f.bits == 16) {
        // The common case (and every song of ours) in a loop the compiler can widen.
        for (size_t i = 0; i < out.samples.size(); ++i)
            out.samples[i] = static_cast<int16_t>(Le16(data + 2 * i)) * (1.0f / 32768.0f);
    } else {
        for (size_t i = 0; i < out.samples.size(); ++i)
            out.samples[i] = Sample(data + i * bytesPerSample, f);
    }
    return out;
}
