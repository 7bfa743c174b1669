// The page decodes FLAC with the browser's own decoder, not with this one.
#include "engine/audio/file_readers.h"

std::unique_ptr<AudioFileReader> OpenFlacReader(const std::string& path, std::string& error) {
    error = path + " is FLAC, which the browser build reads through the browser";
    return nullptr;
}
