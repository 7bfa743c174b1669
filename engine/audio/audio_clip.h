#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/samples.h"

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
    /// For long sounds such as songs: a 16-bit PCM WAV at the output rate is not read into
    /// memory but played from its file, a little ahead of the mixer (the file must stay where it
    /// is; one that becomes unreadable plays silence). Any other file is decoded whole, as by
    /// `Load`. Logs nothing and touches no engine state, so it may run on any thread: the
    /// caller reports `error`.
    [[nodiscard]] static ClipLoad Stream(const std::string& path);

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
    /// Interleaved samples, `samples() * channels()` values; empty for a streamed clip.
    std::span<const float> data() const;
    /// True when the clip plays from its file (see `Stream`).
    bool streamed() const;

    /// Clips are equal when they share their samples (or are both empty).
    bool operator==(const AudioClip& o) const { return data_ == o.data_; }

    // For the mixer and the loaders.
    const std::shared_ptr<const ClipData>& shared() const { return data_; }
    static AudioClip FromData(std::shared_ptr<const ClipData> data);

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

/// The samples behind a clip, or where in its file they are.
struct ClipData {
    std::string name;
    Samples samples;  // empty when streamed
    int channels = 1;
    int frames = 0;
    /// A streamed clip's file and the byte offset of its first 16-bit sample.
    std::string streamPath;
    int64_t streamOffset = 0;
    bool streamed() const { return !streamPath.empty(); }
};
