/*
 * Turns sound files or samples made in code into shared, immutable clips at the output rate. The
 * quiet helpers choose a decoder by the first bytes, resample through `MakeClip` and return errors
 * as text, while the public entry points log them, except `Stream`, which leaves that to its
 * caller. A streamed clip carries a path and byte offset in place of samples, so code that reads
 * `data()` has to allow for an empty span.
 */
#include "engine/audio/audio_clip.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>

#include "engine/audio/audio_settings.h"
#include "engine/audio/clip_decoders.h"
#include "engine/core/log.h"
#include "engine/platform/files.h"

namespace {

AudioClip Empty() {
    return AudioClip();
}

}  // namespace

// A float whose exponent bits are all ones is an infinity or a NaN, whatever its sign and
// mantissa. Testing the bits rather than comparing values still works when the compiler is told to
// assume finite math.
void ZeroNonFinite(std::span<float> samples) {
    for (float& s : samples) {
        const uint32_t exponent = std::bit_cast<uint32_t>(s) & 0x7f800000u;
        s = exponent == 0x7f800000u ? 0.0f : s;
    }
}

const std::string& AudioClip::name() const {
    // The accessor returns a reference, so an empty clip needs a string that outlives the call.
    static const std::string none;
    return data_ ? data_->name : none;
}
int AudioClip::samples() const {
    return data_ ? data_->frames : 0;
}
int AudioClip::channels() const {
    return data_ ? data_->channels : 0;
}
int AudioClip::frequency() const {
    return data_ ? AudioSettings::outputSampleRate() : 0;
}
float AudioClip::length() const {
    // `frames` counts per channel, so 96000 interleaved stereo samples are 48000 frames and last
    // one second at 48 kHz.
    return data_ ? static_cast<float>(data_->frames) / AudioSettings::outputSampleRate() : 0.0f;
}
std::span<const float> AudioClip::data() const {
    if (!data_) return {};
    return data_->samples;
}
bool AudioClip::streamed() const {
    return data_ && data_->streamed();
}

namespace {

// Converts finite samples to the output rate and wraps them; on failure an empty clip and
// `error` completes "clip ... ".
AudioClip MakeClip(std::string name, Samples samples, int channels, int frequency,
                   std::string& error) {
    const int rate = AudioSettings::outputSampleRate();
    if (frequency != rate) samples = Resample(samples, channels, frequency, rate);
    // Resampling a very short clip down can leave nothing, and that is reported as an error rather
    // than kept as a clip with no frames.
    if (samples.empty()) {
        error = "is too short to keep at " + std::to_string(rate) + " Hz";
        return Empty();
    }
    auto data = std::make_shared<ClipData>();
    data->name = std::move(name);
    data->channels = channels;
    // The division by `channels` relies on callers passing at least 1.
    data->frames = static_cast<int>(samples.size() / static_cast<size_t>(channels));
    data->samples = std::move(samples);
    return AudioClip::FromData(std::move(data));
}

}  // namespace

// Wraps the pointer without checking it; a null one gives an empty clip.
AudioClip AudioClip::FromData(std::shared_ptr<const ClipData> data) {
    AudioClip clip;
    clip.data_ = std::move(data);
    return clip;
}

AudioClip AudioClip::Create(std::string name, std::vector<float> interleaved, int channels,
                            int frequency) {
    // Checked first because the frame test below divides by `channels`.
    if (channels < 1 || channels > 2) {
        Log::Error("Audio: clip \"{}\" has {} channels; give 1 or 2", name, channels);
        return Empty();
    }
    if (frequency < kMinClipRate || frequency > kMaxClipRate) {
        Log::Error("Audio: clip \"{}\" has a rate of {} Hz; give {} to {}", name, frequency,
                   kMinClipRate, kMaxClipRate);
        return Empty();
    }
    // Three samples for two channels would leave half a frame at the end, so such input is refused
    // rather than cut.
    if (interleaved.empty() || interleaved.size() % static_cast<size_t>(channels) != 0) {
        Log::Error("Audio: clip \"{}\" has {} samples, not a whole non-zero number of frames", name,
                   interleaved.size());
        return Empty();
    }
    // Must come before `MakeClip`, which expects finite samples: resampling mixes neighbours, so
    // one NaN could spread.
    ZeroNonFinite(interleaved);
    std::string error;
    AudioClip clip =
        MakeClip(name, Samples(interleaved.begin(), interleaved.end()), channels, frequency, error);
    if (!clip) Log::Error("Audio: clip \"{}\" {}", name, error);
    return clip;
}

