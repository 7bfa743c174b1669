#pragma once

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <vector>

/// The debug log: lines with a level, kept in memory for tests and the run report, echoed to
/// stderr and, when opened, to a log file. Safe to write from the engine's loader threads.
class Log {
  public:
    enum class Level { INFO, WARNING, ERROR };
    struct Line {
        Level level;
        std::string text;
    };

    template <class... Args>
    static void Info(fmt::format_string<Args...> f, Args&&... args) {
        Write(Level::INFO, fmt::format(f, std::forward<Args>(args)...));
    }
    template <class... Args>
    static void Warning(fmt::format_string<Args...> f, Args&&... args) {
        Write(Level::WARNING, fmt::format(f, std::forward<Args>(args)...));
    }
    template <class... Args>
    static void Error(fmt::format_string<Args...> f, Args&&... args) {
        Write(Level::ERROR, fmt::format(f, std::forward<Args>(args)...));
    }
    static void Write(Level level, std::string text);

    /// Sends every later line to `path` as well. Returns false (and logs why) when the file
    /// cannot be opened.
    static bool OpenFile(const std::string& path);
    static void CloseFile();
    /// True once a line could not be written to the log file (a full disk): the file is then
    /// closed, and one error line on stderr says so.
    static bool FileFailed();
    /// Whether info lines are echoed to stderr (warnings and errors always are).
    static void SetEcho(bool infoToStderr, bool warningsToStderr = true);

    /// A copy of the most recent lines (a bounded window) and counts since the last `Clear`.
    static std::vector<Line> Lines();
    static bool Contains(std::string_view text);
    static int ErrorCount();
    static int WarningCount();
    static void Clear();
};
