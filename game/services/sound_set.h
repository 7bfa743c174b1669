#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/object.h"

/// Named sound clips (a data asset): the clip at index i is played for the name at index i.
class SoundSet : public Object {
  public:
    using Dictionary = std::unordered_map<std::string, AudioClip>;

    std::vector<std::string> audioNames;
    std::vector<AudioClip> audioClips;

    /// A new map of every (name, clip) pair, or nothing (and one log line) when the lists
    /// differ in length or a name repeats.
    std::optional<Dictionary> GetDictionary() const;
};
