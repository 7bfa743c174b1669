#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct ClipData;
struct ClipLoad;

/// Sound data in the mixer's format: 32-bit float samples at the output rate (48 kHz),
/// interleaved when stereo. A clip is a cheap shared handle: copies share the same samples,
/// which never change after the clip is made. A default clip is empty and plays nothing.
class AudioClip {
  public:
    AudioClip() = default;

    /// A clip made in code from `channels` (1 or 2) interleaved float samples at `frequency`
    /// Hz, converted to the output rate when it differs. Bad arguments give an empty clip and
    /// one log line.
    static AudioClip Create(std::string name, std::vector<float> interleaved, int channels,
                            int frequency);
    /// Reads a WAV (PCM 8/16/24/32-bit or 32-bit float) or Ogg Vorbis file, mono or stereo.
    /// A missing, damaged, truncated or empty file gives an empty clip, an error, and one log
    /// line naming the file.
    [[nodiscard]] static ClipLoad Load(const std::string& path);
    /// As `Load`, from bytes already in memory; `name` is used in the log line.
    [[nodiscard]] static ClipLoad Decode(std::string_view bytes, const std::string& name);

    bool empty() const { return !data_; }
    explicit operator bool() const { return data_ != nullptr; }
    const std::string& name() const;
    /// Frames per channel.
    int samples() const;
    int channels() const;
    /// Always the output rate (48000) for a clip with samples; 0 for an empty clip.
    int frequency() const;
    /// Seconds.
    float length() const;
    /// Interleaved samples, `samples() * channels()` values.
    std::span<const float> data() const;

    /// Clips are equal when they share their samples (or are both empty).
    bool operator==(const AudioClip& o) const { return data_ == o.data_; }

    // For the mixer.
    const std::shared_ptr<const ClipData>& shared() const { return data_; }

  private:
    std::shared_ptr<const ClipData> data_;
};

/// The outcome of loading a clip: check `ok()` (or `error`) before using `clip`.
struct [[nodiscard]] ClipLoad {
    AudioClip clip;
    /// Empty on success; otherwise what was wrong with the file.
    std::string error;
    bool ok() const { return error.empty(); }
};

/// The samples behind a clip.
struct ClipData {
    std::string name;
    std::vector<float> samples;
    int channels = 1;
    int frames = 0;
};
