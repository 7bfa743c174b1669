// A player's song's analysis (songs/analysed/ID.song) on arbitrary text: whatever it yields
// names a plain file in songs/ (so that removing the song removes nothing else), has finite
// fields in their ranges and a usable tempo, and reads back the same once written again, its
// file name exactly (it names the file that the game plays and removes).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/music/player_songs.h"

namespace {

bool PlainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (c == '/' || static_cast<unsigned char>(c) < 0x20) return false;
    return true;
}

bool Within(double v, double lo, double hi) {
    return std::isfinite(v) && v >= lo && v <= hi;
}

void Check(const PlayerSongs::Song& s) {
    if (!PlainFileName(s.source)) std::abort();
    const BeatAnalysis& b = s.beat;
    if (!Within(b.bpm, 0, 1000) || !(s.tempo() > 0) || !std::isfinite(s.tempo())) std::abort();
    if (!Within(b.firstBeatSeconds, 0, 3600) || !Within(b.downbeatSeconds, 0, 3600) ||
        !Within(b.seconds, 0, 3600) || !Within(b.fit, 0, 1) || !Within(s.padSeconds, 0, 60))
        std::abort();
    if (b.beatsPerBar < 2 || b.beatsPerBar > 8) std::abort();
    for (double t : b.beats)
        if (!std::isfinite(t)) std::abort();
    if (s.title.find('\n') != std::string::npos || s.artist.find('\n') != std::string::npos)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::optional<PlayerSongs::Song> song =
        PlayerSongs::ParseSongFile("0123456789abcdef", text);
    if (!song) return 0;
    Check(*song);
    const std::string written = PlayerSongs::SongFileText(*song);
    const std::optional<PlayerSongs::Song> again = PlayerSongs::ParseSongFile(song->id, written);
    if (!again) std::abort();
    Check(*again);
    if (again->source != song->source) std::abort();
    // Numbers are written rounded; once written, a song reads back as itself.
    if (PlayerSongs::SongFileText(*again) != written) std::abort();
    return 0;
}
