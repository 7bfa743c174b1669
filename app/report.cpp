/*
 * Collects a run's memory and slow-frame figures and writes the whole report as JSON built by
 * hand. NoteFrame is called while the run goes on and keeps its lists in the RunReport;
 * WriteReport formats everything into one string before touching the file. It leaves the report
 * unchanged, so a page can write one several times during a run.
 */
#include "app/report.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/log.h"
#include "engine/platform/files.h"

namespace {

std::string JsonString(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            out += fmt::format("\\u{:04x}", c);
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// JSON has no NaN or infinity, so both become 0. 120.0 prints as 120 and 2.5 as 2.5000; the 1e15
// limit keeps the cast to long long in range.
std::string JsonNumber(double v) {
    if (!std::isfinite(v)) return "0";
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        return fmt::format("{}", static_cast<long long>(v));
    return fmt::format("{:.4f}", v);
}

// A small /proc file, read whole (its size reads as 0, so Files::ReadAll cannot); empty when
// it cannot be read.
std::string ProcText(const char* path) {
    std::string text;
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return text;
    char chunk[4096];
    // One read may return only part of the file, so this goes on until 0 or an error. The size is
    // tested after reading: once 65536 bytes are held, the next chunk is dropped.
    for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0 && text.size() < (64u << 10);)
        text.append(chunk, static_cast<size_t>(n));
    ::close(fd);
    return text;
}

}  // namespace

long PeakRssKb() {
    // The high-water mark of this program's own memory. getrusage's figure is kept across exec,
    // so it would report a larger parent's peak (a script that started the program).
    std::string status = ProcText("/proc/self/status");
    // The 6 skips the label; strtol then passes over the blanks and stops before the unit.
    if (size_t at = status.find("VmHWM:"); at != std::string::npos)
        return std::strtol(status.c_str() + at + 6, nullptr, 10);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;  // kilobytes on Linux
}

long CurrentRssKb() {
    // The second field of statm: resident pages.
    std::string statm = ProcText("/proc/self/statm");
    char* end = nullptr;
    // This call only moves end past the first field. An unreadable file gives an empty text, from
    // which both calls read 0.
    std::strtol(statm.c_str(), &end, 10);
    long pages = std::strtol(end, nullptr, 10);
    return pages * (::sysconf(_SC_PAGESIZE) / 1024);
}

// Call it after the frame has been counted: the frame's index is taken as frames - 1.
void NoteFrame(RunReport& report, double ms, double seconds) {
    // The list holds one sample for each minute begun, so 125 s means index 2 and three entries. A
    // frame that jumps over a minute fills the gap with samples taken now. The small addition lets
    // summed steps that end just short of 60 count as a full minute.
    auto minute = static_cast<size_t>((seconds + 1e-9) / 60.0);
    while (report.rssKbByMinute.size() <= minute)
        report.rssKbByMinute.push_back(CurrentRssKb());
    if (ms <= RunReport::kSlowFrameMs) return;
    auto& slow = report.slowFrames;
    std::pair<long, double> frame{report.frames - 1, ms};
    if (slow.size() < RunReport::kMaxSlowFrames) {
        slow.push_back(frame);
        return;
    }
    // Either the new frame or the fastest one kept is lost, so the count rises in both cases. If
    // 5, 7 and 9 ms were kept, a 6 ms frame would replace the 5.
    ++report.slowFramesDropped;
    auto fastest = std::min_element(
        slow.begin(), slow.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    if (fastest->second < ms) *fastest = frame;
}

bool WriteReport(const RunReport& r, const std::string& path) {
    std::string json = "{\n";
    json += fmt::format("  \"scene\": {},\n", JsonString(r.scene));
    json += fmt::format("  \"frames\": {},\n", r.frames);
    json += fmt::format("  \"seconds\": {},\n", JsonNumber(r.seconds));
    // These keys are written even when the run has no value for them, as 0. The loop below must
    // skip the same names, or they would appear twice.
    for (const char* key : {"score", "highScore", "highScoreHard", "gamesOver", "adsCounter"}) {
        auto it = r.values.find(key);
        json +=
            fmt::format("  \"{}\": {},\n", key, JsonNumber(it == r.values.end() ? 0 : it->second));
    }
    for (const auto& [key, v] : r.values) {
        if (key == "score" || key == "highScore" || key == "highScoreHard" || key == "gamesOver" ||
            key == "adsCounter")
            continue;
        json += fmt::format("  {}: {},\n", JsonString(key), JsonNumber(v));
    }
    json +=
        fmt::format("  \"frameMs\": {{ \"median\": {:.4f}, \"p99\": {:.4f}, \"max\": {:.4f} }},\n",
                    r.frameMs.Percentile(0.5), r.frameMs.Percentile(0.99), r.frameMs.max());
    json += fmt::format("  \"framesOver4Ms\": {},\n", r.frameMs.CountOver(4.0));
    // A string: JSON readers keep only 53 bits of a number.
    json += fmt::format("  \"stateHash\": \"{:016x}\",\n", r.stateHash);
    json += fmt::format("  \"peakRssKb\": {},\n", r.peakRssKb);
    json += "  \"rssKbByMinute\": [";
    for (size_t i = 0; i < r.rssKbByMinute.size(); ++i)
        json += fmt::format("{}{}", i ? ", " : "", r.rssKbByMinute[i]);
    json += "],\n";
    auto slow = r.slowFrames;
    // The list is in order of replacement, not of time; sorting the pairs puts it in frame order.
    std::sort(slow.begin(), slow.end());
    json += "  \"slowFrames\": [";
    for (size_t i = 0; i < slow.size(); ++i)
        json += fmt::format("{}[{}, {:.4f}]", i ? ", " : "", slow[i].first, slow[i].second);
    json += "],\n";
    json += fmt::format("  \"slowFramesDropped\": {},\n", r.slowFramesDropped);
    json += fmt::format("  \"audioUnderruns\": {},\n", r.audioUnderruns);
    const GraphicsSummary& g = r.graphics;
    json += fmt::format(
        "  \"graphics\": {{ \"setting\": {}, \"level\": {}, \"samples\": {}, \"renderScale\": "
        "{:.2f}, \"changes\": {}, \"renderer\": {}, \"windowFrames\": {}, \"frameCostMs\": {{ "
        "\"median\": {:.2f}, \"p99\": {:.2f}, \"max\": {:.2f} }} }},\n",
        JsonString(g.setting), JsonString(g.level), g.samples, g.renderScale, g.changes,
        JsonString(g.renderer), g.frameCostMs.count(), g.frameCostMs.Percentile(0.5),
        g.frameCostMs.Percentile(0.99), g.frameCostMs.max());
    // The last member takes no comma, so new ones belong above it.
    json += fmt::format("  \"logErrors\": {}\n", r.logErrors);
    json += "}\n";
    std::string error;
    if (!Files::WriteAtomic(path, json, &error)) {
        // This error comes too late for the logErrors figure already formatted; the false result
        // tells the caller.
        Log::Error("Report: cannot write \"{}\" ({})", path, error);
        return false;
    }
    return true;
}
