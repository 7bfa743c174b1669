// The texture loader on arbitrary bytes: an image is decoded whole or refused with a log line,
// and no file can make it take more than the size cap of memory.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/log.h"
#include "engine/render/texture.h"
#include "tests/fuzz/quiet_log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QuietLog();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::shared_ptr<Texture> t = Texture::Decode(bytes, "fuzz.png");
    if (!t) {
        if (Log::ErrorCount() == 0) std::abort();
    } else if (t->width() < 1 || t->height() < 1 ||
               t->pixels().size() != static_cast<size_t>(t->width()) * t->height() * 4) {
        std::abort();
    }
    Log::Clear();
    return 0;
}
