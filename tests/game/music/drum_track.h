/*
 * Hit renders a decaying sound sample by sample and adds it to a mono buffer of fixed length. The
 * noise comes from a seeded generator, so the same calls in the same order give identical samples.
 */
#pragma once

// Drum tracks made in code for the beat analysis tests: each hit a short synthesised sound
// at an exact time, so the tempo, the beats and the downbeats are known.

#include <cmath>
#include <cstdint>
#include <vector>

enum class Drum { KICK, SNARE, HAT, CLICK, CHORD };

class DrumTrack {
  public:
    DrumTrack(int rate, double seconds) : rate_(rate), samples_(size_t(rate * seconds), 0.0f) {}

    // Hits add up where they overlap. A sound lasts at most 0.3 s and is cut at the end of the
    // buffer; at must not be negative, because it becomes an unsigned index.
    void Hit(Drum drum, double at, float gain = 1.0f) {
        const size_t start = size_t(std::llround(at * rate_));
        const size_t length = size_t(rate_ * 0.3);
        double phase = 0;
        float last = 0;
        for (size_t i = 0; i < length && start + i < samples_.size(); ++i) {
            const double t = double(i) / rate_;
            float v = 0;
            switch (drum) {
                case Drum::KICK: {
                    // The pitch falls from 120 towards 50 Hz, so the phase is summed step by step;
                    // frequency times time would bend the pitch wrongly.
                    phase += 2 * kPi * (50 + 70 * std::exp(-t / 0.03)) / rate_;
                    v = float(std::sin(phase) * std::exp(-t / 0.12));
                    break;
                }
                case Drum::SNARE:
                    v = float((0.6 * Noise() + 0.4 * std::sin(2 * kPi * 190 * t)) *
                              std::exp(-t / 0.06));
                    break;
                case Drum::HAT: {
                    const float n = Noise();
                    // The difference between successive noise values favours high frequencies;
                    // halving it keeps it within -1 to 1.
                    v = float((n - last) * 0.5 * std::exp(-t / 0.02));
                    last = n;
                    break;
                }
                case Drum::CLICK:
                    v = t < 0.015 ? float(std::sin(2 * kPi * 1500 * t)) : 0.0f;
                    break;
                case Drum::CHORD:
                    v = float((std::sin(2 * kPi * 330 * t) + std::sin(2 * kPi * 415 * t) +
                               std::sin(2 * kPi * 494 * t)) /
                              3 * std::exp(-t / 0.15));
                    break;
            }
            samples_[start + i] += 0.4f * gain * v;
        }
    }

    const std::vector<float>& samples() const { return samples_; }
    int rate() const { return rate_; }

  private:
    static constexpr double kPi = 3.14159265358979323846;
    float Noise() {
        // Unsigned overflow wraps by definition. Read as signed and divided by 2^31, the state
        // gives -1 to 1.
        seed_ = seed_ * 1664525u + 1013904223u;
        return float(int32_t(seed_)) / 2147483648.0f;
    }

    int rate_;
    std::vector<float> samples_;
    uint32_t seed_ = 12345;
};
