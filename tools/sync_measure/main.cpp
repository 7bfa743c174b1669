// sync_measure: plays a click song through the real device backend into SDL's file-writing
// audio driver, pausing it like a game does, then finds the clicks in the file and compares
// them with the music clock's beat lines read in the same run.
//
//   sync_measure [--seconds S] [--pauses N] [--tempo BPM] [--bars B] [--keep]
//
// The driver is chosen here unless the environment already does (SDL_AUDIODRIVER=disk,
// SDL_DISKAUDIOFILE, SDL_DISKAUDIODELAY in milliseconds per device buffer; 1 by default, about
// ten times faster than real time). Exit status 0 when every click is within 1 ms of its beat
// line and on the right bar phase and none is missing, 1 when not, 77 when the driver is not
// there.
#include <fmt/format.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_module.h"
#include "engine/audio/audio_settings.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/core/game_manager.h"
#include "game/music/music_timing.h"
#include "tools/sync_measure/click_song.h"
#include "tools/synth/wav.h"

namespace {

struct Options {
    double seconds = 300;  // of output, pauses included
    int pauses = 20;
    double tempo = 132;  // a bar of 87272.7 frames: the grid is not whole frames
    int bars = 7;
    bool keep = false;
};

bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool more = i + 1 < argc;
        if (a == "--seconds" && more) {
            o.seconds = std::atof(argv[++i]);
        } else if (a == "--pauses" && more) {
            o.pauses = std::atoi(argv[++i]);
        } else if (a == "--tempo" && more) {
            o.tempo = std::atof(argv[++i]);
        } else if (a == "--bars" && more) {
            o.bars = std::atoi(argv[++i]);
        } else if (a == "--keep") {
            o.keep = true;
        } else {
            return false;
        }
    }
    return o.seconds > 1 && o.pauses >= 0 && o.tempo >= 30 && o.tempo <= 300 && o.bars >= 1;
}

// Pause lengths in seconds, used in turn: a frame, the 77 frames at 144 beats a minute that
// once put a song 1.283 s off the grid, and a spread of others, none a whole number of bars.
constexpr double kPauseLengths[] = {0.017, 1.283, 0.35, 2.9, 0.1, 0.77, 4.1, 0.05, 1.9, 0.6};

// SDL's file-writing driver, unless the environment chose already; returns the recording's
// path.
std::string UseDiskDriver(const std::string& stem) {
    setenv("SDL_AUDIODRIVER", "disk", 0);
    setenv("SDL_DISKAUDIOFILE", (stem + ".raw").c_str(), 0);
    setenv("SDL_DISKAUDIODELAY", "1", 0);
    return std::getenv("SDL_DISKAUDIOFILE");
}

// The song, a 16-bit file as the game's songs are; its length in frames, or -1 when it could
// not be written.
int64_t WriteClickSong(const std::string& path, const Options& opt) {
    synth::Audio song;
    song.channels = 1;
    song.samples = sync_measure::ClickSong(opt.tempo, opt.bars);
    std::string error;
    if (!synth::WriteWav(path, song, &error)) {
        std::fprintf(stderr, "sync_measure: %s\n", error.c_str());
        return -1;
    }
    return song.frames();
}

// The song streamed from `path` on a source of its own with the music clock, started on the
// grid as song selection does; null when it cannot be streamed.
MusicTiming* PlaySong(const std::string& path, double tempo) {
    ClipLoad load = AudioClip::Stream(path);
    if (!load.ok()) {
        std::fprintf(stderr, "sync_measure: %s\n", load.error.c_str());
        return nullptr;
    }
    GameObject* o = GameObject::Create("Song");
    auto* src = o->AddComponent<AudioSource>();
    src->playOnAwake = false;
    src->loop = true;
    src->clip = load.clip;
    auto* clock = o->AddComponent<MusicTiming>();
    clock->src = src;
    clock->tempo = float(tempo);
    clock->LoadTiming();
    src->PlayOnGrid(4 * 60.0 / tempo);
    return clock;
}

struct Pauses {
    int done = 0;
    int overLoop = 0;
    double seconds = 0;
};

// The run: play, and now and then pause for one of the lengths, starting between two clicks
// (so that the click is never cut); every third pause waits for the song's last bar, so that
// it stands over the loop point.
Pauses PlayWithPauses(Engine& engine, MusicTiming& clock, const Options& opt, int64_t songFrames) {
    AudioSource* src = clock.src.get();
    const double barFrames = 4 * 60.0 / opt.tempo * 48000;
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    auto frame = [&] {
        const auto now = Clock::now();
        engine.RunFrame(std::chrono::duration<double>(now - last).count());
        last = now;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    };
    const double beat = 60.0 / opt.tempo;
    auto betweenClicks = [&] {
        const double phase = std::fmod(double(clock.songTime), beat) / beat;
        return phase > 0.3 && phase < 0.6;
    };
    const double span = opt.seconds / (opt.pauses + 1);
    Pauses p;
    while (p.done < opt.pauses) {
        const bool atLoop = p.done % 3 == 2;
        const double due = span * (p.done + 1);
        while (clock.songTime < due ||
               (atLoop && src->timeSamples() < songFrames - int64_t(barFrames * 0.9)) ||
               !betweenClicks())
            frame();
        const double length = kPauseLengths[p.done % std::size(kPauseLengths)];
        const double from = clock.songTime;
        GameManager::isPaused = true;
        while (clock.songTime < from + length)
            frame();
        GameManager::isPaused = false;
        p.seconds += clock.songTime - from;
        p.overLoop += atLoop;
        ++p.done;
    }
    while (clock.songTime < opt.seconds)
        frame();
    return p;
}

