// The song list (songs.txt) on arbitrary text: every song it yields has a usable tempo and a
// lyric sheet. The list is read once a run, so each input is read in a child process; a child
// that crashes or fails a check makes the fuzzer stop on that input.
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "content/library.h"
#include "engine/core/log.h"
#include "engine/platform/assets.h"
#include "engine/platform/files.h"
#include "game/lyrics/lyric_manager.h"
#include "game/music/song_info.h"

namespace {

bool ReadOnce() {
    for (const Ref<SongInfo>& song : library::Songs()) {
        if (!song || !song->lyrics) return false;
        if (!std::isfinite(song->tempo) || song->tempo <= 0) return false;
        if (song->songName.find('\n') != std::string::npos) return false;
        if (song->lyrics->lineCount() < 0) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string dir = [] {
        Log::SetEcho(false, false);
        std::string d = "/dev/shm/la_song_list_fuzz_" + std::to_string(::getpid());
        Files::CreateFolder(d + "/songs");
        Files::CreateFolder(d + "/lyrics");
        Files::WriteAtomic(d + "/lyrics/one.txt", "first line\nsecond line\n");
        Assets::SetFolders(d, d);
        return d;
    }();
    if (!Files::WriteAtomic(dir + "/songs/songs.txt",
                            std::string(reinterpret_cast<const char*>(data), size)))
        std::abort();
    pid_t child = ::fork();
    if (child < 0) std::abort();
    if (child == 0) ::_exit(ReadOnce() ? 0 : 1);
    int status = 0;
    pid_t done = 0;
    do {
        done = ::waitpid(child, &status, 0);
    } while (done < 0 && errno == EINTR);  // the fuzzer's own timer signals
    if (done != child) std::abort();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
    return 0;
}
