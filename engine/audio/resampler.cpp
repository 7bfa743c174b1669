#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/audio/clip_decoders.h"

namespace {

// Taps on each side of the output position, at the filter's cutoff; more when downsampling,
// where the kernel stretches over more input samples.
constexpr int kHalfTaps = 16;
// Rate pairs whose exact phase count is larger than this use this many quantised phases.
constexpr int64_t kMaxPhases = 4096;

constexpr double kPi = 3.14159265358979323846;

double Sinc(double x) {
    if (std::abs(x) < 1e-12) return 1.0;
    return std::sin(kPi * x) / (kPi * x);
}

}  // namespace

ResampleKernel::ResampleKernel(int fromRate, int toRate) {
    const int64_t g = std::gcd(fromRate, toRate);
    up = toRate / g;
    down = fromRate / g;
    // Cut off at the lower Nyquist frequency, as a fraction of the input's.
    const double cutoff = std::min(1.0, static_cast<double>(toRate) / fromRate);
    reach = static_cast<int>(std::ceil(kHalfTaps / cutoff));
    taps = 2 * reach;
    phases = std::min(up, kMaxPhases);

    // One normalised kernel per phase: its weights always add up to exactly 1, so a constant
    // signal stays constant.
    table.resize(static_cast<size_t>(phases * taps));
    for (int64_t p = 0; p < phases; ++p) {
        const double frac = static_cast<double>(p) / phases;
        double sum = 0;
        float* w = &table[static_cast<size_t>(p * taps)];
        for (int k = 0; k < taps; ++k) {
            const double t = (k - reach + 1) - frac;  // input offset from the output position
            const double x = t / reach;
            const double blackman = 0.42 + 0.5 * std::cos(kPi * x) + 0.08 * std::cos(2 * kPi * x);
            const double v = std::abs(x) >= 1 ? 0.0 : cutoff * Sinc(cutoff * t) * blackman;
            w[k] = static_cast<float>(v);
            sum += v;
        }
        if (sum != 0)
            for (int k = 0; k < taps; ++k)
                w[k] = static_cast<float>(w[k] / sum);
    }
}

ResampleKernel::Tap ResampleKernel::At(int64_t j) const {
    const int64_t num = j * down;
    const int64_t base = num / up;
    const int64_t rem = num % up;
    const int64_t phase = phases == up ? rem : (rem * phases + up / 2) / up;
    // A phase rounded up to a whole step belongs to the next input sample.
    const int64_t first = base + (phase == phases ? 1 : 0) - reach + 1;
    return {first, &table[static_cast<size_t>((phase % phases) * taps)]};
}

Samples Resample(std::span<const float> in, int channels, int fromRate, int toRate) {
    if (fromRate == toRate || in.empty() || channels < 1) return Samples(in.begin(), in.end());
    const ResampleKernel kernel(fromRate, toRate);
    const int64_t inFrames = static_cast<int64_t>(in.size()) / channels;
    const int64_t outFrames = (inFrames * toRate + fromRate / 2) / fromRate;
    Samples out(static_cast<size_t>(outFrames * channels));
    for (int64_t j = 0; j < outFrames; ++j) {
        const auto [first, w] = kernel.At(j);
        const int k0 = static_cast<int>(std::max<int64_t>(0, -first));
        const int k1 = static_cast<int>(std::min<int64_t>(kernel.taps, inFrames - first));
        for (int c = 0; c < channels; ++c) {
            float acc = 0;
            for (int k = k0; k < k1; ++k)
                acc += w[k] * in[static_cast<size_t>((first + k) * channels + c)];
            out[static_cast<size_t>(j * channels + c)] = acc;
        }
    }
    return out;
}
