// Word lists and lyric sheets on arbitrary text: every entry is a piece of the text between
// separators, in order, and every draw and line lookup stays inside the list.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/lyrics/lyric_manager.h"
#include "game/words/text_manager.h"
#include "tests/fuzz/quiet_log.h"

namespace {

// The entries, joined with the separator between them, give the text back.
void CheckSplit(const std::vector<std::string>& entries, std::string_view text, bool lines) {
    size_t at = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i > 0) {
            if (at >= text.size()) std::abort();
            const char c = text[at++];
            if (c != '\n' && (lines || c != ' ')) std::abort();
        }
        if (text.substr(at, entries[i].size()) != entries[i]) std::abort();
        at += entries[i].size();
    }
    if (at != text.size()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QuietLog();
    const std::string text(reinterpret_cast<const char*>(data), size);
    Random::InitState(static_cast<uint32_t>(size));

    TextManager words;
    words.fileAsset = TextAsset::FromText("fuzz.txt", text);
    const std::vector<std::string>& list = words.GetWordList();
    CheckSplit(list, text, false);
    for (int i = 0; i < 4; ++i) {
        std::string w = words.GetRandomWord();
        bool found = false;
        for (const std::string& e : list)
            found |= e == w;
        if (!found) std::abort();
    }

    LyricManager sheet;
    sheet.fileAsset = TextAsset::FromText("fuzz-lyrics.txt", text);
    const int lines = sheet.lineCount();
    CheckSplit(sheet.GetWordList(), text, true);
    for (int i : {-1, 0, lines / 2, lines - 1, lines, 1 << 30}) {
        bool valid = false;
        const std::string& line = sheet.GetLyricAt(i, valid);
        if (valid != (i >= 0 && i < lines)) std::abort();
        if (!valid && line != LyricManager::fallbackLine) std::abort();
    }
    Log::Clear();
    return 0;
}
