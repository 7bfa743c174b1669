/*
 * Checks the spectrum an audio source reports against a direct evaluation of the windowed Fourier
 * transform. MakeSignal fills a clip, the source plays it for a few frames, and DirectSpectrum
 * works out the expected bins from the samples GetOutputData returns, so a transform error is told
 * apart from a mixing error. Two further tests pin absolute levels to known sine amplitudes and
 * cover the calls that must read as zeros.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/spectrum.h"
#include "tests/engine/audio/audio_fixture.h"

using namespace audio_test;

namespace {

// The windows as cosine sums a0 - a1 cos(x) + a2 cos(2x) - a3 cos(3x), x = 2 pi n / M; the
// triangle apart.
struct Window {
    FFTWindow kind;
    const char* name;
    double a0, a1, a2, a3;
    // Dividing by m, not m - 1, gives the periodic form: the triangle is 0 at n = 0, 1 at n = m /
    // 2, and would reach 0 again at n = m, one past the last sample.
    double Value(int n, int m) const {
        if (kind == FFTWindow::TRIANGLE) return 1.0 - std::abs(2.0 * n - m) / m;
        const double x = 2 * kPi * n / m;
        return a0 - a1 * std::cos(x) + a2 * std::cos(2 * x) - a3 * std::cos(3 * x);
    }
};
const Window kWindows[] = {
    {FFTWindow::RECTANGULAR, "rectangular", 1, 0, 0, 0},
    {FFTWindow::TRIANGLE, "triangle", 0, 0, 0, 0},
    {FFTWindow::HAMMING, "hamming", 0.54, 0.46, 0, 0},
    {FFTWindow::HANNING, "hanning", 0.5, 0.5, 0, 0},
    {FFTWindow::BLACKMAN, "blackman", 0.42, 0.5, 0.08, 0},
    {FFTWindow::BLACKMAN_HARRIS, "blackman_harris", 0.35875, 0.48829, 0.14128, 0.01168},
};

// CaseName indexes its name table by these values, so both orders must match.
enum class Signal { BIN_SINE, OFF_BIN_TONES, NOISE };

std::vector<float> MakeSignal(Signal s, int frames) {
    std::vector<float> out(frames);
    uint32_t state = 12345;
    for (int i = 0; i < frames; ++i) {
        const double t = i / 48000.0;
        switch (s) {
            case Signal::BIN_SINE:  // 1500 Hz: a bin centre for every size used here
                // Bins are 48000 / (2 * bins) Hz wide, which puts the tone on bin 4 of 64, 16 of
                // 256 and 64 of 1024.
                out[i] = static_cast<float>(0.9 * std::sin(2 * kPi * 1500 * t));
                break;
            case Signal::OFF_BIN_TONES:
                out[i] = static_cast<float>(0.5 * std::sin(2 * kPi * 1234.5 * t + 0.3) +
                                            0.25 * std::cos(2 * kPi * 7777.7 * t) + 0.05);
                break;
            case Signal::NOISE:
                // Unsigned wrap-around serves as the generator's modulus, and the fixed seed
                // repeats the same noise every run. The top 24 bits fit a float exactly and map to
                // -1 up to just below 1.
                state = state * 1664525u + 1013904223u;
                out[i] = static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
                break;
        }
    }
    return out;
}

/// |sum_n w[n] x[n] e^(-2 pi i k n / M)| / M, straight from the definition.
std::vector<double> DirectSpectrum(const std::vector<float>& x, const Window& w, int bins) {
    const int m = 2 * bins;
    std::vector<double> out(bins);
    std::vector<double> wx(m);
    for (int n = 0; n < m; ++n)
        wx[n] = w.Value(n, m) * x[n];
    for (int k = 0; k < bins; ++k) {
        double re = 0, im = 0;
        for (int n = 0; n < m; ++n) {
            // Taking k * n modulo m first keeps the angle below one full turn, so cos and sin stay
            // accurate for high bins: with m = 128, k = 63 and n = 127, the product 8001 becomes
            // 65.
            const double a = 2 * kPi * static_cast<double>((static_cast<int64_t>(k) * n) % m) / m;
            re += wx[n] * std::cos(a);
            im -= wx[n] * std::sin(a);
        }
        out[k] = std::sqrt(re * re + im * im) / m;
    }
    return out;
}

struct Case {
    Window window;
    Signal signal;
    int bins;
};

// GoogleTest needs unique names made of letters, digits and underscores, such as
// hanning_noise_256.
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    const char* signals[] = {"bin_sine", "off_bin_tones", "noise"};
    return std::string(info.param.window.name) + "_" +
           signals[static_cast<int>(info.param.signal)] + "_" + std::to_string(info.param.bins);
}

std::vector<Case> AllCases() {
    std::vector<Case> cases;
    for (int bins : {64, 256, 1024})
        for (const Window& w : kWindows)
            for (Signal s : {Signal::BIN_SINE, Signal::OFF_BIN_TONES, Signal::NOISE})
                cases.push_back({w, s, bins});
    return cases;
}

class SpectrumVsDft : public AudioTest, public ::testing::WithParamInterface<Case> {};

// The source's spectrum is the windowed DFT of its most recent 2N output samples, and those are
// the clip's samples (times the volume) just before the play position.
TEST_P(SpectrumVsDft, MatchesTheDefinition) {
    const Case& c = GetParam();
    const std::vector<float> signal = MakeSignal(c.signal, 8000);
    AudioSource* s = NewSource(AudioClip::Create("signal", signal, 1, 48000));
    s->volume = 0.8f;
    s->panStereo = 0.7f;  // the recorded signal is taken before the pan
    s->Play();
    Frames(3);

    const int m = 2 * c.bins;
    // At 2400 frames played, even the longest read, 2048 samples, starts at clip frame 352, so the
    // index into signal below never goes negative.
    const int end = s->timeSamples();
    ASSERT_EQ(end, 3 * kFrame);
    std::vector<float> recent(m);
    s->GetOutputData(recent, 0);
    for (int n = 0; n < m; ++n)
        ASSERT_FLOAT_EQ(recent[n], signal[end - m + n] * 0.8f) << n;

    std::vector<float> spectrum(c.bins);
    s->GetSpectrumData(spectrum, 0, c.window.kind);
    const std::vector<double> expected = DirectSpectrum(recent, c.window, c.bins);
    // The tolerance follows the largest bin because float rounding from strong bins spreads into
    // weak ones, which could not meet a limit relative to their own size.
    const double peak = *std::max_element(expected.begin(), expected.end());
    for (int k = 0; k < c.bins; ++k)
        ASSERT_NEAR(spectrum[k], expected[k], 2e-5 * peak + 1e-7) << "bin " << k;
}

INSTANTIATE_TEST_SUITE_P(Spectrum, SpectrumVsDft, ::testing::ValuesIn(AllCases()), CaseName);

// A sine of amplitude A centred on a bin reads A / 2 times the window's mean, as the other half
// lies at the negative frequency: 0.6 gives 0.3 for the rectangle and 0.15 for Hanning.
TEST_F(AudioTest, SpectrumScalingIsHalfTheCoherentGain) {
    // 3000 Hz is bin 128 of 1024 (23.4375 Hz per bin); amplitude 0.6.
    std::vector<float> tone(20000);
    for (int i = 0; i < 20000; ++i)
        tone[i] = static_cast<float>(0.6 * std::sin(2 * kPi * 3000 * i / 48000.0));
    AudioSource* s = NewSource(AudioClip::Create("tone", tone, 1, 48000));
    s->Play();
    Frames(3);
    struct Gain {
        FFTWindow window;
        float coherent;
    };
    for (Gain g : {Gain{FFTWindow::RECTANGULAR, 1}, Gain{FFTWindow::TRIANGLE, 0.5f},
                   Gain{FFTWindow::HAMMING, 0.54f}, Gain{FFTWindow::HANNING, 0.5f},
                   Gain{FFTWindow::BLACKMAN, 0.42f}, Gain{FFTWindow::BLACKMAN_HARRIS, 0.35875f}}) {
        std::vector<float> spectrum(1024);
        s->GetSpectrumData(spectrum, 0, g.window);
        EXPECT_NEAR(spectrum[128], 0.3f * g.coherent, 1e-4f);
        EXPECT_EQ(std::max_element(spectrum.begin(), spectrum.end()) - spectrum.begin(), 128);
    }

    // The largest size: 8192 bins of 2.93 Hz from the last 16384 samples.
    Frames(18);
    // By now 21 engine frames have played 16800 samples, enough for the 16384 read and still short
    // of the clip's 20000.
    std::vector<float> wide(8192);
    s->GetSpectrumData(wide, 0, FFTWindow::HANNING);
    EXPECT_EQ(std::max_element(wide.begin(), wide.end()) - wide.begin(), 1024);
    EXPECT_NEAR(wide[1024], 0.15f, 1e-4f);
}

TEST_F(AudioTest, SpectrumOfPausedStoppedOrBadCallsReadsZero) {
    AudioSource* s =
        NewSource(AudioClip::Create("noise", MakeSignal(Signal::NOISE, 48000), 1, 48000));
    s->Play();
    Frames(3);
    std::vector<float> spectrum(256);
    auto allZero = [&] {
        return std::all_of(spectrum.begin(), spectrum.end(), [](float x) { return x == 0; });
    };
    s->GetSpectrumData(spectrum, 0, FFTWindow::BLACKMAN);
    EXPECT_FALSE(allZero());

    s->Pause();
    s->GetSpectrumData(spectrum, 0, FFTWindow::BLACKMAN);
    EXPECT_TRUE(allZero());
    s->UnPause();
    Frames(1);
    s->GetSpectrumData(spectrum, 0, FFTWindow::BLACKMAN);
    EXPECT_FALSE(allZero());
    s->Stop();
    s->GetSpectrumData(spectrum, 0, FFTWindow::BLACKMAN);
    EXPECT_TRUE(allZero());
    s->Play();
    Frames(1);

    // Bad sizes and channels: zeros and a single log line per source, however often asked.
    for (int bins : {32, 100, 16384, 1000}) {
        // Starts as ones so that zeros can only come from the call. The sizes are too small, not a
        // power of two (100 and 1000), or above 8192.
        std::vector<float> bad(bins, 1.0f);
        s->GetSpectrumData(bad, 0, FFTWindow::HAMMING);
        EXPECT_TRUE(std::all_of(bad.begin(), bad.end(), [](float x) { return x == 0; })) << bins;
    }
    s->GetSpectrumData(spectrum, 1, FFTWindow::HAMMING);
    EXPECT_TRUE(allZero());
    // Five bad calls were made on this source and the one line logged is about the first, so 32
    // must stay first in the loop.
    EXPECT_EQ(Log::ErrorCount(), 1);
    EXPECT_TRUE(Log::Contains("32 bins"));
}

}  // namespace
