#include "engine/audio/spectrum.h"

#include <kiss_fftr.h>

#include <array>
#include <cassert>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kWindowKinds = 6;
constexpr int kSizeCount = 8;  // 64 .. 8192 bins

int SizeIndex(int bins) {
    int index = 0;
    while ((Spectrum::kMinBins << index) < bins)
        ++index;
    return index;
}

struct Plan {
    kiss_fftr_cfg cfg = nullptr;
    std::vector<kiss_fft_scalar> input;
    std::vector<kiss_fft_cpx> output;
    std::array<std::vector<float>, kWindowKinds> windows;
    ~Plan() { kiss_fftr_free(cfg); }
};

// Made on first use of each size, then kept: the per-frame call allocates nothing.
Plan& PlanFor(int bins) {
    static std::array<std::unique_ptr<Plan>, kSizeCount> plans;
    std::unique_ptr<Plan>& p = plans[SizeIndex(bins)];
    if (!p) {
        p = std::make_unique<Plan>();
        p->cfg = kiss_fftr_alloc(2 * bins, 0, nullptr, nullptr);
        p->input.resize(2 * bins);
        p->output.resize(bins + 1);
    }
    return *p;
}

}  // namespace

namespace Spectrum {

bool IsValidBinCount(int bins) {
    return bins >= kMinBins && bins <= kMaxBins && (bins & (bins - 1)) == 0;
}

float WindowValue(FFTWindow window, int n, int length) {
    const double m = length;
    const double a = 2 * kPi * n / m;
    switch (window) {
        case FFTWindow::RECTANGULAR:
            return 1.0f;
        case FFTWindow::TRIANGLE:
            return static_cast<float>(1.0 - std::abs(2.0 * n - m) / m);
        case FFTWindow::HAMMING:
            return static_cast<float>(0.54 - 0.46 * std::cos(a));
        case FFTWindow::HANNING:
            return static_cast<float>(0.5 - 0.5 * std::cos(a));
        case FFTWindow::BLACKMAN:
            return static_cast<float>(0.42 - 0.5 * std::cos(a) + 0.08 * std::cos(2 * a));
        case FFTWindow::BLACKMAN_HARRIS:
            return static_cast<float>(0.35875 - 0.48829 * std::cos(a) + 0.14128 * std::cos(2 * a) -
                                      0.01168 * std::cos(3 * a));
    }
    return 1.0f;
}

void Compute(const float* samples, int bins, FFTWindow window, float* magnitudes) {
    assert(IsValidBinCount(bins));
    Plan& plan = PlanFor(bins);
    const int length = 2 * bins;
    std::vector<float>& w = plan.windows[static_cast<int>(window)];
    if (w.empty()) {
        w.resize(length);
        for (int n = 0; n < length; ++n)
            w[n] = WindowValue(window, n, length);
    }
    for (int n = 0; n < length; ++n)
        plan.input[n] = samples[n] * w[n];
    kiss_fftr(plan.cfg, plan.input.data(), plan.output.data());
    const float scale = 1.0f / static_cast<float>(length);
    for (int k = 0; k < bins; ++k) {
        const kiss_fft_cpx c = plan.output[k];
        magnitudes[k] = std::sqrt(c.r * c.r + c.i * c.i) * scale;
    }
}

}  // namespace Spectrum