namespace {

// `label` names the file in the error; `clipName` becomes the clip's name. Logs nothing.
ClipLoad DecodeQuiet(std::string_view bytes, const std::string& clipName,
                     const std::string& label) {
    DecodedAudio d;
    // The signature decides, not the file name, and the length test keeps `memcmp` inside short
    // input.
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) {
        d = DecodeOgg(bytes, kMaxClipSeconds * kMaxClipRate);
    } else if (bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0) {
        d = DecodeWav(bytes);
    } else {
        d.error = bytes.empty() ? "is empty" : "is neither a WAV nor an Ogg Vorbis file";
    }
    ClipLoad result;
    // From here an error in the result always starts with `label`, so callers can log it as it
    // stands.
    if (!d.error.empty()) {
        result.error = label + " " + d.error;
        return result;
    }
    std::string error;
    result.clip = MakeClip(clipName, std::move(d.samples), d.channels, d.rate, error);
    if (!result.clip) result.error = label + " " + error;
    return result;
}

ClipLoad DecodeNamed(std::string_view bytes, const std::string& clipName,
                     const std::string& label) {
    ClipLoad result = DecodeQuiet(bytes, clipName, label);
    if (!result.ok()) Log::Error("Audio: {}; the clip is empty", result.error);
    return result;
}

// As `AudioClip::Load`, without logging.
ClipLoad LoadQuiet(const std::string& path) {
    // For "songs/intro.ogg" the clip is called "intro", while errors show the full path.
    const std::string name = std::filesystem::path(path).stem().string();
    // Mapped rather than copied: a song is tens of megabytes and is decoded once.
    Files::MappedFile file(path);
    if (file.ok()) return DecodeQuiet(file.bytes(), name, path);
    // An empty file maps to nothing but is a readable, empty clip file.
    std::optional<std::string> bytes = Files::ReadAll(path);
    // Reached when mapping failed: zero bytes end as "is empty", and only a failed read falls
    // through to "cannot be read".
    if (bytes) return DecodeQuiet(*bytes, name, path);
    ClipLoad result;
    result.error = path + " cannot be read";
    return result;
}

}  // namespace

ClipLoad AudioClip::Decode(std::string_view bytes, const std::string& name) {
    return DecodeNamed(bytes, name, name);
}

ClipLoad AudioClip::Load(const std::string& path) {
    ClipLoad result = LoadQuiet(path);
    if (!result.ok()) Log::Error("Audio: {}; the clip is empty", result.error);
    return result;
}

// Tries the streamed form first and falls back to decoding the whole file. The inner block ends
// the header mapping before `LoadQuiet` maps the file again.
ClipLoad AudioClip::Stream(const std::string& path) {
    {
        // Only the chunk headers are read: the mapping touches a page or two of the file.
        Files::MappedFile file(path);
        if (file.ok() && file.bytes().starts_with("RIFF")) {
            const WavLayout w = ParseWav(file.bytes());
            // All of these must hold because streaming does no resampling: a 44100 Hz WAV, a
            // 24-bit one or one with a parse error goes to `LoadQuiet`, which converts it or
            // reports the error.
            if (w.error.empty() && w.code == 1 && w.bits == 16 &&
                w.rate == AudioSettings::outputSampleRate()) {
                auto data = std::make_shared<ClipData>();
                data->name = std::filesystem::path(path).stem().string();
                data->channels = w.channels;
                data->frames = static_cast<int>(w.frames);
                // A non-empty `streamPath` is what makes `streamed()` true; `samples` stays empty.
                data->streamPath = path;
                data->streamOffset = static_cast<int64_t>(w.dataOffset);
                ClipLoad result;
                result.clip = FromData(std::move(data));
                return result;
            }
        }
    }
    return LoadQuiet(path);
}
