#include "tools/synth/sfx.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "tools/synth/dsp.h"
#include "tools/synth/song.h"

namespace synth {
namespace {

constexpr double RATE = SAMPLE_RATE;

/// Renders `seconds` of mono sound from a function of (sample index, time), normalised to a
/// peak of `peak` and faded out over the last 5 ms so that it never ends on a click.
Audio Render(double seconds, float peak, const std::function<double(int64_t, double)>& f) {
    Audio a;
    a.channels = 1;
    a.rate = SAMPLE_RATE;
    const int64_t n = int64_t(seconds * RATE);
    a.samples.resize(size_t(n));
    float top = 0;
    for (int64_t i = 0; i < n; ++i) {
        a.samples[size_t(i)] = static_cast<float>(f(i, i / RATE));
        top = std::max(top, std::fabs(a.samples[size_t(i)]));
    }
    const int64_t fade = std::min<int64_t>(n, int64_t(RATE * 0.005));
    for (int64_t i = 0; i < fade; ++i)
        a.samples[size_t(n - 1 - i)] *= float(i) / float(fade);
    if (top > 0)
        for (float& v : a.samples)
            v *= peak / top;
    return a;
}

/// A bell-like tone starting at `start` seconds: sine plus a quieter octave, struck decay.
double Bell(double t, double start, double midi, double decay) {
    if (t < start) return 0;
    double u = t - start, hz = MidiToHz(midi);
    double env = std::min(1.0, u / 0.003) * std::exp(-u / decay);
    return env * (std::sin(TWO_PI * hz * u) + 0.3 * std::sin(TWO_PI * 2.0 * hz * u));
}

Audio Accept() {
    // Two rising notes a fifth apart: a friendly "yes".
    return Render(0.45, 0.7f, [](int64_t, double t) {
        return Bell(t, 0.0, 76, 0.12) + Bell(t, 0.08, 83, 0.18);
    });
}

Audio Action() {
    // A hit that shatters: a low thump under a burst of noise whose band sweeps down.
    Rng rng(0xAC7105u);
    Biquad band;
    Oscillator thump;
    return Render(0.35, 0.8f, [=](int64_t i, double t) mutable {
        if (i % 64 == 0)
            band.Set(Biquad::Kind::BAND_PASS, 500.0 + 5000.0 * std::exp(-t / 0.06), 1.2, RATE);
        double noise = band.Process(rng.Noise()) * std::exp(-t / 0.09) * 2.0;
        double low = thump.Sine(70.0 + 90.0 * std::exp(-t / 0.02), RATE) * std::exp(-t / 0.07);
        return noise + 0.8 * low;
    });
}

Audio Side() {
    // A soft upward blip for the rising letters.
    Oscillator osc;
    return Render(0.14, 0.6f, [=](int64_t, double t) mutable {
        double hz = 520.0 + 900.0 * std::min(1.0, t / 0.06);
        return osc.Sine(hz, RATE) * std::min(1.0, t / 0.004) * std::exp(-t / 0.045);
    });
}

Audio Opaling() {
    // Coins: a quick glittering arpeggio up a major chord with a shimmer on top.
    Rng rng(0x0BA11u);
    Biquad air(Biquad::Kind::HIGH_PASS, 8000, 0.7, RATE);
    return Render(0.7, 0.7f, [=](int64_t, double t) mutable {
        double v = Bell(t, 0.00, 84, 0.10) + Bell(t, 0.06, 88, 0.10) + Bell(t, 0.12, 91, 0.12) +
                   Bell(t, 0.18, 96, 0.25);
        return v + air.Process(rng.Noise()) * 0.25 * std::exp(-t / 0.2);
    });
}

Audio Click() {
    // A short tick for buttons.
    Rng rng(0xC11Cu);
    return Render(0.04, 0.5f, [=](int64_t, double t) mutable {
        double tick = t < 0.002 ? rng.Noise() * (1.0 - t / 0.002) : 0.0;
        return tick + 0.6 * std::sin(TWO_PI * 2200.0 * t) * std::exp(-t / 0.008);
    });
}

}  // namespace

std::vector<SoundEffect> RenderSoundEffects() {
    std::vector<SoundEffect> out;
    out.push_back({"Accept", Accept()});
    out.push_back({"Action", Action()});
    out.push_back({"Side", Side()});
    out.push_back({"opaling", Opaling()});
    out.push_back({"Click", Click()});
    return out;
}

}  // namespace synth
