/*
 * Reads the song list in one pass. Each line is cut into fields that are views into the text,
 * checked, and then either copied into an entry or counted as refused. A bad line never stops the
 * reading, so the songs after it are still listed.
 */
#include "content/song_list.h"

#include <algorithm>
#include <charconv>
#include <set>

#include "engine/core/log.h"

namespace {

constexpr size_t kLongestId = 64;

// Ids become part of file names. With no dots, slashes or spaces let through, an id cannot lead to
// another folder.
bool PlainName(std::string_view id) {
    if (id.empty() || id.size() > kLongestId) return false;
    for (char c : id)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '-'))
            return false;
    return true;
}

// Read as unsigned so that the bytes of UTF-8 letters, 0x80 and up, pass. As signed values they
// would be negative and count as below 0x20.
bool Printable(std::string_view s) {
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

// The whole field must be the number: "120x", " 120" and an empty field all fail. `from_chars`
// also ignores the locale, so the decimal sign is a point everywhere.
template <class T>
bool Number(std::string_view s, T& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc{} && end == s.data() + s.size();
}

// The next tab-separated field; the last one takes the rest of the line.
std::string_view Field(std::string_view& line, bool last) {
    size_t tab = last ? std::string_view::npos : line.find('\t');
    std::string_view field = line.substr(0, tab);
    line = tab == std::string_view::npos ? std::string_view{} : line.substr(tab + 1);
    return field;
}

}  // namespace

std::vector<SongListEntry> ParseSongList(std::string_view text, const std::string& name,
                                         const std::function<bool(const std::string&)>& hasAudio) {
    std::vector<SongListEntry> songs;
    std::set<std::string, std::less<>> seen;
    int lineNo = 0;
    int refused = 0;
    std::string firstFault;
    // Only the first reason is kept for the warning; later ones just raise the count.
    auto refuse = [&](const char* why) {
        if (refused++ == 0) firstFault = "line " + std::to_string(lineNo) + " " + why;
    };
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // Blank lines count too, so the number in the warning matches the one an editor shows.
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        // Counted before `Field` eats the line. More than three tabs are let through here: the
        // extra ones land in the title, where `Printable` refuses them.
        const bool complete = std::count(line.begin(), line.end(), '\t') >= 3;
        std::string_view id = Field(line, false);
        std::string_view tempo = Field(line, false);
        std::string_view bars = Field(line, false);
        std::string_view title = Field(line, true);
        float bpm = 0;
        long barCount = 0;
        // The first failing test names the fault, and `hasAudio` comes last, so it is asked only
        // about plain, new ids. The tempo range is written as a negated "inside" test so that a
        // parsed "nan" is refused as well.
        if (!complete)
            refuse("has not the four fields \"id<TAB>tempo<TAB>bars<TAB>title\"");
        else if (!PlainName(id))
            refuse("has an id that is not a plain name");
        else if (!Number(tempo, bpm) || !(bpm >= 1 && bpm <= 1000))
            refuse("has a tempo that is no number from 1 to 1000");
        else if (!Number(bars, barCount) || barCount < 1)
            refuse("has bars that are no whole number from 1");
        else if (title.empty() || !Printable(title))
            refuse("has an empty title or control characters in it");
        else if (seen.count(id))
            refuse("repeats an id");
        else if (!hasAudio(std::string(id)))
            refuse("names a song whose file is missing");
        else {
            // Only accepted ids are remembered, so a refused line does not block a later good one
            // with the same id. The bar count is checked but not kept.
            seen.emplace(id);
            songs.push_back({std::string(id), bpm, std::string(title)});
        }
    }
    if (refused > 0)
        Log::Warning("Content: {}: {}; {} line{} of {} refused", name, firstFault, refused,
                     refused == 1 ? "" : "s", lineNo);
    return songs;
}
