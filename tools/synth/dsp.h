#pragma once

#include <cmath>
#include <cstdint>

/// Small building blocks of the synthesisers. Everything is deterministic: the noise comes
/// from our own generator, never from std:: distributions, so the same source gives the same
/// samples on every machine with IEEE floats.
namespace synth {

inline constexpr double TWO_PI = 6.28318530717958647692;

/// xorshift32 with a splitmix-style seed scramble; the zero state is avoided.
class Rng {
  public:
    explicit Rng(uint32_t seed) {
        uint32_t z = seed + 0x9E3779B9u;
        z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
        z = (z ^ (z >> 13)) * 0xC2B2AE35u;
        state_ = (z ^ (z >> 16)) | 1u;
    }
    uint32_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    /// Uniform in [0, n); 0 when n <= 0.
    int Below(int n) { return n <= 0 ? 0 : static_cast<int>(Next() % static_cast<uint32_t>(n)); }
    /// Uniform in [0, 1).
    float Unit() { return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f); }
    /// Uniform in [-1, 1).
    float Noise() { return Unit() * 2.0f - 1.0f; }

  private:
    uint32_t state_;
};

inline double MidiToHz(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

/// Correction for the step of a naive saw or pulse at phase `t` (0..1) moving `dt` per
/// sample; removes most of the aliasing of the hard edge.
inline double PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

/// Band-limited saw, pulse and sine from one running phase.
class Oscillator {
  public:
    void SetPhase(double p) { phase_ = p - std::floor(p); }
    double Saw(double hz, double rate) {
        double dt = hz / rate;
        double v = 2.0 * phase_ - 1.0 - PolyBlep(phase_, dt);
        Advance(dt);
        return v;
    }
    double Pulse(double hz, double rate, double duty) {
        double dt = hz / rate;
        double v = phase_ < duty ? 1.0 : -1.0;
        v += PolyBlep(phase_, dt);
        double shifted = phase_ - duty;
        if (shifted < 0) shifted += 1.0;
        v -= PolyBlep(shifted, dt);
        Advance(dt);
        return v;
    }
    double Sine(double hz, double rate) {
        double v = std::sin(TWO_PI * phase_);
        Advance(hz / rate);
        return v;
    }
    double Triangle(double hz, double rate) {
        double v = phase_ < 0.5 ? 4.0 * phase_ - 1.0 : 3.0 - 4.0 * phase_;
        Advance(hz / rate);
        return v;
    }

  private:
    void Advance(double dt) {
        phase_ += dt;
        if (phase_ >= 1.0) phase_ -= std::floor(phase_);
    }
    double phase_ = 0;
};

/// Second-order filter (the usual cookbook coefficients), direct form I.
class Biquad {
  public:
    enum class Kind { LOW_PASS, HIGH_PASS, BAND_PASS };
    Biquad() = default;
    Biquad(Kind kind, double hz, double q, double rate) { Set(kind, hz, q, rate); }
    void Set(Kind kind, double hz, double q, double rate) {
        double w = TWO_PI * hz / rate;
        double cw = std::cos(w), alpha = std::sin(w) / (2.0 * q);
        double a0 = 1.0 + alpha;
        switch (kind) {
            case Kind::LOW_PASS:
                b0_ = (1.0 - cw) / 2.0, b1_ = 1.0 - cw, b2_ = (1.0 - cw) / 2.0;
                break;
            case Kind::HIGH_PASS:
                b0_ = (1.0 + cw) / 2.0, b1_ = -(1.0 + cw), b2_ = (1.0 + cw) / 2.0;
                break;
            case Kind::BAND_PASS:
                b0_ = alpha, b1_ = 0.0, b2_ = -alpha;
                break;
        }
        a1_ = -2.0 * cw / a0, a2_ = (1.0 - alpha) / a0;
        b0_ /= a0, b1_ /= a0, b2_ /= a0;
    }
    double Process(double x) {
        double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_, x1_ = x, y2_ = y1_, y1_ = y;
        return y;
    }

  private:
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

/// State-variable low-pass whose cutoff may change every sample (bass and pad sweeps).
class SweepLowPass {
  public:
    double Process(double x, double hz, double rate, double resonance = 0.2) {
        // The coefficient costs a sine; sweeps move slowly enough to refresh it only when
        // the cutoff has moved by more than half a percent.
        if (std::fabs(hz - hz_) > 0.005 * hz_) {
            hz_ = hz;
            f_ = 2.0 * std::sin(TWO_PI * 0.5 * std::fmin(hz, rate * 0.2) / rate);
        }
        double damp = 2.0 * (1.0 - resonance);
        low_ += f_ * band_;
        double high = x - low_ - damp * band_;
        band_ += f_ * high;
        return low_;
    }

  private:
    double low_ = 0, band_ = 0;
    double hz_ = -1, f_ = 0;
};

/// Gains of a constant-power pan, -1 left to +1 right.
struct Pan {
    float left, right;
    explicit Pan(float pan) {
        double a = (pan + 1.0) * TWO_PI / 8.0;
        left = static_cast<float>(std::cos(a) * std::sqrt(2.0));
        right = static_cast<float>(std::sin(a) * std::sqrt(2.0));
    }
};

}  // namespace synth
