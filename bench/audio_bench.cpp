// Audio costs: mixing many voices (budget: 10 ms of audio in at most 0.2 ms, 2 % of real time),
// open sources that play nothing (budget: nothing), a streamed song, and one spectrum read
// (budget: window + FFT + magnitudes for 1024 bins in at most 10 us).
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_module.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/clip_decoders.h"
#include "engine/audio/mixer.h"
#include "engine/audio/spectrum.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

AudioClip Tone(double freq, int channels, int seconds) {
    std::vector<float> s(static_cast<size_t>(48000 * seconds * channels));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<float>(0.1 * std::sin(2 * kPi * freq * (i / channels) / 48000.0));
    return AudioClip::Create("tone", std::move(s), channels, 48000);
}

// 16 playing voices on 8 sources (a main clip and a one-shot each), half mono and half stereo,
// with volume and pan set, beside `range(0)` open sources that play nothing (idle sources cost
// nothing); one iteration mixes 10 ms (480 frames).
void BM_Mix16Voices10ms(benchmark::State& state) {
    Log::SetEcho(false, false);
    Mixer mixer;
    mixer.SetSingleThreaded(true);
    std::vector<AudioClip> clips;
    for (int i = 0; i < 8; ++i) {
        clips.push_back(Tone(220 + 110 * i, 1 + i % 2, 4));
        const int s = mixer.OpenSource();
        mixer.SetParams(s, 0.8f, -0.5f + i * 0.125f, false, true);
        mixer.Play(s, clips.back(), true, 1);
        mixer.Play(s, clips.back(), false, 0.5f);
    }
    for (int i = 0; i < state.range(0); ++i)
        mixer.OpenSource();
    std::vector<float> out(2 * 480);
    for (auto _ : state) {
        mixer.Mix(out.data(), 480);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.counters["busyVoices"] = mixer.busyVoices();
    state.SetItemsProcessed(state.iterations() * 480);
}
BENCHMARK(BM_Mix16Voices10ms)->ArgName("idleSources")->Arg(0)->Arg(64)->Arg(240);

// One streamed stereo song: 10 ms mixed from its stream, and the stream read ahead again (the
// stream thread's share) once every 100 ms.
void BM_MixStreamedSong10ms(benchmark::State& state) {
    Log::SetEcho(false, false);
    const std::string path =
        (std::filesystem::temp_directory_path() / "la_bench_song.wav").string();
    {
        const int frames = 10 * 48000;
        std::string data;
        for (int i = 0; i < 2 * frames; ++i) {
            const auto v = static_cast<int16_t>(8000 * std::sin(i * 0.01));
            data += static_cast<char>(v & 0xff);
            data += static_cast<char>((v >> 8) & 0xff);
        }
        auto le = [](uint32_t v, int bytes) {
            std::string s;
            for (int b = 0; b < bytes; ++b)
                s += static_cast<char>((v >> (8 * b)) & 0xff);
            return s;
        };
        std::ofstream(path, std::ios::binary)
            << "RIFF" << le(uint32_t(36 + data.size()), 4) << "WAVEfmt " << le(16, 4) << le(1, 2)
            << le(2, 2) << le(48000, 4) << le(48000 * 4, 4) << le(4, 2) << le(16, 2) << "data"
            << le(uint32_t(data.size()), 4) << data;
    }
    ClipLoad song = AudioClip::Stream(path);
    Mixer mixer;
    mixer.SetSingleThreaded(true);
    const int s = mixer.OpenSource();
    mixer.SetParams(s, 0.8f, 0.2f, false, true);
    mixer.Play(s, song.clip, true, 1);
    std::vector<float> out(2 * 480);
    int n = 0;
    for (auto _ : state) {
        if (++n % 10 == 0) mixer.FillStreams();
        mixer.Mix(out.data(), 480);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.counters["starved"] = static_cast<double>(mixer.starvedFrames());
    std::filesystem::remove(path);
}
BENCHMARK(BM_MixStreamedSong10ms);

// Window, real FFT and magnitudes, for each window kind.
void BM_Spectrum(benchmark::State& state) {
    const int bins = static_cast<int>(state.range(0));
    const auto window = static_cast<FFTWindow>(state.range(1));
    std::vector<float> samples(2 * bins);
    for (int i = 0; i < 2 * bins; ++i)
        samples[i] = static_cast<float>(std::sin(i * 0.1) + 0.3 * std::sin(i * 1.7));
    std::vector<float> magnitudes(bins);
    Spectrum::Compute(samples.data(), bins, window, magnitudes.data());  // plans made once
    for (auto _ : state) {
        Spectrum::Compute(samples.data(), bins, window, magnitudes.data());
        benchmark::DoNotOptimize(magnitudes.data());
    }
}
BENCHMARK(BM_Spectrum)
    ->ArgsProduct({{1024}, {0, 1, 2, 3, 4, 5}})
    ->Args({512, 5})
    ->Args({8192, 5})
    ->Unit(benchmark::kMicrosecond);

// The whole per-frame call a spectrum analyser makes: reading the source's recent output too.
void BM_SourceGetSpectrumData1024(benchmark::State& state) {
    Log::SetEcho(false, false);
    Engine engine;
    engine.AddModule<AudioModule>(AudioBackend::VIRTUAL);
    auto* source = GameObject::Create("song")->AddComponent<AudioSource>();
    source->clip = Tone(440, 2, 4);
    source->loop = true;
    source->Play();
    for (int i = 0; i < 4; ++i)
        engine.RunFrame(1.0 / 60.0);
    std::vector<float> spectrum(1024);
    for (auto _ : state) {
        source->GetSpectrumData(spectrum, 0, FFTWindow::BLACKMAN_HARRIS);
        benchmark::DoNotOptimize(spectrum.data());
    }
}
BENCHMARK(BM_SourceGetSpectrumData1024)->Unit(benchmark::kMicrosecond);

// Converting one second of 44.1 kHz stereo to 48 kHz, as loading such a file does.
void BM_Resample44kTo48kOneSecondStereo(benchmark::State& state) {
    std::vector<float> in(2 * 44100);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = static_cast<float>(std::sin(i * 0.01));
    for (auto _ : state) {
        Samples out = Resample(in, 2, 44100, 48000);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_Resample44kTo48kOneSecondStereo)->Unit(benchmark::kMillisecond);

}  // namespace
