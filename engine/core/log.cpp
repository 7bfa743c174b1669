/*
 * Sends each line to stderr, to the open log file and to a bounded list in memory, all from one
 * shared state guarded by a mutex. Every line goes through `Write`, which also counts errors and
 * warnings apart from the list, so the counts outlive dropped lines. `std::mutex` is not
 * recursive, so no function here may log or call another locking one while holding it.
 */
#include "engine/core/log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

constexpr size_t kMaxKeptLines = 4096;

struct LogState {
    std::vector<Log::Line> lines;
    int errors = 0;
    int warnings = 0;
    bool echoDebug = false;
    bool echoInfo = true;
    bool echoWarnings = true;
    std::FILE* file = nullptr;
    std::string filePath;
    // Set by a failed write, not by a failed open, and kept through `Clear` and `OpenFile`.
    bool fileFailed = false;
    std::mutex mutex;
};

LogState& State() {
    static LogState state;
    return state;
}

const char* Prefix(Log::Level level) {
    switch (level) {
        case Log::Level::DEBUG:
            return "debug: ";
        case Log::Level::WARNING:
            return "warning: ";
        case Log::Level::ERROR:
            return "error: ";
        default:
            return "";
    }
}

}  // namespace

void Log::Write(Level level, std::string text) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (level == Level::ERROR) ++s.errors;
    if (level == Level::WARNING) ++s.warnings;
    // Errors have no switch of their own and follow the one for warnings.
    const bool echo = level == Level::DEBUG  ? s.echoDebug
                      : level == Level::INFO ? s.echoInfo
                                             : s.echoWarnings;
    if (echo) std::fprintf(stderr, "%s%s\n", Prefix(level), text.c_str());
    if (s.file) {
        // A full disk or /dev/full takes the line without a word: only the flush tells.
        if (std::fprintf(s.file, "%s%s\n", Prefix(level), text.c_str()) < 0 ||
            std::fflush(s.file) != 0) {
            // Saved first, because `fclose` and `fprintf` may overwrite `errno`.
            const int why = errno;
            std::fclose(s.file);
            s.file = nullptr;
            s.fileFailed = true;
            // Counted and printed by hand, since calling `Error` here would lock the held mutex
            // again.
            ++s.errors;
            std::fprintf(
                stderr,
                "error: Log: cannot write to the log file \"%s\" (%s); no more lines go there\n",
                s.filePath.c_str(), std::strerror(why));
        }
    }
    // Dropping a block keeps the costly shift rare: at 4096 lines the oldest 1024 go, leaving 3073
    // after the push, so the next drop is 1024 lines away.
    if (s.lines.size() >= kMaxKeptLines) s.lines.erase(s.lines.begin(), s.lines.begin() + 1024);
    s.lines.push_back({level, std::move(text)});
}

bool Log::OpenFile(const std::string& path) {
    CloseFile();
    std::FILE* file = std::fopen(path.c_str(), "w");
    {
        // This scope frees the mutex before `Error` below takes it. A null `file` is stored as
        // well, which makes `Write` skip the file.
        std::lock_guard lock(State().mutex);
        State().file = file;
        State().filePath = path;
    }
    if (!file) {
        Error("Log: cannot open log file \"{}\"", path);
        return false;
    }
    return true;
}

void Log::CloseFile() {
    std::lock_guard lock(State().mutex);
    if (State().file) std::fclose(State().file);
    State().file = nullptr;
}

bool Log::FileFailed() {
    std::lock_guard lock(State().mutex);
    return State().fileFailed;
}

void Log::SetEcho(bool infoToStderr, bool warningsToStderr) {
    std::lock_guard lock(State().mutex);
    State().echoInfo = infoToStderr;
    State().echoWarnings = warningsToStderr;
}

void Log::SetEchoDebug(bool debugToStderr) {
    std::lock_guard lock(State().mutex);
    State().echoDebug = debugToStderr;
}

std::vector<Log::Line> Log::Lines() {
    std::lock_guard lock(State().mutex);
    return State().lines;
}

bool Log::Contains(std::string_view text) {
    std::lock_guard lock(State().mutex);
    // Searches only the lines still kept, so an old match may be gone.
    for (const Line& l : State().lines)
        if (l.text.find(text) != std::string::npos) return true;
    return false;
}

int Log::ErrorCount() {
    std::lock_guard lock(State().mutex);
    return State().errors;
}
int Log::WarningCount() {
    std::lock_guard lock(State().mutex);
    return State().warnings;
}

void Log::Clear() {
    std::lock_guard lock(State().mutex);
    State().lines.clear();
    State().errors = 0;
    State().warnings = 0;
}
