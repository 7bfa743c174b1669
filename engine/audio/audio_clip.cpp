#include "engine/audio/audio_clip.h"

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

const std::string& AudioClip::name() const {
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
    return data_ ? static_cast<float>(data_->frames) / AudioSettings::outputSampleRate() : 0.0f;
}
std::span<const float> AudioClip::data() const {
    if (!data_) return {};
    return data_->samples;
}

AudioClip AudioClip::Create(std::string name, std::vector<float> interleaved, int channels,
                            int frequency) {
    if (channels < 1 || channels > 2) {
        Log::Error("Audio: clip \"{}\" has {} channels; give 1 or 2", name, channels);
        return Empty();
    }
    if (frequency < kMinClipRate || frequency > kMaxClipRate) {
        Log::Error("Audio: clip \"{}\" has a rate of {} Hz; give {} to {}", name, frequency,
                   kMinClipRate, kMaxClipRate);
        return Empty();
    }
    if (interleaved.empty() || interleaved.size() % static_cast<size_t>(channels) != 0) {
        Log::Error("Audio: clip \"{}\" has {} samples, not a whole non-zero number of frames", name,
                   interleaved.size());
        return Empty();
    }
    for (float& s : interleaved)
        if (!std::isfinite(s)) s = 0;
    const int rate = AudioSettings::outputSampleRate();
    if (frequency != rate) interleaved = Resample(interleaved, channels, frequency, rate);
    if (interleaved.empty()) {
        Log::Error("Audio: clip \"{}\" is too short to keep at {} Hz", name, rate);
        return Empty();
    }
    auto data = std::make_shared<ClipData>();
    data->name = std::move(name);
    data->channels = channels;
    data->frames = static_cast<int>(interleaved.size() / static_cast<size_t>(channels));
    data->samples = std::move(interleaved);
    AudioClip clip;
    clip.data_ = std::move(data);
    return clip;
}

namespace {

// `label` names the file in the error; `clipName` becomes the clip's name.
ClipLoad DecodeNamed(std::string_view bytes, const std::string& clipName,
                     const std::string& label) {
    DecodedAudio d;
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) {
        d = DecodeOgg(bytes, kMaxClipSeconds * kMaxClipRate);
    } else if (bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0) {
        d = DecodeWav(bytes);
    } else {
        d.error = bytes.empty() ? "is empty" : "is neither a WAV nor an Ogg Vorbis file";
    }
    ClipLoad result;
    if (d.error.empty()) {
        result.clip = AudioClip::Create(clipName, std::move(d.samples), d.channels, d.rate);
        if (!result.clip) result.error = label + " could not be converted";  // Create logged
        return result;
    }
    result.error = label + " " + d.error;
    Log::Error("Audio: {}; the clip is empty", result.error);
    return result;
}

}  // namespace

ClipLoad AudioClip::Decode(std::string_view bytes, const std::string& name) {
    return DecodeNamed(bytes, name, name);
}

ClipLoad AudioClip::Load(const std::string& path) {
    // Mapped rather than copied: a song is tens of megabytes and is decoded once.
    Files::MappedFile file(path);
    if (!file.ok()) {
        // An empty file maps to nothing but is a readable, empty clip file.
        std::optional<std::string> bytes = Files::ReadAll(path);
        if (bytes) return DecodeNamed(*bytes, std::filesystem::path(path).stem().string(), path);
        ClipLoad result;
        result.error = path + " cannot be read";
        Log::Error("Audio: {}; the clip is empty", result.error);
        return result;
    }
    return DecodeNamed(file.bytes(), std::filesystem::path(path).stem().string(), path);
}
