#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/lyrics/lyric_manager.h"
#include "game/music/song_info.h"

namespace library {

/// A player's song as the game's data: its song asset (tempo, title) and lyric sheet.
struct PlayerSong {
    std::string id;
    std::string audioPath;
    std::unique_ptr<SongInfo> info;
    std::unique_ptr<LyricManager> sheet;
    /// The words of its lyrics by length, from `kShortestWord` letters; empty without lyrics.
    std::vector<std::vector<std::string>> words;
};

/// The word games' lengths: the word lists hold words of 2 to 8 letters.
constexpr int kShortestWord = 2;
constexpr int kLongestWord = 8;

/// One entry for each song the player added (`PlayerSongs::List`). The sheet has a line for
/// each bar: from the song's LRC file when it has one (a file with damaged lines logs one
/// line), else the song's title and artist.
std::vector<PlayerSong> PlayerSongEntries();

}  // namespace library
