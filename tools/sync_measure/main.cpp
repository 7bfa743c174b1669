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
    setenv("SDL_AUDIODRIVER", "disk", 0);
    setenv("SDL_DISKAUDIOFILE", (stem + ".raw").c_str(), 0);
    setenv("SDL_DISKAUDIODELAY", "1", 0);
    const std::string recording = std::getenv("SDL_DISKAUDIOFILE");
    Log::SetEcho(false, true);

    // The song, streamed from a 16-bit file as the game's songs are.
    const std::string songPath = stem + ".wav";
    synth::Audio song;
    song.channels = 1;
    song.samples = sync_measure::ClickSong(opt.tempo, opt.bars);
    std::string error;
    if (!synth::WriteWav(songPath, song, &error)) {
        std::fprintf(stderr, "sync_measure: %s\n", error.c_str());
        return 1;
    }
    const int64_t songFrames = song.frames();
    const double barFrames = 4 * 60.0 / opt.tempo * 48000;

    int status = 0;
    {
        Engine engine;
        auto* audio = engine.AddModule<AudioModule>(AudioBackend::DEVICE);
        if (audio->backend() != AudioBackend::DEVICE) {
            std::fprintf(stderr, "sync_measure: SDL's disk audio driver could not be opened\n");
            std::filesystem::remove(songPath);
            return 77;
        }
        ClipLoad load = AudioClip::Stream(songPath);
        if (!load.ok()) {
            std::fprintf(stderr, "sync_measure: %s\n", load.error.c_str());
            return 1;
        }
        GameObject* o = GameObject::Create("Song");
        auto* src = o->AddComponent<AudioSource>();
        src->playOnAwake = false;
        src->loop = true;
        src->clip = load.clip;
        auto* clock = o->AddComponent<MusicTiming>();
        clock->src = src;
        clock->tempo = float(opt.tempo);
        clock->LoadTiming();
        src->PlayOnGrid(4 * 60.0 / opt.tempo);  // as song selection does

        // The run: play, and now and then pause for one of the lengths, starting between two
        // clicks (so that the click is never cut); every third pause waits for the song's last
        // bar, so that it stands over the loop point.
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
            const double phase = std::fmod(double(clock->songTime), beat) / beat;
            return phase > 0.3 && phase < 0.6;
        };
        const double span = opt.seconds / (opt.pauses + 1);
        int pausesDone = 0, overLoop = 0;
        double pausedSeconds = 0;
        while (pausesDone < opt.pauses) {
            const bool atLoop = pausesDone % 3 == 2;
            const double due = span * (pausesDone + 1);
            while (clock->songTime < due ||
                   (atLoop && src->timeSamples() < songFrames - int64_t(barFrames * 0.9)) ||
                   !betweenClicks())
                frame();
            const double length = kPauseLengths[pausesDone % std::size(kPauseLengths)];
            const double from = clock->songTime;
            GameManager::isPaused = true;
            while (clock->songTime < from + length)
                frame();
            GameManager::isPaused = false;
            pausedSeconds += clock->songTime - from;
            overLoop += atLoop;
            ++pausesDone;
        }
        while (clock->songTime < opt.seconds)
            frame();
        const double secPerBeat = MusicTiming::SecPerBeat();
        const double secPerBar = MusicTiming::SecPerBar();
        const int lastBar = clock->lastBar;
        const uint64_t underruns = audio->underruns();
        const double latencyMs = audio->outputLatency() * 1000;
        audio->CloseDevice();
        const auto mixed = int64_t(std::llround(AudioSettings::dspTime() * 48000));

        // The file: what SDL wrote, float stereo; before our first buffer SDL writes silence
        // of its own for as long as the device is still paused, whole buffers of it.
        std::ifstream in(recording, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
        const int64_t written = int64_t(bytes.size() / (2 * sizeof(float)));
        const int64_t lead = written - mixed;
        std::vector<float> left(size_t(std::max<int64_t>(0, written)));
        for (int64_t i = 0; i < written; ++i)
            std::memcpy(&left[size_t(i)], bytes.data() + i * 2 * sizeof(float), sizeof(float));
        const std::vector<sync_measure::Onset> onsets = sync_measure::FindOnsets(left, 0.70710678f);
        const sync_measure::Errors e = sync_measure::Compare(onsets, -lead, secPerBeat, 48000);
        // Clicks heard: every beat line the song played through, less the holds (at most a
        // bar per pause) and the first bar (the song starts part-way into it).
        const double played = double(mixed) / 48000 - pausedSeconds;
        const int atLeast = int((played - (pausesDone + 1) * secPerBar) / secPerBeat);

        fmt::print(
            "output            {:.1f} s ({} frames), {} pauses ({} over the loop point), "
            "{:.1f} s paused\n",
            double(mixed) / 48000, mixed, pausesDone, overLoop, pausedSeconds);
        fmt::print("clock             {:.6f} s a beat, bar {} at the end, latency {:.1f} ms\n",
                   secPerBeat, lastBar, latencyMs);
        fmt::print("recording         {} frames, {} of them SDL's before ours\n", written, lead);
        fmt::print(
            "clicks            {} found (at least {} expected), {} on the wrong bar "
            "phase\n",
            e.count, atLeast, e.wrongBars);
        fmt::print("error             max {:.3f} ms, median {:.3f} ms\n", e.maxMs, e.medianMs);
        fmt::print("drift             first minute {:+.3f} ms, last minute {:+.3f} ms\n",
                   e.firstMinuteMs, e.lastMinuteMs);
        fmt::print("underruns         {}\n", underruns);
        // Under-runs are shown but do not fail the run: the disk driver waits for a late buffer
        // (a busy machine), so they move nothing in the recording.
        const bool ok = lead >= 0 && lead % 512 == 0 && e.count >= atLeast && e.wrongBars == 0 &&
                        e.maxMs <= 1.0;
        fmt::print("{}\n", ok ? "PASS" : "FAIL");
        status = ok ? 0 : 1;
    }
    std::filesystem::remove(songPath);
    if (!opt.keep) std::filesystem::remove(recording);
    return status;
}
