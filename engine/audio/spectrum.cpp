#include "engine/audio/spectrum.h"

#include <array>
#include <cassert>
#include <cmath>
#include <memory>
#include <vector>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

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

// The real transform of M = 2N samples as a complex one of N points (even samples real, odd
// imaginary), radix 2 in separate real and imaginary arrays so that the butterfly loops run
// over contiguous floats and the compiler widens them; then one pass splits the result into
// the real signal's bins.
struct Plan {
    int n = 0;                            // complex points = bins
    std::vector<int> reverse;             // bit-reversed index of each complex point
    std::vector<float> twRe, twIm;        // stage of half-size h: entries h .. 2h-1
    std::vector<float> splitRe, splitIm;  // e^(-2 pi i k / M), k < N
    std::vector<float> re, im;
    std::array<std::vector<float>, kWindowKinds> windows;
};

// Made on first use of each size, then kept: the per-frame call allocates nothing.
Plan& PlanFor(int bins) {
    static std::array<std::unique_ptr<Plan>, kSizeCount> plans;
    std::unique_ptr<Plan>& p = plans[SizeIndex(bins)];
    if (p) return *p;
    p = std::make_unique<Plan>();
    const int n = bins;
    p->n = n;
    int bits = 0;
    while ((1 << bits) < n)
        ++bits;
    p->reverse.resize(n);
    for (int i = 0; i < n; ++i) {
        int r = 0;
        for (int b = 0; b < bits; ++b)
            r |= ((i >> b) & 1) << (bits - 1 - b);
        p->reverse[i] = r;
    }
    p->twRe.resize(n);
    p->twIm.resize(n);
    for (int h = 1; h < n; h *= 2) {
        for (int k = 0; k < h; ++k) {
            const double a = -kPi * k / h;
            p->twRe[h + k] = static_cast<float>(std::cos(a));
            p->twIm[h + k] = static_cast<float>(std::sin(a));
        }
    }
    p->splitRe.resize(n);
    p->splitIm.resize(n);
    for (int k = 0; k < n; ++k) {
        const double a = -kPi * k / n;
        p->splitRe[k] = static_cast<float>(std::cos(a));
        p->splitIm[k] = static_cast<float>(std::sin(a));
    }
    p->re.resize(n);
    p->im.resize(n);
    return *p;
}

// One group of a stage: a += b w, b = a - b w over `h` points.
void Butterflies(float* __restrict ar, float* __restrict ai, float* __restrict br,
                 float* __restrict bi, const float* __restrict wr, const float* __restrict wi,
                 int h) {
    for (int k = 0; k < h; ++k) {
        const float tr = br[k] * wr[k] - bi[k] * wi[k];
        const float ti = br[k] * wi[k] + bi[k] * wr[k];
        br[k] = ar[k] - tr;
        bi[k] = ai[k] - ti;
        ar[k] = ar[k] + tr;
        ai[k] = ai[k] + ti;
    }
}

// v = sqrt(v) * scale for non-negative v; four at a time where the processor has it (the
// library square root keeps errno and so cannot be widened).
void SqrtScaled(float* v, int count, float scale) {
    int i = 0;
#if defined(__SSE__)
    const __m128 s = _mm_set1_ps(scale);
    for (; i + 4 <= count; i += 4)
        _mm_storeu_ps(v + i, _mm_mul_ps(_mm_sqrt_ps(_mm_loadu_ps(v + i)), s));
#endif
    for (; i < count; ++i)
        v[i] = std::sqrt(v[i]) * scale;
}

// In place, on input in bit-reversed order.
void Transform(Plan& p) {
    const int n = p.n;
    float* re = p.re.data();
    float* im = p.im.data();
    // The first two stages together: their twiddles are 1 and -i.
    for (int g = 0; g < n; g += 4) {
        const float r0 = re[g] + re[g + 1], i0 = im[g] + im[g + 1];
        const float r1 = re[g] - re[g + 1], i1 = im[g] - im[g + 1];
        const float r2 = re[g + 2] + re[g + 3], i2 = im[g + 2] + im[g + 3];
        const float r3 = re[g + 2] - re[g + 3], i3 = im[g + 2] - im[g + 3];
        re[g] = r0 + r2;
        im[g] = i0 + i2;
        re[g + 2] = r0 - r2;
        im[g + 2] = i0 - i2;
        // (r3 + i i3) * -i = i3 - i r3
        re[g + 1] = r1 + i3;
        im[g + 1] = i1 - r3;
        re[g + 3] = r1 - i3;
        im[g + 3] = i1 + r3;
    }
    for (int h = 4; h < n; h *= 2)
        for (int g = 0; g < n; g += 2 * h)
            Butterflies(re + g, im + g, re + g + h, im + g + h, p.twRe.data() + h,
                        p.twIm.data() + h, h);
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
    const int n = bins;
    const int length = 2 * n;
    std::vector<float>& w = plan.windows[static_cast<int>(window)];
    if (w.empty()) {
        w.resize(length);
        for (int i = 0; i < length; ++i)
            w[i] = WindowValue(window, i, length);
    }
    // Windowed, packed in pairs and put in bit-reversed order in one pass.
    for (int j = 0; j < n; ++j) {
        const int r = plan.reverse[j];
        plan.re[r] = samples[2 * j] * w[2 * j];
        plan.im[r] = samples[2 * j + 1] * w[2 * j + 1];
    }
    Transform(plan);
    // With Z the complex transform, E = (Z[k] + conj Z[N-k]) / 2 is the even samples' and
    // O = (Z[k] - conj Z[N-k]) / 2i the odd samples'; bin k is E + e^(-2 pi i k / M) O.
    const float* __restrict re = plan.re.data();
    const float* __restrict im = plan.im.data();
    const float* __restrict cr = plan.splitRe.data();
    const float* __restrict ci = plan.splitIm.data();
    float* __restrict power = magnitudes;
    power[0] = (re[0] + im[0]) * (re[0] + im[0]);
    for (int k = 1; k < n; ++k) {
        const float ar = re[k], ai = im[k];
        const float br = re[n - k], bi = -im[n - k];
        const float er = 0.5f * (ar + br), ei = 0.5f * (ai + bi);
        // (a - b) / 2i = (ai - bi) / 2 - i (ar - br) / 2
        const float odr = 0.5f * (ai - bi), odi = -0.5f * (ar - br);
        const float xr = er + odr * cr[k] - odi * ci[k];
        const float xi = ei + odr * ci[k] + odi * cr[k];
        power[k] = xr * xr + xi * xi;
    }
    SqrtScaled(magnitudes, n, 1.0f / static_cast<float>(length));
}

}  // namespace Spectrum
