// The song file readers (WAV, Ogg Vorbis, FLAC, Opus) on arbitrary bytes, read to the end in
// pieces: a damaged file is refused or reported, never read outside its bytes, and every
// sample it gives is finite.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_file_reader.h"
#include "engine/platform/files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/la_song_file_fuzz_" + std::to_string(::getpid());
    if (!Files::WriteAtomic(path, std::string(reinterpret_cast<const char*>(data), size)))
        std::abort();
    std::string error;
    std::unique_ptr<AudioFileReader> r = AudioFileReader::Open(path, error);
    if (!r) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (r->channels() < 1 || r->channels() > 2 || r->rate() < 1000 || r->rate() > 384000)
        std::abort();
    std::vector<float> piece(4096 * size_t(r->channels()));
    // A small input may claim hours of sound: a few seconds of it are enough.
    for (int64_t total = 0; total < 5 * 48000;) {
        const int64_t n = r->Read(piece.data(), 4096);
        if (n < 0) {
            if (r->error().empty()) std::abort();
            break;
        }
        if (n == 0) break;
        if (n > 4096) std::abort();
        for (int64_t i = 0; i < n * r->channels(); ++i)
            if (!std::isfinite(piece[size_t(i)])) std::abort();
        total += n;
    }
    return 0;
}
