#pragma once

// fmt's core, not fmt/format.h: nearly every file includes this header, and the lines are
// formatted out of line (fmt::vformat in the fmt library).
#include <fmt/core.h>

#include <string>
#include <string_view>
#include <vector>

/// The log: lines with a level, kept in memory for tests and the run report, written to the
/// log file when one is open and echoed to stderr. Debug lines (the game's own trace: timer
/// values, advert requests, touches) reach stderr only when asked for (`SetEchoDebug`).
/// Safe to write from the engine's loader threads.
class Log {
  public:
    enum class Level { DEBUG, INFO, WARNING, ERROR };
    struct Line {
        Level level;
        std::string text;
    };

    template <class... Args>
    static void Debug(fmt::format_string<Args...> f, Args&&... args) {
        Write(Level::DEBUG, fmt::vformat(f, fmt::make_format_args(args...)));
    }
    template <class... Args>
    static void Info(fmt::format_string<Args...> f, Args&&... args) {
        Write(Level::INFO, fmt::vformat(f, fmt::make_format_args(args...)));
    }
    template <class... Args>
    static void Warning(fmt::format_string<Args...> f, Args&&... args) {
        Write(Level::WARNING, fmt::vformat(f, fmt::make_format_args(args...)));
    }
    template <class... Args>
    static void Error(fmt::format_string<Args...> f, Args&&... args) {
        Write(Level::ERROR, fmt::vformat(f, fmt::make_format_args(args...)));
    }
    static void Write(Level level, std::string text);

    /// Sends every later line to `path` as well, debug lines included. Returns false (and logs
    /// why) when the file cannot be opened.
    static bool OpenFile(const std::string& path);
    static void CloseFile();
    /// True once a line could not be written to the log file (a full disk): the file is then
    /// closed, and one error line on stderr says so.
    static bool FileFailed();
    /// Whether info lines, and warnings and errors, are echoed to stderr (both on at first).
    static void SetEcho(bool infoToStderr, bool warningsToStderr = true);
    /// Whether debug lines are echoed to stderr (off at first; the program's `--verbose`).
    static void SetEchoDebug(bool debugToStderr);

    /// A copy of the most recent lines (a bounded window) and counts since the last `Clear`.
    static std::vector<Line> Lines();
    static bool Contains(std::string_view text);
    static int ErrorCount();
    static int WarningCount();
    static void Clear();
};
