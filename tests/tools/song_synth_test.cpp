#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tools/synth/song.h"
#include "tools/synth/wav.h"

namespace {

using synth::Audio;
using synth::SongSpec;

std::string ReadSource(const std::string& relative) {
    std::ifstream in(std::string(LA_SOURCE_ROOT) + "/" + relative, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

/// Magnitude sums below `lowHz` and above `highHz` of the 2048 samples (left channel,
/// Hann window) centred on `centre`.
struct Bands {
    double low = 0, high = 0;
};
Bands BandsAround(const Audio& a, int64_t centre, double lowHz = 150, double highHz = 7000) {
    constexpr int N = 2048;
    std::vector<std::complex<double>> x(N);
    for (int i = 0; i < N; ++i) {
        int64_t k = centre - N / 2 + i;
        double v = (k >= 0 && k < a.frames()) ? a.samples[size_t(k) * 2] : 0.0;
        x[size_t(i)] = v * (0.5 - 0.5 * std::cos(2 * M_PI * i / (N - 1)));
    }
    for (size_t i = 1, j = 0; i < N; ++i) {  // in-place radix-2 transform
        size_t bit = N >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j) std::swap(x[i], x[j]);
    }
    for (size_t len = 2; len <= N; len <<= 1) {
        std::complex<double> step = std::polar(1.0, -2 * M_PI / double(len));
        for (size_t i = 0; i < N; i += len) {
            std::complex<double> w = 1;
            for (size_t j = 0; j < len / 2; ++j, w *= step) {
                auto u = x[i + j], v = x[i + j + len / 2] * w;
                x[i + j] = u + v, x[i + j + len / 2] = u - v;
            }
        }
    }
    Bands b;
    for (int i = 1; i < N / 2; ++i) {
        double hz = i * double(a.rate) / N;
        if (hz < lowHz) b.low += std::abs(x[size_t(i)]);
        if (hz > highHz) b.high += std::abs(x[size_t(i)]);
    }
    return b;
}

TEST(SongSynth, SongsHaveDistinctTempiInRangeOnAWholeSampleGrid) {
    std::set<int> tempi;
    ASSERT_GE(synth::Songs().size(), 3u);
    for (const SongSpec& s : synth::Songs()) {
        SCOPED_TRACE(s.id);
        EXPECT_GE(s.tempo, 90);
        EXPECT_LE(s.tempo, 150);
        EXPECT_TRUE(s.HasExactGrid());
        EXPECT_EQ(s.samplesPerBar() * s.tempo, int64_t(synth::SAMPLE_RATE) * 240);
        EXPECT_GE(double(s.samplesPerBar() * s.bars()) / synth::SAMPLE_RATE, 90.0);
        tempi.insert(s.tempo);
    }
    EXPECT_EQ(tempi.size(), synth::Songs().size());
}

TEST(SongSynth, RenderingIsDeterministicAndExactlyBarsLong) {
    for (const SongSpec& s : synth::Songs()) {
        SCOPED_TRACE(s.id);
        Audio a = synth::RenderSong(s, 2), b = synth::RenderSong(s, 2);
        EXPECT_EQ(a.rate, 48000);
        EXPECT_EQ(a.channels, 2);
        EXPECT_EQ(a.frames(), 2 * s.samplesPerBar());
        EXPECT_EQ(synth::HashPcm16(a), synth::HashPcm16(b));
    }
}

TEST(SongSynth, WavRoundTripKeepsLayoutAndSamples) {
    Audio a = synth::RenderSong(synth::Songs()[0], 1);
    std::string path = ::testing::TempDir() + "/song_synth_roundtrip.wav", error;
    ASSERT_TRUE(synth::WriteWav(path, a, &error)) << error;
    Audio b;
    ASSERT_TRUE(synth::ReadWav(path, b, &error)) << error;
    EXPECT_EQ(b.rate, a.rate);
    EXPECT_EQ(b.channels, a.channels);
    EXPECT_EQ(b.frames(), a.frames());
    EXPECT_EQ(synth::HashPcm16(a), synth::HashPcm16(b));
    EXPECT_FALSE(synth::ReadWav(path + ".missing", b, &error));
}

// Every bar line starts with a kick and a hat exactly on its sample: the sharp energy of
// the attack lies after the line, not before it.
TEST(SongSynth, AttacksStartExactlyOnTheBarLines) {
    for (const SongSpec& s : synth::Songs()) {
        SCOPED_TRACE(s.id);
        Audio a = synth::RenderSong(s, 9);
        for (int bar = 1; bar < 9; ++bar) {
            int64_t line = bar * s.samplesPerBar();
            auto roughness = [&](int64_t from, int64_t to) {
                double sum = 0;
                for (int64_t k = from; k < to; ++k)
                    sum += std::fabs(a.samples[size_t(k) * 2] - a.samples[size_t(k - 1) * 2]);
                return sum;
            };
            EXPECT_GT(roughness(line, line + 96), 2.0 * roughness(line - 96, line)) << bar;
        }
    }
}

// Low bands peak on the beat (the kick), high bands on the eighths (the hats): the windows
// centred on those onsets hold clearly more than the windows a sixteenth before them.
TEST(SongSynth, SpectrumPulsesOnTheBeat) {
    for (const SongSpec& s : synth::Songs()) {
        SCOPED_TRACE(s.id);
        Audio a = synth::RenderSong(s, 16);
        const int64_t step = s.samplesPerStep();
        double lowOn = 0, lowOff = 0, highOn = 0, highOff = 0;
        for (int64_t bar = 1; bar < 16; ++bar)
            for (int beat = 0; beat < 4; ++beat) {
                int64_t at = bar * s.samplesPerBar() + beat * 4 * step;
                Bands on = BandsAround(a, at + 512), before = BandsAround(a, at - step + 512);
                lowOn += on.low, lowOff += before.low;
                Bands eighth = BandsAround(a, at + 2 * step + 512);
                highOn += on.high + eighth.high;
                highOff += before.high + BandsAround(a, at + step + 512).high;
            }
        EXPECT_GT(lowOn, 1.5 * lowOff);
        EXPECT_GT(highOn, 1.5 * highOff);
    }
}

// One lyric line a bar: the sheet holds a line for every bar, and nothing that the display
// or the sheet reader would change (carriage returns, colons, a final empty line).
TEST(SongSynth, EachSongHasALyricSheetWithALinePerBar) {
    for (const SongSpec& s : synth::Songs()) {
        SCOPED_TRACE(s.id);
        std::string text = ReadSource("assets/lyrics/" + s.id + ".txt");
        ASSERT_FALSE(text.empty());
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        EXPECT_NE(text.back(), '\n');
        EXPECT_GE(int(lines.size()), s.bars());
        EXPECT_GE(lines.size(), 48u);
        for (const std::string& line : lines) {
            EXPECT_FALSE(line.empty());
            EXPECT_EQ(line.find_first_of("\r:"), std::string::npos) << line;
        }
    }
}

}  // namespace
