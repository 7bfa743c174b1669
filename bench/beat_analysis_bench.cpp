// The beat analysis of a song: the goals are 0.25 s for a four-minute song on one core and a
// peak of 32 MB for a ten-minute one. The four-minute song is a drum track made here (44.1 kHz
// stereo), handed over in decoder-sized pieces; decoding is not in it. The ten-minute one is
// made piece by piece as it is pushed, so that only the analysis' own memory grows.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "game/music/beat_analysis.h"
#include "tests/game/music/drum_track.h"

namespace {

constexpr int kRate = 44100;
constexpr size_t kPieceFrames = 8192;

const std::vector<float>& FourMinutes() {
    static const std::vector<float> stereo = [] {
        DrumTrack d(kRate, 240);
        const double beat = 60.0 / 123;
        for (int b = 0; b * beat < 239; ++b) {
            d.Hit(b % 2 ? Drum::SNARE : Drum::KICK, b * beat, b % 4 == 0 ? 1.3f : 1.0f);
            d.Hit(Drum::HAT, (b + 0.5) * beat, 0.6f);
            if (b % 4 == 0) d.Hit(Drum::CHORD, b * beat, 0.5f);
        }
        std::vector<float> out;
        out.reserve(d.samples().size() * 2);
        for (float v : d.samples()) {
            out.push_back(v);
            out.push_back(v);
        }
        return out;
    }();
    return stereo;
}

void BM_BeatAnalysisFourMinutes(benchmark::State& state) {
    const std::vector<float>& song = FourMinutes();
    for (auto _ : state) {
        BeatAnalyser analyser(kRate, 2);
        for (size_t at = 0; at < song.size(); at += kPieceFrames * 2)
            analyser.Push({song.data() + at, std::min(song.size() - at, kPieceFrames * 2)});
        BeatAnalysis a = analyser.Finish();
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(BM_BeatAnalysisFourMinutes)->Unit(benchmark::kMillisecond);

// A kick and snare at 123 beats a minute with hats between, made a piece at a time.
class PieceMaker {
  public:
    void Fill(std::vector<float>& stereo) {
        const double beat = 60.0 / 123;
        for (size_t i = 0; i < stereo.size() / 2; ++i, ++frame_) {
            const double t = double(frame_) / kRate;
            const long b = long(t / beat);
            const double dt = t - double(b) * beat, off = dt - beat / 2;
            noise_ = noise_ * 1664525u + 1013904223u;
            const double n = double(noise_ >> 8) / double(1 << 24) - 0.5;
            double v = b % 2 == 0 ? std::exp(-30 * dt) * std::sin(2 * M_PI * 60 * dt)
                                  : 0.8 * n * std::exp(-40 * dt);
            if (off >= 0) v += 0.3 * n * std::exp(-80 * off);
            stereo[2 * i] = stereo[2 * i + 1] = float(0.5 * v);
        }
    }

  private:
    long long frame_ = 0;
    uint32_t noise_ = 1;
};

// Kilobytes of a line of /proc/self/status ("VmHWM:", "VmRSS:").
long StatusKb(const char* key) {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, key, std::strlen(key)) == 0) kb = std::atol(line + std::strlen(key));
    std::fclose(f);
    return kb;
}

// The analysis of a ten-minute song in a child process, whose peak resident memory starts
// at what it shares with the benchmark: the peak less the resident memory at the start is
// what the analysis took.
void BM_BeatAnalysisTenMinutesPeakMemory(benchmark::State& state) {
    double peakMb = 0;
    for (auto _ : state) {
        int fds[2];
        if (::pipe(fds) != 0) {
            state.SkipWithError("pipe");
            return;
        }
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(fds[0]);
            const long start = StatusKb("VmRSS:");
            std::vector<float> piece(kPieceFrames * 2);
            PieceMaker maker;
            BeatAnalyser analyser(kRate, 2);
            for (size_t frames = 0; frames < size_t(kRate) * 600; frames += kPieceFrames) {
                maker.Fill(piece);
                analyser.Push(piece);
            }
            BeatAnalysis a = analyser.Finish();
            const long grown = a.bpm > 0 ? StatusKb("VmHWM:") - start : -1;
            (void)!::write(fds[1], &grown, sizeof grown);
            ::_exit(0);
        }
        ::close(fds[1]);
        long grown = -1;
        (void)!::read(fds[0], &grown, sizeof grown);
        ::close(fds[0]);
        ::waitpid(child, nullptr, 0);
        if (grown < 0) {
            state.SkipWithError("the child found no beat or could not measure");
            return;
        }
        peakMb = double(grown) / 1024;
    }
    state.counters["peakMB"] = peakMb;
}
BENCHMARK(BM_BeatAnalysisTenMinutesPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
