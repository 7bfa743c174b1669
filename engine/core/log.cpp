#include "engine/core/log.h"

#include <cstdio>

namespace {

constexpr size_t kMaxKeptLines = 4096;

struct LogState {
    std::vector<Log::Line> lines;
    int errors = 0;
    int warnings = 0;
    bool echoInfo = true;
    bool echoWarnings = true;
    std::FILE* file = nullptr;
};

LogState& State() {
    static LogState state;
    return state;
}

const char* Prefix(Log::Level level) {
    switch (level) {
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
    if (level == Level::ERROR) ++s.errors;
    if (level == Level::WARNING) ++s.warnings;
    bool echo = level == Level::INFO ? s.echoInfo : s.echoWarnings;
    if (echo) std::fprintf(stderr, "%s%s\n", Prefix(level), text.c_str());
    if (s.file) {
        std::fprintf(s.file, "%s%s\n", Prefix(level), text.c_str());
        std::fflush(s.file);
    }
    if (s.lines.size() >= kMaxKeptLines) s.lines.erase(s.lines.begin(), s.lines.begin() + 1024);
    s.lines.push_back({level, std::move(text)});
}

bool Log::OpenFile(const std::string& path) {
    CloseFile();
    State().file = std::fopen(path.c_str(), "w");
    if (!State().file) {
        Error("Log: cannot open log file \"{}\"", path);
        return false;
    }
    return true;
}

void Log::CloseFile() {
    if (State().file) std::fclose(State().file);
    State().file = nullptr;
}

void Log::SetEcho(bool infoToStderr, bool warningsToStderr) {
    State().echoInfo = infoToStderr;
    State().echoWarnings = warningsToStderr;
}

const std::vector<Log::Line>& Log::Lines() {
    return State().lines;
}

bool Log::Contains(std::string_view text) {
    for (const Line& l : State().lines)
        if (l.text.find(text) != std::string::npos) return true;
    return false;
}

int Log::ErrorCount() {
    return State().errors;
}
int Log::WarningCount() {
    return State().warnings;
}

void Log::Clear() {
    State().lines.clear();
    State().errors = 0;
    State().warnings = 0;
}
