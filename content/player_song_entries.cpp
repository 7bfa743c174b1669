#include "content/player_song_entries.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/platform/files.h"
#include "game/lyrics/lrc_lyrics.h"
#include "game/music/player_songs.h"
#include "game/words/text_asset.h"

namespace library {
namespace {

// The lyric sheet of a song: one line a bar of the playable copy.
std::string SheetText(const PlayerSongs::Song& song) {
    const double bar = 4 * 60.0 / song.tempo();
    const int bars = std::max(1, int(std::ceil((song.beat.seconds + song.padSeconds) / bar)));
    const std::string lrcPath = PlayerSongs::LyricsPath(song);
    std::string why;
    if (std::optional<std::string> lrc = Files::ReadAll(lrcPath, 4 << 20, &why)) {
        const LrcLyrics lyrics = ParseLrc(*lrc);
        if (lyrics.damagedLines > 0)
            Log::Warning("Lyrics: {} has {} damaged lines; they are skipped", lrcPath,
                         lyrics.damagedLines);
        if (!lyrics.lines.empty()) return LrcSheet(lyrics, bar, bars, song.padSeconds);
    }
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
        p.sheet->fileAsset = TextAsset::FromText("songs/" + s.source, SheetText(s));
        p.info = std::make_unique<SongInfo>();
        p.info->songName = s.title;
        p.info->tempo = s.tempo();
        p.info->lyrics = p.sheet.get();
        out.push_back(std::move(p));
    }
    return out;
}

}  // namespace library
