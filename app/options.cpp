/*
 * Turns argv into an Options value in one pass, giving up at the first argument it cannot accept.
 * Options with a value fetch it through the value lambda, which also moves the loop index on;
 * numbers and the graphics level pass through the string v to be checked. What was not given keeps
 * its default or stays an empty optional, so a given 0 differs from nothing given. When an option
 * is repeated, the last one wins.
 */
#include "app/options.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

namespace {

// True only when the whole text is one number that fits T: 12x leaves characters over, an empty
// text has no digits, and a number too large sets an error code. from_chars also refuses leading
// spaces and a plus sign.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
    auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    return r.ec == std::errc{} && r.ptr == text.data() + text.size();
}

}  // namespace

// Nothing ties this text to the chain of comparisons in ParseOptions, so a new option has to be
// added in both.
const char* UsageText() {
    return "usage: lyric-arcade [options]\n"
           "  --data-dir DIR       persistent data folder (save file, settings)\n"
           "  --scene NAME         first scene to load\n"
           "  --headless           no window, no sound device, fixed 1/60 s frames\n"
           "  --fps N              headless frames a second instead of 60 (1 to 1000)\n"
           "  --frames N           stop after N frames\n"
           "  --seconds S          stop after S seconds of real (unscaled) time\n"
           "  --autoplay           a bot plays the menus and the games\n"
           "  --seed N             seed the shared random generator\n"
           "  --screenshot FILE    write the last frame as PNG\n"
           "  --report FILE        write a JSON report at exit\n"
           "  --log FILE           write the log there, debug lines included\n"
           "  --verbose            show the debug lines on the console too\n"
           "  --song N             the games play song N of the Songs panel (a number past\n"
           "                       the list: a random song, as the panel's last row)\n"
           "  --analyse FILE       print the song file's tempo, beats and bars as JSON, exit\n"
           "  --add-song FILE      add a song file (WAV, Ogg Vorbis, Opus, FLAC) to the songs\n"
           "  --graphics LEVEL     auto, low, medium or high for this run (not stored)\n"
           "  --help               this text\n";
}

std::optional<Options> ParseOptions(int argc, char** argv, std::string& error) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // Takes the next argument whatever it looks like: --scene --headless asks for a scene
        // named --headless. After the index moves on, arg still views the option itself, so the
        // message about an empty value names the right option.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = "option " + std::string(arg) + " needs a value";
                return false;
            }
            out = argv[++i];
            // An empty name would quietly mean "the default" (the real data folder).
            if (out.empty()) {
                error = "option " + std::string(arg) + " needs a value, not an empty string";
                return false;
            }
            return true;
        };
        std::string v;
        if (arg == "--help" || arg == "-h") {
            // Parsing goes on, so a bad argument after --help is still an error.
            o.help = true;
        } else if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--autoplay") {
            o.autoplay = true;
        } else if (arg == "--verbose") {
            o.verbose = true;
        } else if (arg == "--data-dir") {
            if (!value(o.dataDir)) return std::nullopt;
        } else if (arg == "--scene") {
            if (!value(o.scene)) return std::nullopt;
        } else if (arg == "--screenshot") {
            if (!value(o.screenshot)) return std::nullopt;
        } else if (arg == "--report") {
            if (!value(o.report)) return std::nullopt;
        } else if (arg == "--analyse") {
            if (!value(o.analyse)) return std::nullopt;
        } else if (arg == "--add-song") {
            if (!value(o.addSong)) return std::nullopt;
        } else if (arg == "--log") {
            if (!value(o.log)) return std::nullopt;
        } else if (arg == "--graphics") {
            if (!value(v)) return std::nullopt;
            o.graphics = ParseGraphicsLevel(v);
            if (!o.graphics) {
                error = "--graphics needs auto, low, medium or high, not \"" + v + "\"";
                return std::nullopt;
            }
        } else if (arg == "--frames") {
            long n = 0;
            if (!value(v)) return std::nullopt;
            // 0 is allowed: the frame loop in main tests its limits before the first frame, so
            // none is run.
            if (!ParseNumber(v, n) || n < 0) {
                error = "--frames needs a whole number of at least 0, not \"" + v + "\"";
                return std::nullopt;
            }
            o.frames = n;
        } else if (arg == "--seconds") {
            if (!value(v)) return std::nullopt;
            char* end = nullptr;
            double s = std::strtod(v.c_str(), &end);
            // strtod also reads nan and inf, and turns an overflowing number into infinity. The
            // negated comparison catches NaN, for which s >= 0 is false, and isfinite catches
            // infinity.
            if (v.empty() || *end != '\0' || !(s >= 0) || !std::isfinite(s)) {
                error = "--seconds needs a finite number of at least 0, not \"" + v + "\"";
                return std::nullopt;
            }
            o.seconds = s;
        } else if (arg == "--fps") {
            if (!value(v)) return std::nullopt;
            char* end = nullptr;
            double f = std::strtod(v.c_str(), &end);
            // Negating the whole range test refuses NaN too. The bounds keep the step main derives
            // as 1.0 / fps between 0.001 and 1 second.
            if (*end != '\0' || !(f >= 1 && f <= 1000)) {
                error = "--fps needs a number from 1 to 1000, not \"" + v + "\"";
                return std::nullopt;
            }
            o.fps = f;
        } else if (arg == "--seed") {
            uint32_t n = 0;
            if (!value(v)) return std::nullopt;
            // The unsigned 32-bit type does the range check: 4294967295 fits, while 4294967296 and
            // -1 are refused.
            if (!ParseNumber(v, n)) {
                error = "--seed needs a whole number from 0 to 4294967295, not \"" + v + "\"";
                return std::nullopt;
            }
            o.seed = n;
        } else if (arg == "--song") {
            int n = 0;
            if (!value(v)) return std::nullopt;
            // main subtracts 1 to get an index, so 0 would become -1. There is no upper check, as
            // a number past the list asks for a random song.
            if (!ParseNumber(v, n) || n < 1) {
                error = "--song needs a song's number on the Songs panel (1, 2, ...), not \"" + v +
                        "\"";
                return std::nullopt;
            }
            o.song = n;
        } else {
            error = "unknown option \"" + std::string(arg) + "\" (see --help)";
            return std::nullopt;
        }
    }
    return o;
}
