// The analyser's per-frame work (spectrum read plus bands) and the song synthesis.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/audio/audio_module.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/music/audio_analyzer.h"
#include "tools/synth/song.h"

namespace {

/// A playing source with a second of a chord behind it, and an analyser of `bins` bins.
struct AnalyzerScene {
    // The scene is fully warmed up when the constructor returns, so a benchmark that builds one
    // before its loop times none of this setup.
    explicit AnalyzerScene(int bins, AudioAnalyzer::BandCount bands) {
        Log::SetEcho(false, false);
        engine.AddModule<AudioModule>(AudioBackend::VIRTUAL);
        // Mono at 48 kHz, so 192,000 samples last four seconds. Each tone fits a whole number of
        // cycles into that (110 Hz makes 440), so the loop has no jump at its seam.
        std::vector<float> samples(48000 * 4);
        for (size_t i = 0; i < samples.size(); ++i) {
            float t = float(i) / 48000.0f;
            // The amplitudes add up to 0.6, so the sum stays within -1 to 1.
            samples[i] = 0.3f * std::sin(6.2831853f * 110.0f * t) +
                         0.2f * std::sin(6.2831853f * 1760.0f * t) +
                         0.1f * std::sin(6.2831853f * 7040.0f * t);
        }
        GameObject* o = GameObject::Create("Song");
        source = o->AddComponent<AudioSource>();
        source->clip = AudioClip::Create("chord", std::move(samples), 1, 48000);
        source->loop = true;
        source->Play();
        analyzer = o->AddComponent<AudioAnalyzer>();
        analyzer->audSrc = source;
        analyzer->numberOfSamples = bins;
        analyzer->bandCountNum = bands;
        analyzer->fftWindow = FFTWindow::BLACKMAN_HARRIS;
        analyzer->FetchBasicData();
        // Sixty frames of 1/60 s advance the engine by one second before anything is measured.
        for (int i = 0; i < 60; ++i)
            engine.RunFrame(1.0 / 60.0);
    }
    // Owns the world the two raw pointers below point into; they are not to be used once the scene
    // is gone.
    Engine engine;
    AudioSource* source = nullptr;
    AudioAnalyzer* analyzer = nullptr;
};

void BM_AnalyzerFrame(benchmark::State& state) {
    AnalyzerScene scene(int(state.range(0)), AudioAnalyzer::BandCount(state.range(1)));
    for (auto _ : state) {
        // No frame runs inside the loop, so engine time stands still between iterations.
        scene.analyzer->LoadSamples();
        scene.analyzer->FetchSampleCount();
        benchmark::DoNotOptimize(scene.analyzer->freqBands.data());
    }
    state.SetLabel("spectrum read plus bands");
}
// The second and third cases each change one argument of the first: the band count, then the bins.
BENCHMARK(BM_AnalyzerFrame)
    ->Args({1024, int(AudioAnalyzer::BandCount::Eight)})
    ->Args({1024, int(AudioAnalyzer::BandCount::Sixteen)})
    ->Args({512, int(AudioAnalyzer::BandCount::Eight)})
    ->Unit(benchmark::kMicrosecond);

void BM_AnalyzerBandsOnly(benchmark::State& state) {
    AnalyzerScene scene(1024, AudioAnalyzer::BandCount::Eight);
    // Read once, outside the timing; set against the 1024-bin, eight-band case above, the
    // difference is roughly the spectrum read.
    scene.analyzer->LoadSamples();
    for (auto _ : state) {
        scene.analyzer->FetchSampleCount();
        benchmark::DoNotOptimize(scene.analyzer->freqBands.data());
    }
}
BENCHMARK(BM_AnalyzerBandsOnly)->Unit(benchmark::kMicrosecond);

void BM_SynthesiseAllSongs(benchmark::State& state) {
    for (auto _ : state) {
        double seconds = 0;
        for (const synth::SongSpec& song : synth::Songs()) {
            synth::Audio audio = synth::RenderSong(song);
            // The cast keeps the fraction: 72,000 frames at a rate of 48,000 add 1.5 seconds.
            seconds += double(audio.frames()) / audio.rate;
        }
        state.counters["audio_s"] = seconds;
    }
    state.SetLabel("every song, as the build renders them");
}
// A fixed count stops the library from repeating the pass to fill its minimum time, so the figure
// comes from a single run.
BENCHMARK(BM_SynthesiseAllSongs)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
