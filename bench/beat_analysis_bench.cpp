// The beat analysis of a four-minute song: the goal is 0.25 s on one core. The song is a drum
// track made here (44.1 kHz stereo), handed over in decoder-sized pieces; decoding is not in it.
#include <benchmark/benchmark.h>

#include <vector>

#include "game/music/beat_analysis.h"
#include "tests/game/music/drum_track.h"

namespace {

const std::vector<float>& FourMinutes() {
    static const std::vector<float> stereo = [] {
        DrumTrack d(44100, 240);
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
        BeatAnalyser analyser(44100, 2);
        for (size_t at = 0; at < song.size(); at += 8192 * 2)
            analyser.Push({song.data() + at, std::min(song.size() - at, size_t(8192 * 2))});
        BeatAnalysis a = analyser.Finish();
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(BM_BeatAnalysisFourMinutes)->Unit(benchmark::kMillisecond);

}  // namespace
