// The font loader on arbitrary bytes: a damaged font is refused with a log line, and a font
// it accepts lays out and kerns text without reading outside its bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/log.h"
#include "engine/render/font.h"
#include "engine/render/text_layout.h"
#include "tests/fuzz/quiet_log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QuietLog();
    std::string bytes(reinterpret_cast<const char*>(data), size);
    std::shared_ptr<const Font> font = Font::FromBytes(std::move(bytes), "fuzz.ttf");
    if (!font) {
        if (Log::ErrorCount() == 0) std::abort();  // a refusal always says why
    } else {
        TextLayoutOptions o;
        o.wrapWidth = 5;
        LayoutText(*font, "Lyric Arcade: AV To \xC3\xA9t\xC3\xA9 \xE2\x80\x94 \xE4\xB8\xAD", o);
        for (uint32_t a : {0x41u, 0x56u, 0xE9u, 0x2014u, 0x10FFFFu})
            for (uint32_t b : {0x41u, 0x56u, 0x6Fu, 0xFFFFu})
                font->Kerning(a, b);
    }
    Log::Clear();
    return 0;
}
