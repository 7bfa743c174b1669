// LRC files and the song words drawn from them, on arbitrary bytes.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "game/lyrics/lrc_lyrics.h"
#include "game/words/lyric_words.h"

// Parses the input as LRC lyrics and aborts if a line's time is negative or earlier than that of
// the line before. The parsed lyrics then go to LrcSheet, and the line texts alone to
// LyricWordsByLength. The words drawn may hold only the letters a to z.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const LrcLyrics l = ParseLrc(text);
    std::vector<std::string> lines;
    for (size_t i = 0; i < l.lines.size(); ++i) {
        if (l.lines[i].seconds < 0) std::abort();
        if (i > 0 && l.lines[i].seconds < l.lines[i - 1].seconds) std::abort();
        lines.push_back(l.lines[i].text);
    }
    const std::string sheet = LrcSheet(l, 2.0, 50, 0.5);
    // 50 lines have 49 newlines between them; more are accepted.
    if (size_t(std::count(sheet.begin(), sheet.end(), '\n')) < 49) std::abort();
    for (const auto& words : LyricWordsByLength(lines, 2, 8))
        for (const std::string& w : words)
            for (char c : w)
                if (c < 'a' || c > 'z') std::abort();
    return 0;
}
