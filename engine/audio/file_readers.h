#pragma once

// Engine-internal: the readers behind `AudioFileReader::Open`, one a format.

#include <memory>
#include <string>

#include "engine/audio/audio_file_reader.h"

/// Each returns null and sets `error` (completing "<path> ...") when the file is not one of
/// its kind or is damaged.
std::unique_ptr<AudioFileReader> OpenWavReader(const std::string& path, std::string& error);
std::unique_ptr<AudioFileReader> OpenVorbisReader(const std::string& path, std::string& error);
std::unique_ptr<AudioFileReader> OpenOpusReader(const std::string& path, std::string& error);
std::unique_ptr<AudioFileReader> OpenFlacReader(const std::string& path, std::string& error);

/// Sets `title` and `artist` from a Vorbis comment ("TITLE=...", any case).
void ReadVorbisComment(const std::string& comment, std::string& title, std::string& artist);
