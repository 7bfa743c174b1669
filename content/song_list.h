#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

/// One song of the song list.
struct SongListEntry {
    std::string id;  ///< names the song's files: "songs/ID.wav", "lyrics/ID.txt"
    float tempo = 120;
    std::string title;
};

/// Reads the song list the build writes ("songs/songs.txt"): one song a line, its id, tempo
/// (beats a minute), bars and title, tab-separated. A line is refused when a field is missing
/// or bad (an id that is not a plain name of letters, digits, '_' and '-', a tempo outside 1 to
/// 1,000, bars that are no whole number from 1, a title that is empty or holds control
/// characters), when its id came before, or when `hasAudio(id)` says its song file is not
/// there. Refused lines give one warning for the whole file: `name`, the first fault and how
/// many lines were refused.
std::vector<SongListEntry> ParseSongList(std::string_view text, const std::string& name,
                                         const std::function<bool(const std::string&)>& hasAudio);