// What the clock and the device said at the end of the run.
struct ClockReading {
    double secPerBeat = 0;
    double secPerBar = 0;
    int lastBar = 0;
    uint64_t underruns = 0;
    double latencyMs = 0;
    int64_t mixed = 0;
};

// Reads the clock and the device, then closes the device, so that SDL has written everything.
ClockReading StopDevice(AudioModule& audio, const MusicTiming& clock) {
    ClockReading r;
    r.secPerBeat = MusicTiming::SecPerBeat();
    r.secPerBar = MusicTiming::SecPerBar();
    r.lastBar = clock.lastBar;
    r.underruns = audio.underruns();
    r.latencyMs = audio.outputLatency() * 1000;
    audio.CloseDevice();
    r.mixed = int64_t(std::llround(AudioSettings::dspTime() * 48000));
    return r;
}

// The left channel of what SDL wrote, float stereo.
std::vector<float> ReadRecording(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    const int64_t written = int64_t(bytes.size() / (2 * sizeof(float)));
    std::vector<float> left(size_t(std::max<int64_t>(0, written)));
    for (int64_t i = 0; i < written; ++i)
        std::memcpy(&left[size_t(i)], bytes.data() + i * 2 * sizeof(float), sizeof(float));
    return left;
}

// Finds the clicks in the recording, compares them with the beat lines, prints the figures;
// true when they pass.
bool Judge(const std::vector<float>& left, const ClockReading& c, const Pauses& p) {
    // Before our first buffer SDL writes silence of its own for as long as the device is still
    // paused, whole buffers of it.
    const int64_t written = int64_t(left.size());
    const int64_t lead = written - c.mixed;
    const std::vector<sync_measure::Onset> onsets = sync_measure::FindOnsets(left, 0.70710678f);
    const sync_measure::Errors e = sync_measure::Compare(onsets, -lead, c.secPerBeat, 48000);
    // Clicks heard: every beat line the song played through, less the holds (at most a bar
    // per pause) and the first bar (the song starts part-way into it).
    const double played = double(c.mixed) / 48000 - p.seconds;
    const int atLeast = int((played - (p.done + 1) * c.secPerBar) / c.secPerBeat);

    fmt::print(
        "output            {:.1f} s ({} frames), {} pauses ({} over the loop point), "
        "{:.1f} s paused\n",
        double(c.mixed) / 48000, c.mixed, p.done, p.overLoop, p.seconds);
    fmt::print("clock             {:.6f} s a beat, bar {} at the end, latency {:.1f} ms\n",
               c.secPerBeat, c.lastBar, c.latencyMs);
    fmt::print("recording         {} frames, {} of them SDL's before ours\n", written, lead);
    fmt::print(
        "clicks            {} found (at least {} expected), {} on the wrong bar "
        "phase\n",
        e.count, atLeast, e.wrongBars);
    fmt::print("error             max {:.3f} ms, median {:.3f} ms\n", e.maxMs, e.medianMs);
    fmt::print("drift             first minute {:+.3f} ms, last minute {:+.3f} ms\n",
               e.firstMinuteMs, e.lastMinuteMs);
    fmt::print("underruns         {}\n", c.underruns);
    // Under-runs are shown but do not fail the run: the disk driver waits for a late buffer
    // (a busy machine), so they move nothing in the recording.
    const bool ok =
        lead >= 0 && lead % 512 == 0 && e.count >= atLeast && e.wrongBars == 0 && e.maxMs <= 1.0;
    fmt::print("{}\n", ok ? "PASS" : "FAIL");
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    if (!Parse(argc, argv, opt)) {
        std::fputs(
            "usage: sync_measure [--seconds S] [--pauses N] [--tempo BPM] [--bars B] [--keep]\n",
            stderr);
        return 2;
    }
    const std::string stem =
        (std::filesystem::temp_directory_path() / ("la_sync_" + std::to_string(::getpid())))
            .string();
    const std::string recording = UseDiskDriver(stem);
    Log::SetEcho(false, true);
    const std::string songPath = stem + ".wav";
    const int64_t songFrames = WriteClickSong(songPath, opt);
    if (songFrames < 0) return 1;

    int status = 0;
    {
        Engine engine;
        auto* audio = engine.AddModule<AudioModule>(AudioBackend::DEVICE);
        if (audio->backend() != AudioBackend::DEVICE) {
            std::fprintf(stderr, "sync_measure: SDL's disk audio driver could not be opened\n");
            std::filesystem::remove(songPath);
            return 77;
        }
        MusicTiming* clock = PlaySong(songPath, opt.tempo);
        if (!clock) return 1;
        const Pauses pauses = PlayWithPauses(engine, *clock, opt, songFrames);
        const ClockReading reading = StopDevice(*audio, *clock);
        status = Judge(ReadRecording(recording), reading, pauses) ? 0 : 1;
    }
    std::filesystem::remove(songPath);
    if (!opt.keep) std::filesystem::remove(recording);
    return status;
}
