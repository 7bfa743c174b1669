#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

// Small helpers shared by the audio tests: WAV bytes written here, and tone measures.

namespace audio_test {

constexpr double kPi = 3.14159265358979323846;

inline void Put16(std::string& s, uint32_t v) {
    s += static_cast<char>(v & 0xff);
    s += static_cast<char>((v >> 8) & 0xff);
}
inline void Put32(std::string& s, uint32_t v) {
    Put16(s, v & 0xffff);
    Put16(s, v >> 16);
}

/// A RIFF WAVE file of `samples` (interleaved, in [-1, 1]) encoded as `format` (1 PCM, 3 float,
/// 0xFFFE extensible PCM) with `bits` per sample.
inline std::string WavBytes(const std::vector<double>& samples, int channels, int rate, int bits,
                            int format = 1) {
    std::string data;
    for (double x : samples) {
        if (format == 3) {
            float f = static_cast<float>(x);
            uint32_t u;
            std::memcpy(&u, &f, 4);
            Put32(data, u);
        } else if (bits == 8) {
            data += static_cast<char>(static_cast<uint8_t>(std::lround(x * 127) + 128));
        } else {
            const double scale = std::ldexp(1.0, bits - 1) - 1;
            const auto v = static_cast<uint32_t>(static_cast<int32_t>(std::lround(x * scale)));
            for (int b = 0; b < bits / 8; ++b)
                data += static_cast<char>((v >> (8 * b)) & 0xff);
        }
    }
    std::string fmt;
    Put16(fmt, format);
    Put16(fmt, channels);
    Put32(fmt, rate);
    Put32(fmt, rate * channels * bits / 8);
    Put16(fmt, channels * bits / 8);
    Put16(fmt, bits);
    if (format == 0xFFFE) {
        Put16(fmt, 22);
        Put16(fmt, bits);
        Put32(fmt, channels == 1 ? 4 : 3);
        Put16(fmt, 1);  // sub-format: PCM, then the rest of the standard GUID
        fmt += std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    }
    std::string out = "RIFF";
    Put32(out, static_cast<uint32_t>(4 + 8 + fmt.size() + 8 + data.size()));
    out += "WAVEfmt ";
    Put32(out, static_cast<uint32_t>(fmt.size()));
    out += fmt;
    out += "data";
    Put32(out, static_cast<uint32_t>(data.size()));
    out += data;
    return out;
}

inline std::vector<double> Sine(double freq, int rate, int frames, double amp = 0.5,
                                int channels = 1) {
    std::vector<double> s;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            s.push_back(amp * std::sin(2 * kPi * freq * i / rate));
    return s;
}

/// The amplitude of the `freq` component of channel `channel` (Goertzel-style projection over
/// a whole number of frames).
inline double ToneAmplitude(const float* samples, int frames, int channels, int channel,
                            double freq, int rate) {
    double re = 0, im = 0;
    for (int i = 0; i < frames; ++i) {
        const double a = 2 * kPi * freq * i / rate;
        re += samples[i * channels + channel] * std::cos(a);
        im += samples[i * channels + channel] * std::sin(a);
    }
    return 2 * std::sqrt(re * re + im * im) / frames;
}

inline std::string DataFile(const std::string& name) {
    return (std::filesystem::path(__FILE__).parent_path() / "data" / name).string();
}

}  // namespace audio_test
