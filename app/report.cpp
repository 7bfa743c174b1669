#include "app/report.h"

#include <fmt/format.h>
#include <sys/resource.h>

#include <cmath>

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

std::string JsonNumber(double v) {
    if (!std::isfinite(v)) return "0";
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        return fmt::format("{}", static_cast<long long>(v));
    return fmt::format("{:.4f}", v);
}

}  // namespace

long PeakRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;  // kilobytes on Linux
}

bool WriteReport(const RunReport& r, const std::string& path) {
    std::string json = "{\n";
    json += fmt::format("  \"scene\": {},\n", JsonString(r.scene));
    json += fmt::format("  \"frames\": {},\n", r.frames);
    json += fmt::format("  \"seconds\": {},\n", JsonNumber(r.seconds));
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
    // A string: JSON readers keep only 53 bits of a number.
    json += fmt::format("  \"stateHash\": \"{:016x}\",\n", r.stateHash);
    json += fmt::format("  \"peakRssKb\": {},\n", r.peakRssKb);
    json += fmt::format("  \"audioUnderruns\": {},\n", r.audioUnderruns);
    json += fmt::format("  \"logErrors\": {}\n", r.logErrors);
    json += "}\n";
    std::string error;
    if (!Files::WriteAtomic(path, json, &error)) {
        Log::Error("Report: cannot write \"{}\" ({})", path, error);
        return false;
    }
    return true;
}
