/*
 * Checks how the analyser condenses a spectrum into a few bands. The table and flat-spectrum tests
 * load an analyser without a source, write the bins into samplesArray by hand and call
 * FetchSampleCount, so their results depend on the band arithmetic alone. The silence and song
 * tests play a source instead and let the frame loop refresh freqBands. Expected works out each
 * band value from a bin range, which keeps the table free of precomputed numbers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/assets.h"
#include "game/music/audio_analyzer.h"
#include "tests/game/music/music_fixture.h"

namespace {

using Band = AudioAnalyzer::BandCount;

class AnalyzerTest : public MusicTest {
  protected:
    // The fields are set before FetchBasicData because loading sizes samplesArray and freqBands
    // from them; a later change to numberOfSamples or bandCountNum needs another load. With no
    // source, the caller fills samplesArray itself.
    AudioAnalyzer* NewAnalyzer(int bins, Band count, AudioSource* src = nullptr) {
        auto* a = GameObject::Create("Analyzer")->AddComponent<AudioAnalyzer>();
        a->numberOfSamples = bins;
        a->bandCountNum = count;
        a->audSrc = src;
        a->FetchBasicData();
        return a;
    }
};

/// A bin range [first, last) of one natural band (or several, or part of one) and the value
/// the analyser should write for it: the index-weighted sum over the range, divided by the
/// bins consumed up to its end, times 10. {0, 0} is a band that is never written.
struct Range {
    // Zero-based, with last exclusive. That makes last also the number of bins consumed from the
    // start of the spectrum, which is the divisor in Expected.
    int first, last;
};
// Bin s has weight s + 1, and the divisor is the end of the range, not its width. For {6, 14} over
// bins of 1 the sum is 7 + 8 + ... + 14 = 84, and 84 / 14 x 10 = 60.
float Expected(const std::vector<float>& bins, Range r) {
    // The mark of an unwritten band; without this return it would divide zero by zero.
    if (r.last == 0) return 0;
    double sum = 0;
    for (int s = r.first; s < r.last; ++s)
        sum += double(bins[size_t(s)]) * (s + 1);
    return float(sum / r.last * 10);
}

// One entry of bands for each output band, in output order, so its size must equal the band count.
struct TableCase {
    int bins;
    Band count;
    std::vector<Range> bands;
};

// Natural band p covers bins [2^(p+1) - 2, 2^(p+2) - 2) and the last one ends the spectrum.
// With share 1 they fill the bands in turn (wrapping to band 0); split natural bands fill two
// bands each; larger shares overwrite one band with runs of natural bands, passing over the
// band after each run so that its bins go to the next one.
const std::vector<TableCase>& Table() {
    static const Range Z{0, 0};
    // A row lists only what is left in each band at the end of a pass. With 1024 bins and eight
    // bands, natural bands 8 and 9 wrap round and replace 0 and 1, so the ranges [0, 2) and [2, 6)
    // appear nowhere in that row.
    static const std::vector<TableCase> table{
        {64, Band::Two, {{46, 64}, Z}},
        {64, Band::Four, {{30, 62}, {62, 64}, {6, 14}, {14, 30}}},
        {64, Band::Eight, {{0, 1}, {1, 2}, {2, 4}, {4, 6}, {6, 10}, {10, 14}, {62, 64}, Z}},
        {64,
         Band::Sixteen,
         {{0, 1}, {1, 2}, {2, 4}, {4, 6}, {6, 10}, {10, 14}, {62, 64}, Z, Z, Z, Z, Z, Z, Z, Z, Z}},
        {128, Band::Two, {{110, 128}, Z}},
        {128, Band::Four, {{30, 62}, {62, 126}, {126, 128}, {14, 30}}},
        {128,
         Band::Eight,
         {{126, 128}, {1, 2}, {2, 4}, {4, 6}, {6, 10}, {10, 14}, {14, 22}, {22, 30}}},
        {128,
         Band::Sixteen,
         {{0, 1},
          {1, 2},
          {2, 4},
          {4, 6},
          {6, 10},
          {10, 14},
          {14, 22},
          {22, 30},
          {126, 128},
          Z,
          Z,
          Z,
          Z,
          Z,
          Z,
          Z}},
        {256, Band::Two, {{222, 256}, Z}},
        {256, Band::Four, {{182, 256}, Z, Z, Z}},
        {256,
         Band::Eight,
         {{0, 2}, {2, 6}, {6, 14}, {14, 30}, {30, 62}, {62, 126}, {126, 254}, {254, 256}}},
        {256,
         Band::Sixteen,
         {{0, 1},
          {1, 2},
          {2, 4},
          {4, 6},
          {6, 10},
          {10, 14},
          {14, 22},
          {22, 30},
          {254, 256},
          Z,
          Z,
          Z,
          Z,
          Z,
          Z,
          Z}},
        {512, Band::Two, {{478, 512}, Z}},
        {512, Band::Four, {{182, 438}, Z, Z, Z}},
        {512,
         Band::Eight,
         {{510, 512}, {2, 6}, {6, 14}, {14, 30}, {30, 62}, {62, 126}, {126, 254}, {254, 510}}},
        {512,
         Band::Sixteen,
         {{0, 1},
          {1, 2},
          {2, 4},
          {4, 6},
          {6, 10},
          {10, 14},
          {14, 22},
          {22, 30},
          {30, 46},
          {46, 62},
          {510, 512},
          Z,
          Z,
          Z,
          Z,
          Z}},
        {1024, Band::Two, {{958, 1024}, Z}},
        {1024, Band::Four, {{438, 1024}, Z, Z, Z}},
        {1024,
         Band::Eight,
         {{510, 1022},
          {1022, 1024},
          {6, 14},
          {14, 30},
          {30, 62},
          {62, 126},
          {126, 254},
          {254, 510}}},
        {1024,
         Band::Sixteen,
         {{0, 1},
          {1, 2},
          {2, 4},
          {4, 6},
          {6, 10},
          {10, 14},
          {14, 22},
          {22, 30},
          {30, 46},
          {46, 62},
          {1022, 1024},
          Z,
          Z,
          Z,
          Z,
          Z}},
    };
    return table;
}

TEST_F(AnalyzerTest, BandTableForEveryBinAndBandCount) {
    for (const TableCase& c : Table()) {
        SCOPED_TRACE(std::to_string(c.bins) + " bins, band count " + std::to_string(int(c.count)));
        AudioAnalyzer* a = NewAnalyzer(c.bins, c.count);
        // Fatal, because the loop below indexes freqBands by the row's positions.
        ASSERT_EQ(a->freqBands.size(), c.bands.size());
        // The values cycle through 1, 1.37, 1.74, 2.11 and 2.48, so neighbouring bins differ and a
        // band that reads the wrong bins gives another sum.
        for (int i = 0; i < c.bins; ++i)
            a->samplesArray[size_t(i)] = 1.0f + 0.37f * float(i % 5);
        a->FetchSampleCount();
        for (size_t k = 0; k < c.bands.size(); ++k)
            EXPECT_NEAR(a->freqBands[k], Expected(a->samplesArray, c.bands[k]),
                        1e-4f * std::max(1.0f, a->freqBands[k]))
                << "band " << k;
    }
}

TEST_F(AnalyzerTest, WorkedExamplesWithAFlatSpectrum) {
    AudioAnalyzer* a = NewAnalyzer(256, Band::Eight);
    // The size must stay equal to numberOfSamples; only the values change.
    a->samplesArray.assign(256, 1.0f);
    a->FetchSampleCount();
    EXPECT_FLOAT_EQ(a->freqBands[0], 15.0f);  // (1 + 2) / 2 x 10
    EXPECT_FLOAT_EQ(a->freqBands[1], 30.0f);  // (3 + 4 + 5 + 6) / 6 x 10
    EXPECT_FLOAT_EQ(a->freqBands[7], (255.0f + 256.0f) / 256.0f * 10.0f) << "the last pair";

    AudioAnalyzer* b = NewAnalyzer(512, Band::Eight);
    b->samplesArray.assign(512, 1.0f);
    b->FetchSampleCount();
    EXPECT_FLOAT_EQ(b->freqBands[0], (511.0f + 512.0f) / 512.0f * 10.0f)
        << "the ninth natural band overwrites band 0";
}

TEST_F(AnalyzerTest, SharesPerNaturalBand) {
    struct Case {
        Band count;
        int natBands;
        std::vector<float> shares;
    };
    // When there are fewer natural bands than output bands, the first share is 0.5 and the second
    // is what the halves leave over, rounded. The ties 4.5 to 4 and, for ten natural bands in
    // four, 10 / 4 = 2.5 to 2 show that a half goes to the even number, not upwards. In the rows
    // with at least as many natural bands as output bands, both shares are equal.
    const Case cases[] = {
        {Band::Sixteen, 9, {0.5f, 12.0f}},   // 16 - 4.5 = 11.5, halves to even
        {Band::Sixteen, 13, {0.5f, 10.0f}},  // 9.5
        {Band::Eight, 7, {0.5f, 4.0f}},      // 4.5
        {Band::Eight, 8, {1.0f, 1.0f}},     {Band::Two, 10, {5.0f, 5.0f}},
        {Band::Four, 10, {2.0f, 2.0f}},
    };
    for (const Case& c : cases) {
        AudioAnalyzer* a = NewAnalyzer(256, c.count);
        EXPECT_EQ(a->CalcBandPerNaturalBand(c.natBands), c.shares) << c.natBands;
    }
    AudioAnalyzer* a = NewAnalyzer(256, Band::Eight);
    // Set after loading, since a load would derive numOfBands from the band count again. No bands
    // must give an empty list, not a division by zero.
    a->numOfBands = 0;
    EXPECT_TRUE(a->CalcBandPerNaturalBand(8).empty());
}

TEST_F(AnalyzerTest, BandCountsAndLoading) {
    EXPECT_EQ(NewAnalyzer(256, Band::Two)->numOfBands, 2);
    EXPECT_EQ(NewAnalyzer(256, Band::Sixteen)->numOfBands, 16);
    // 7 is not one of the band counts, and loading falls back to eight bands.
    AudioAnalyzer* odd = NewAnalyzer(256, static_cast<Band>(7));
    EXPECT_EQ(odd->numOfBands, 8);
    EXPECT_EQ(odd->freqBands, std::vector<float>(8, 0.0f));
    EXPECT_EQ(odd->samplesArray.size(), 256u);

    // The clock reloads its analyser whenever it loads.
    AudioAnalyzer* a = NewAnalyzer(128, Band::Four);
    // Changes only the setting: freqBands keeps its four entries until the next load, so a size of
    // 8 at the end proves that the clock triggered one.
    a->bandCountNum = Band::Eight;
    GameObject* o = GameObject::Create("Clock");
    // Inactive while it is put together, so that the analyzer field is already set when activation
    // makes the clock load.
    o->SetActive(false);
    o->AddComponent<MusicTiming>()->analyzer = a;
    o->SetActive(true);
    EXPECT_EQ(a->freqBands.size(), 8u);
}

TEST_F(AnalyzerTest, SilenceGivesZeroBands) {
    // One second of silence outlasts the ten frames (a sixth of a second), so the source is still
    // playing when the bands are read.
    AudioSource* src =
        NewSource(AudioClip::Create("silence", std::vector<float>(48000, 0.0f), 1, 48000));
    src->Play();
    AudioAnalyzer* a = NewAnalyzer(512, Band::Sixteen, src);
    Frames(10);
    EXPECT_EQ(a->freqBands, std::vector<float>(16, 0.0f));
}

// The synthesised songs read through the engine's spectrum: the lowest band (0 to 190 Hz at
// 256 bins) peaks just after each beat's kick, and the top bands (above 5.8 kHz) just after
// each eighth's hat.
TEST_F(AnalyzerTest, EverySongsBandsPulseOnTheBeat) {
    struct Song {
        const char* file;
        float tempo;
    };
    for (Song song : {Song{"songs/lantern_road.wav", 96}, Song{"songs/glass_harbour.wav", 120},
                      Song{"songs/comet_parade.wav", 144}}) {
        SCOPED_TRACE(song.file);
        ClipLoad load = AudioClip::Load(Assets::Path(song.file));
        ASSERT_TRUE(load.ok()) << load.error;
        AudioSource* src = NewSource(load.clip, "Song");
        src->Play();
        // At 256 bins and 48 kHz output a bin is 24000 / 256 = 93.75 Hz wide. Band 0 holds bins 0
        // and 1, up to 187.5 Hz; bands 5 and 6 together hold bins 62 to 253, from about 5.8 kHz.
        AudioAnalyzer* a = NewAnalyzer(256, Band::Eight, src);
        const float beat = 60.0f / song.tempo;
        double lowOn = 0, lowOff = 0, highOn = 0, highOff = 0;
        int lowOnN = 0, lowOffN = 0, highOnN = 0, highOffN = 0;
        for (int frame = 0; frame < 60 * 20; ++frame) {
            Frames(1);
            // Read after the frame has run, so that the song time and the bands belong to the same
            // moment.
            const float t = src->time();
            const float inBeat = std::fmod(t, beat) / beat;
            const float inEighth = std::fmod(t, beat / 2) / (beat / 2);
            const float low = a->freqBands[0];
            const float high = a->freqBands[5] + a->freqBands[6];
            // The phases between the two windows are left out, because the sound is still dying
            // away there. At 120 bpm the window on the beat is the first 75 ms, about four or five
            // frames, and the one off the beat starts at 300 ms.
            if (inBeat < 0.15f) lowOn += low, ++lowOnN;
            if (inBeat > 0.6f) lowOff += low, ++lowOffN;
            if (inEighth < 0.15f) highOn += high, ++highOnN;
            if (inEighth > 0.5f) highOff += high, ++highOffN;
        }
        // Guards the divisions below. The windows differ in width, so averages per frame are
        // compared, not sums.
        ASSERT_TRUE(lowOnN > 0 && lowOffN > 0 && highOnN > 0 && highOffN > 0);
        EXPECT_GT(lowOn / lowOnN, 2.0 * lowOff / lowOffN);
        EXPECT_GT(highOn / highOnN, 2.0 * highOff / highOffN);
        // Otherwise this song would still sound under the next one and blur its bands.
        src->Stop();
    }
}

}  // namespace
