// The song list (songs.txt) on arbitrary text, parsed in-process so that the fuzzer sees the
// parser's coverage: every song it yields has a plain id, a usable tempo and a one-line title,
// no id twice, and whatever it refuses costs one log line at most.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "content/song_list.h"
#include "engine/core/log.h"
#include "tests/fuzz/quiet_log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QuietLog();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Every other id "has" its song file, so the missing-file path is taken too.
    auto hasAudio = [](const std::string& id) { return id.size() % 2 == 0; };
    Log::Clear();
    const std::vector<SongListEntry> songs = ParseSongList(text, "fuzz/songs.txt", hasAudio);
    if (Log::WarningCount() + Log::ErrorCount() > 1) std::abort();
    std::set<std::string> ids;
    for (const SongListEntry& song : songs) {
        if (song.id.empty() || song.id.find_first_of("/\\.\t\n") != std::string::npos) std::abort();
        if (!hasAudio(song.id) || !ids.insert(song.id).second) std::abort();
        if (!std::isfinite(song.tempo) || song.tempo < 1 || song.tempo > 1000) std::abort();
        if (song.title.empty() || song.title.find_first_of("\t\n\r") != std::string::npos)
            std::abort();
    }
    return 0;
}
