#pragma once

#include <string>
#include <string_view>
#include <vector>

/// A song's lyrics from an LRC file: its lines at their times, its words at theirs when the
/// file has word timestamps, and its title and artist tags.
struct LrcLyrics {
    struct Word {
        double seconds = -1;  // -1: no time of its own
        std::string text;
    };
    struct Line {
        double seconds = 0;  // from the song's first sample, the offset tag applied
        std::string text;    // without its timestamps
        std::vector<Word> words;
    };
    std::string title, artist;
    /// By time; a text with several timestamps is here once for each.
    std::vector<Line> lines;
    /// Lines that were neither a timestamped line, a tag nor blank, or not UTF-8: skipped.
    int damagedLines = 0;
};

/// Reads an LRC file: line timestamps `[mm:ss.xx]` (several to a line; `[mm:ss]`,
/// `[mm:ss.xxx]` and `[mm:ss:xx]` too), word timestamps `<mm:ss.xx>`, `[offset:+/-ms]` (a
/// positive offset shows the lines sooner), the tags `ti` and `ar` (others are passed over),
/// UTF-8 with or without a byte order mark, line feeds or CRLF.
LrcLyrics ParseLrc(std::string_view text);

/// The lyric sheet the game shows, one line per bar: bar k (from `barSeconds` × k, with the
/// lyrics' times shifted by `shiftSeconds`) shows the line sung at its middle, or the last
/// line before it, for `bars` bars. Lines joined by line feeds, as a sheet file holds them.
std::string LrcSheet(const LrcLyrics& lyrics, double barSeconds, int bars, double shiftSeconds);
