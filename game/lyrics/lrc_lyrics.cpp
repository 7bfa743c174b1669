/*
 * Turns timed lyric text into ordered lines, and those into one line per bar. Each input line is
 * judged by its leading brackets to be a tag, a timed line or a damaged one, and a timed line's
 * remainder is split into words. The offset is applied and the lines are ordered only after the
 * whole text is read. The per-bar sheet walks the lines once, forwards, and so depends on that
 * order.
 */
#include "game/lyrics/lrc_lyrics.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

#include "game/words/utf8.h"

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

std::optional<int> Digits(std::string_view s) {
    if (s.empty() || s.size() > 6) return std::nullopt;
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The parse must reach the end, so "12a" is refused rather than read as 12.
    if (ec != std::errc{} || p != s.data() + s.size()) return std::nullopt;
    return v;
}

// "mm:ss", "mm:ss.x..." or "mm:ss:xx" in seconds.
std::optional<double> Stamp(std::string_view s) {
    const size_t colon = s.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const std::optional<int> minutes = Digits(s.substr(0, colon));
    std::string_view rest = s.substr(colon + 1);
    const size_t dot = rest.find_first_of(".:");
    const std::optional<int> seconds = Digits(rest.substr(0, dot));
    // Seconds need exactly two characters and a value below 60: "1:05" is read and "1:5" is not.
    if (!minutes || !seconds || *seconds >= 60 || rest.substr(0, dot).size() != 2)
        return std::nullopt;
    double t = *minutes * 60.0 + *seconds;
    if (dot != std::string_view::npos) {
        const std::string_view frac = rest.substr(dot + 1);
        const std::optional<int> f = Digits(frac);
        if (!f || frac.size() > 3) return std::nullopt;
        // The divisor follows the number of digits: "01:02.5" gives 62 + 5/10 = 62.5, while
        // "01:02.05" gives 62 + 5/100 = 62.05.
        double scale = 1;
        for (size_t k = 0; k < frac.size(); ++k)
            scale *= 10;
        t += *f / scale;
    }
    return t;
}

// The text of a line with its word timestamps taken out; its words, timed where they are.
void ReadWords(std::string_view text, LrcLyrics::Line& line) {
    double at = -1;
    std::string plain;
    std::string word;
    // Clearing the time with the word means a stamp times one word: "<00:01.00>hi there" gives
    // "hi" at 1 and "there" at -1.
    auto endWord = [&] {
        if (!word.empty()) line.words.push_back({at, word});
        word.clear();
        at = -1;
    };
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '<') {
            const size_t close = text.find('>', i);
            if (close != std::string_view::npos) {
                if (std::optional<double> t = Stamp(text.substr(i + 1, close - i - 1))) {
                    // A stamp inside a word also ends it: "ly<00:02.00>ric" gives two words,
                    // though the line's text still reads "lyric". A '<' without a valid stamp
                    // stays as text.
                    endWord();
                    at = *t;
                    i = close + 1;
                    continue;
                }
            }
        }
        if (std::isspace(static_cast<unsigned char>(text[i]))) {
            endWord();
        } else {
            word += text[i];
        }
        plain += text[i];
        ++i;
    }
    endWord();
    line.text = std::string(Trim(plain));
}

}  // namespace

LrcLyrics ParseLrc(std::string_view text) {
    LrcLyrics out;
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    double offset = 0;
    std::vector<LrcLyrics::Line> lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view raw = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Trimming also drops the carriage return that a CRLF file leaves before each line feed.
        std::string_view line = Trim(raw);
        if (line.empty()) continue;
        if (!ValidUtf8(line) || line.front() != '[') {
            ++out.damagedLines;
            continue;
        }
        std::vector<double> stamps;
        bool damaged = false, tag = false;
        while (line.starts_with('[')) {
            const size_t close = line.find(']');
            if (close == std::string_view::npos) {
                damaged = true;
                break;
            }
            const std::string_view inside = line.substr(1, close - 1);
            // A bracket that is no timestamp can be a tag only before any timestamp; the colon
            // test runs first, so front() is not called on empty contents.
            if (std::optional<double> t = Stamp(inside)) {
                stamps.push_back(*t);
            } else if (stamps.empty() && inside.find(':') != std::string_view::npos &&
                       std::isalpha(static_cast<unsigned char>(inside.front()))) {
                const size_t colon = inside.find(':');
                std::string key(inside.substr(0, colon));
                std::transform(key.begin(), key.end(), key.begin(),
                               [](unsigned char c) { return char(std::tolower(c)); });
                const std::string_view value = Trim(inside.substr(colon + 1));
                if (key == "ti") out.title = std::string(value);
                if (key == "ar") out.artist = std::string(value);
                if (key == "offset") {
                    int ms = 0;
                    const std::string_view v = value.starts_with('+') ? value.substr(1) : value;
                    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), ms);
                    if (ec != std::errc{} || p != v.data() + v.size()) damaged = true;
                    offset = ms / 1000.0;
                }
                tag = true;
            } else {
                damaged = true;
            }
            line.remove_prefix(close + 1);
            if (damaged || tag) break;
        }
        if (damaged || (!tag && stamps.empty())) {
            ++out.damagedLines;
            continue;
        }
        if (tag) continue;
        LrcLyrics::Line l;
        ReadWords(line, l);
        for (double t : stamps) {
            l.seconds = t;
            lines.push_back(l);
        }
    }
    // The offset holds for the whole file, wherever its tag stands.
    for (LrcLyrics::Line& l : lines) {
        // An offset of 500 ms moves a line from 10 to 9.5 seconds; early lines stop at 0.
        l.seconds = std::max(0.0, l.seconds - offset);
        // Untimed words are passed over, or the max would turn their -1 into a real time of 0.
        for (LrcLyrics::Word& w : l.words)
            if (w.seconds >= 0) w.seconds = std::max(0.0, w.seconds - offset);
    }
    // Lines with equal times, such as several clamped to 0, stay in file order.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const auto& a, const auto& b) { return a.seconds < b.seconds; });
    out.lines = std::move(lines);
    return out;
}

std::string LrcSheet(const LrcLyrics& lyrics, double barSeconds, int bars, double shiftSeconds) {
    std::string sheet;
    size_t next = 0;
    // Null until the first line has begun: those bars stay empty, but their line feeds are written
    // so that sheet line k stays bar k.
    const std::string* current = nullptr;
    for (int bar = 0; bar < bars; ++bar) {
        // With 2 second bars, bar 3 covers 6 to 8 and is judged at 7; of several lines begun by
        // then, the last one shows.
        const double middle = (bar + 0.5) * barSeconds;
        while (next < lyrics.lines.size() && lyrics.lines[next].seconds + shiftSeconds <= middle)
            current = &lyrics.lines[next++].text;
        if (bar > 0) sheet += '\n';
        if (current) sheet += *current;
    }
    return sheet;
}
