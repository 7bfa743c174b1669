#include "content/player_song_entries.h"

#include <cmath>
#include <set>
#include <string>

#include "engine/core/log.h"
#include "engine/platform/files.h"
#include "game/lyrics/lrc_lyrics.h"
#include "game/music/player_songs.h"
#include "game/words/lyric_words.h"
#include "game/words/text_asset.h"

namespace library {
namespace {

// The song's LRC file, read (a file with damaged lines is one log line a run, though the list
// is read again at each change to it); nothing without one.
std::optional<LrcLyrics> ReadLyrics(const PlayerSongs::Song& song) {
    const std::string path = PlayerSongs::LyricsPath(song);
    std::optional<std::string> text = Files::ReadAll(path, 4 << 20);
    if (!text) return std::nullopt;
    LrcLyrics lyrics = ParseLrc(*text);
    static std::set<std::string> told;
    if (lyrics.damagedLines > 0 && told.insert(path).second)
        Log::Warning("Lyrics: {} has {} damaged lines; they are skipped", path,
                     lyrics.damagedLines);
    if (lyrics.lines.empty()) return std::nullopt;
    return lyrics;
}

// The lyric sheet of a song: one line a bar of the playable copy.
std::string SheetText(const PlayerSongs::Song& song, const std::optional<LrcLyrics>& lyrics) {
    const double bar = 4 * 60.0 / song.tempo();
    const int bars = std::max(1, int(std::ceil((song.beat.seconds + song.padSeconds) / bar)));
    if (lyrics) return LrcSheet(*lyrics, bar, bars, song.padSeconds);
    std::string line = song.artist.empty() ? song.title : song.title + " - " + song.artist;
    std::string sheet = line;
    for (int b = 1; b < bars; ++b)
        sheet += "\n" + line;
    return sheet;
}

}  // namespace

std::vector<PlayerSong> PlayerSongEntries() {
    std::vector<PlayerSong> out;
    for (const PlayerSongs::Song& s : PlayerSongs::List()) {
        PlayerSong p;
        p.id = s.id;
        p.audioPath = PlayerSongs::AudioPath(s);
        p.sheet = std::make_unique<LyricManager>();
        const std::optional<LrcLyrics> lyrics = ReadLyrics(s);
        p.sheet->fileAsset = TextAsset::FromText("songs/" + s.source, SheetText(s, lyrics));
        if (lyrics) {
            std::vector<std::string> lines;
            for (const LrcLyrics::Line& l : lyrics->lines)
                lines.push_back(l.text);
            p.words = LyricWordsByLength(lines, kShortestWord, kLongestWord);
        }
        p.info = std::make_unique<SongInfo>();
        p.info->songName = s.title;
        p.info->tempo = s.tempo();
        p.info->lyrics = p.sheet.get();
        out.push_back(std::move(p));
    }
    return out;
}

}  // namespace library
