/*
 * Checks how sound bytes become an AudioClip: the tests build WAV data in memory or read small
 * fixture files, decode them, and compare the samples, or the strength of known tones, with what
 * went in. Clips come out at 48 kHz whatever rate the file had, so the expected frame counts are
 * worked out for that rate. Other tests damage good files in chosen places and expect an empty
 * clip, a telling error and a single log line. The log is shared by the whole process, so it is
 * cleared before anything is counted in it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/clip_decoders.h"
#include "engine/core/log.h"
#include "engine/platform/files.h"
#include "tests/engine/audio/audio_test_util.h"

using namespace audio_test;

namespace {

class ClipTest : public ::testing::Test {
  protected:
    // Runs before each test body, so the error counts checked at the end of a test hold nothing
    // left by an earlier one.
    ClipTest() {
        Log::SetEcho(false, false);
        Log::Clear();
    }
};

// A file that cannot be read fails the test but does not stop it: the caller goes on with an empty
// string, so it has to check the size before indexing into the result.
std::string ReadFixture(const std::string& name) {
    auto bytes = Files::ReadAll(DataFile(name));
    EXPECT_TRUE(bytes) << name;
    return bytes.value_or("");
}

struct WavCase {
    const char* label;
    int format;
    int bits;
    int channels;
    double tolerance;  // quantisation of the format
};

// Both bases are needed: ClipTest clears the log for each case, and WithParamInterface supplies
// GetParam.
class WavFormats : public ClipTest, public ::testing::WithParamInterface<WavCase> {};

TEST_P(WavFormats, DecodeToTheSameSamplesAt48k) {
    const WavCase& c = GetParam();
    std::vector<double> in = Sine(1000, 48000, 480, 0.9, c.channels);
    // Samples are interleaved, so the odd indexes are the right channel. Halved and inverted, it
    // would expose swapped or averaged channels.
    if (c.channels == 2)
        for (size_t i = 1; i < in.size(); i += 2)
            in[i] = -0.5 * in[i];  // the right channel differs from the left
    // The input is already at 48 kHz, so no rate conversion blurs the result and samples can be
    // compared one by one. 480 frames at 48000 Hz last 0.01 s.
    ClipLoad r = AudioClip::Decode(WavBytes(in, c.channels, 48000, c.bits, c.format), c.label);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.clip.channels(), c.channels);
    EXPECT_EQ(r.clip.samples(), 480);
    EXPECT_EQ(r.clip.frequency(), 48000);
    EXPECT_FLOAT_EQ(r.clip.length(), 0.01f);
    EXPECT_EQ(r.clip.name(), c.label);
    ASSERT_EQ(r.clip.data().size(), in.size());
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_NEAR(r.clip.data()[i], in[i], c.tolerance) << "sample " << i;
    EXPECT_EQ(Log::ErrorCount(), 0);
}

// Each tolerance leaves room for the rounding done in WavBytes: an 8-bit sample is off by up to
// half of 1/127, about 0.004, against 1/64 or about 0.016 allowed. The label serves as clip name
// and as test name, so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Clip, WavFormats,
                         ::testing::Values(WavCase{"pcm8_mono", 1, 8, 1, 1.0 / 64},
                                           WavCase{"pcm16_mono", 1, 16, 1, 1.0 / 16000},
                                           WavCase{"pcm16_stereo", 1, 16, 2, 1.0 / 16000},
                                           WavCase{"pcm24_stereo", 1, 24, 2, 1e-6},
                                           WavCase{"pcm32_mono", 1, 32, 1, 1e-7},
                                           WavCase{"float_stereo", 3, 32, 2, 1e-7},
                                           WavCase{"extensible16_stereo", 0xFFFE, 16, 2,
                                                   1.0 / 16000}),
                         [](const auto& info) { return std::string(info.param.label); });

// Other rates are converted once, on load: the tone keeps its pitch and level, and a tone above
// the new Nyquist frequency is filtered out rather than folded back.
TEST_F(ClipTest, OtherRatesAreConvertedOnLoad) {
    struct Case {
        int rate;
        double keep;  // Hz, kept at full level
        double drop;  // Hz, above 24 kHz (0: none)
    };
    for (Case c : {Case{22050, 1000, 0}, Case{44100, 3000, 0}, Case{96000, 2000, 30000},
                   Case{8000, 440, 0}}) {
        SCOPED_TRACE(c.rate);
        // Half a second at any rate, so each case must give 24000 frames at 48 kHz: 22050 Hz
        // starts from 11025 frames, 96000 Hz from 48000.
        const int frames = c.rate / 2;
        std::vector<double> in = Sine(c.keep, c.rate, frames, 0.4);
        if (c.drop > 0) {
            std::vector<double> high = Sine(c.drop, c.rate, frames, 0.4);
            for (size_t i = 0; i < in.size(); ++i)
                in[i] += high[i];
        }
        // Written as 32-bit float, so that quantisation does not add to the error being measured.
        ClipLoad r = AudioClip::Decode(WavBytes(in, 1, c.rate, 32, 3), "rate");
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(r.clip.frequency(), 48000);
        EXPECT_EQ(r.clip.samples(), 24000);
        EXPECT_NEAR(r.clip.length(), 0.5f, 1e-6f);
        // Away from the edges, where the filter sees the start and end of the sound.
        const float* mid = r.clip.data().data() + 4800;
        // The 14400 frames are 0.3 s, which holds whole periods of each kept tone (440 Hz gives
        // 132), as the projection in ToneAmplitude needs.
        EXPECT_NEAR(ToneAmplitude(mid, 14400, 1, 0, c.keep, 48000), 0.4, 0.004);
        // The amplitude alone would not show a delay, so the samples are also compared with the
        // ideal sine. Adding 4800 to the index gives the sine the phase it has where mid begins.
        double worst = 0;
        for (int i = 0; i < 14400; ++i)
            worst = std::max(
                worst, std::abs(mid[i] - 0.4 * std::sin(2 * kPi * c.keep * (i + 4800) / 48000)));
        // The 96 kHz case is allowed more, for what is left of the 30 kHz tone. Unfiltered, that
        // tone would fold to 48 - 30 = 18 kHz at its full level of 0.4.
        EXPECT_LT(worst, c.drop > 0 ? 0.01 : 0.004);
    }
}

// Each channel carries a tone of its own, so any mixing of the two during conversion shows up as
// the wrong tone in a channel.
TEST_F(ClipTest, StereoRateConversionKeepsTheChannelsApart) {
    std::vector<double> in;
    for (int i = 0; i < 22050; ++i) {
        in.push_back(0.5 * std::sin(2 * kPi * 500 * i / 44100.0));
        in.push_back(0.25 * std::sin(2 * kPi * 1500 * i / 44100.0));
    }
    ClipLoad r = AudioClip::Decode(WavBytes(in, 2, 44100, 16), "stereo");
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(r.clip.channels(), 2);
    EXPECT_EQ(r.clip.samples(), 24000);
    // The offset is doubled because the data is interleaved: 4800 frames of two channels are 9600
    // floats.
    const float* mid = r.clip.data().data() + 2 * 4800;
    EXPECT_NEAR(ToneAmplitude(mid, 14400, 2, 0, 500, 48000), 0.5, 0.005);
    EXPECT_NEAR(ToneAmplitude(mid, 14400, 2, 1, 1500, 48000), 0.25, 0.005);
    // The tones are looked for in the opposite channels, where almost nothing of them may be
    // found.
    EXPECT_LT(ToneAmplitude(mid, 14400, 2, 0, 1500, 48000), 0.002);
    EXPECT_LT(ToneAmplitude(mid, 14400, 2, 1, 500, 48000), 0.002);
}

TEST_F(ClipTest, OggVorbisFilesDecode) {
    ClipLoad mono = AudioClip::Load(DataFile("sine_440_mono_48k.ogg"));
    ASSERT_TRUE(mono.ok()) << mono.error;
    // A loaded clip is named after its file, without folder or extension.
    EXPECT_EQ(mono.clip.name(), "sine_440_mono_48k");
    EXPECT_EQ(mono.clip.channels(), 1);
    EXPECT_EQ(mono.clip.frequency(), 48000);
    EXPECT_NEAR(mono.clip.samples(), 24000, 64);
    const float* m = mono.clip.data().data() + 4800;
    EXPECT_NEAR(ToneAmplitude(m, 14400, 1, 0, 440, 48000), 0.5, 0.01);
    // Twice the tone's frequency: a distorted decode would put energy here.
    EXPECT_LT(ToneAmplitude(m, 14400, 1, 0, 880, 48000), 0.01);

    // 44.1 kHz stereo: converted to 48 kHz with the channels in order.
    ClipLoad stereo = AudioClip::Load(DataFile("sine_500_1500_stereo_44k.ogg"));
    ASSERT_TRUE(stereo.ok()) << stereo.error;
    EXPECT_EQ(stereo.clip.channels(), 2);
    // 0.4 s at 48 kHz. The window below is therefore shorter than in the other tests: 9600 frames
    // from frame 4800 end at 14400, clear of the end.
    EXPECT_NEAR(stereo.clip.samples(), 19200, 64);
    const float* s = stereo.clip.data().data() + 2 * 4800;
    EXPECT_NEAR(ToneAmplitude(s, 9600, 2, 0, 500, 48000), 0.5, 0.01);
    EXPECT_NEAR(ToneAmplitude(s, 9600, 2, 1, 1500, 48000), 0.5, 0.01);
    EXPECT_LT(ToneAmplitude(s, 9600, 2, 0, 1500, 48000), 0.01);
    EXPECT_LT(ToneAmplitude(s, 9600, 2, 1, 500, 48000), 0.01);
    EXPECT_EQ(Log::ErrorCount(), 0);
}

// Rewrites the checksum of every page, so that a change to a page's contents reaches the
// Vorbis decoder instead of being caught by the checksum.
void FixChecksums(std::string& ogg) {
    size_t pos = 0;
    while (pos + 27 <= ogg.size()) {
        auto* p = reinterpret_cast<unsigned char*>(&ogg[pos]);
        // An Ogg page is a 27-byte header, a table with as many entries as byte 26 says, and a
        // body as long as the entries' sum. Entries of 255 and 10 make a page of 27 + 2 + 265 =
        // 294 bytes.
        size_t length = 27 + p[26];
        for (int i = 0; i < p[26]; ++i)
            length += p[27 + i];
        // The checksum is computed with its own four bytes set to zero, so they must be cleared
        // before OggCrc runs. It is then stored lowest byte first.
        for (int i = 22; i < 26; ++i)
            p[i] = 0;
        const uint32_t crc = OggCrc(p, length);
        for (int i = 0; i < 4; ++i)
            p[22 + i] = static_cast<unsigned char>(crc >> (8 * i));
        pos += length;
    }
}

// The label is passed as the clip's name, and both the error and the log must contain it.
struct BadFile {
    const char* label;
    std::string bytes;
    const char* why;  // part of the error
};

TEST_F(ClipTest, DamagedFilesGiveAnEmptyClipAndOneLogLine) {
    const std::string ogg = ReadFixture("sine_440_mono_48k.ogg");
    const std::string wav = WavBytes(Sine(440, 48000, 1000), 1, 48000, 16);
    ASSERT_GT(ogg.size(), 1000u);

    // Changes one bit and leaves the checksum as it was, so the page no longer matches it.
    std::string flipped = ogg;
    flipped[ogg.size() / 2] = static_cast<char>(flipped[ogg.size() / 2] ^ 0x40);
    std::string noEnd = ogg;  // cut after a whole page: the end-of-stream flag is missing
    {
        // Steps from page to page, keeping the start of the current one. When the walk reaches the
        // end, last is the start of the final page, and cutting there removes exactly that page.
        size_t pos = 0, last = 0;
        while (pos < noEnd.size()) {
            last = pos;
            auto* p = reinterpret_cast<const unsigned char*>(&noEnd[pos]);
            size_t length = 27 + p[26];
            for (int i = 0; i < p[26]; ++i)
                length += p[27 + i];
            pos += length;
        }
        noEnd.resize(last);
    }
    std::string badSetup = ogg;  // valid pages whose Vorbis setup header is nonsense
    {
        const size_t setup = badSetup.find("\x05vorbis");
        ASSERT_NE(setup, std::string::npos);
        // Starts past the 7-byte signature, so the packet is still taken for a setup header and
        // fails only on its contents. The pages keep their lengths, which FixChecksums relies on.
        for (size_t i = setup + 12; i < setup + 300; ++i)
            badSetup[i] = static_cast<char>(i * 7);
        FixChecksums(badSetup);
    }
    std::string badComment = ogg;  // a comment longer than its header
    {
        const size_t comment = badComment.find("\x03vorbis");
        ASSERT_NE(comment, std::string::npos);
        // The length is four bytes, lowest first, right after the 7-byte signature, so its top
        // byte is at offset 10. With 0x7f there the string claims over two billion bytes.
        badComment[comment + 10] = '\x7f';  // the vendor string's length, top byte
        FixChecksums(badComment);
    }
    std::string wavSixChannels = WavBytes(Sine(440, 48000, 60, 0.5, 6), 6, 48000, 16);
    std::string wavAdpcm = wav;
    // The format chunk's body starts at byte 20, after 12 bytes of RIFF header and 8 of chunk
    // header, and opens with the encoding, which was 1 for PCM.
    wavAdpcm[20] = 2;
    std::string wavBadBlock = wav;
    // Bytes 32 and 33 hold the block size. One 16-bit channel needs 2, so 3 contradicts the rest
    // of the header.
    wavBadBlock[32] = 3;
    std::string wavOddRate = WavBytes(Sine(440, 500, 100), 1, 500, 16);
    // The first 36 bytes are the RIFF header and the complete format chunk (12 + 8 + 16), so the
    // cut falls just before the data chunk.
    std::string wavNoData = wav.substr(0, 36);
    // Keeps the RIFF header and the data chunk but leaves out the format chunk between them.
    std::string wavNoFormat = "RIFF" + wav.substr(4, 8) + wav.substr(36);

    // The third field pins down the reason, so a file refused for some other fault fails its case.
    // In the last row, 58 bytes are the whole first page (27 + 1 + 30), which puts the garbage
    // where the second page should begin.
    const std::vector<BadFile> cases = {
        {"empty", "", "empty"},
        {"text", "hello, this is not a sound", "neither"},
        {"riff_only", "RIFF", "not a WAV"},
        {"wav_truncated", wav.substr(0, wav.size() - 100), "truncated"},
        {"wav_no_data", wavNoData, "no data chunk"},
        {"wav_no_format", wavNoFormat, "no format chunk"},
        {"wav_no_samples", WavBytes({}, 1, 48000, 16), "no samples"},
        {"wav_six_channels", wavSixChannels, "6 channels"},
        {"wav_adpcm", wavAdpcm, "unsupported encoding"},
        {"wav_block_size", wavBadBlock, "block size"},
        {"wav_rate", wavOddRate, "sample rate"},
        {"ogg_magic_only", "OggS", "truncated"},
        {"ogg_truncated", ogg.substr(0, ogg.size() / 2), "truncated"},
        {"ogg_no_end", noEnd, "no end of stream"},
        {"ogg_flipped_byte", flipped, "checksum"},
        {"ogg_bad_setup", badSetup, "could not be decoded"},
        {"ogg_bad_comment", badComment, "comment header"},
        {"ogg_page_garbage", ogg.substr(0, 58) + std::string(200, 'x'), "bad page"},
    };
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.label);
        // Cleared for each case, since the checks below expect exactly one line, and that line an
        // error.
        Log::Clear();
        ClipLoad r = AudioClip::Decode(c.bytes, c.label);
        EXPECT_FALSE(r.ok());
        EXPECT_TRUE(r.clip.empty());
        EXPECT_EQ(r.clip.samples(), 0);
        EXPECT_NE(r.error.find(c.label), std::string::npos) << r.error;
        EXPECT_NE(r.error.find(c.why), std::string::npos) << r.error;
        EXPECT_EQ(Log::Lines().size(), 1u);
        EXPECT_EQ(Log::ErrorCount(), 1);
        EXPECT_TRUE(Log::Contains(c.label));
    }

    Log::Clear();
    // Load has to report a file it cannot open in the same way, with the path in the log.
    ClipLoad missing = AudioClip::Load("/nonexistent/folder/song.ogg");
    EXPECT_FALSE(missing.ok());
    EXPECT_TRUE(missing.clip.empty());
    EXPECT_EQ(Log::ErrorCount(), 1);
    EXPECT_TRUE(Log::Contains("/nonexistent/folder/song.ogg"));
}

TEST_F(ClipTest, ClipsMadeInCode) {
    AudioClip c = AudioClip::Create("beep", {0.1f, -0.1f, 0.2f, -0.2f}, 2, 48000);
    ASSERT_FALSE(c.empty());
    // samples() counts frames, not values: four values in two channels are two.
    EXPECT_EQ(c.samples(), 2);
    EXPECT_EQ(c.channels(), 2);
    AudioClip same = c;
    EXPECT_EQ(same, c);
    EXPECT_EQ(same.data().data(), c.data().data());  // shared, not copied

    // Non-finite samples are silenced rather than poisoning the mix.
    AudioClip odd = AudioClip::Create("odd", {NAN, INFINITY, 0.5f}, 1, 48000);
    // The bad values are replaced, not dropped, so the length and the timing of the rest stay the
    // same.
    ASSERT_EQ(odd.samples(), 3);
    EXPECT_EQ(odd.data()[0], 0.0f);
    EXPECT_EQ(odd.data()[1], 0.0f);
    EXPECT_EQ(Log::ErrorCount(), 0);

    struct Bad {
        std::vector<float> samples;
        int channels;
        int rate;
    };
    // In turn: three channels, three values that do not divide into two channels, no values, and a
    // rate of 10 Hz. Each must give an empty clip and one error.
    for (const Bad& b : {Bad{{0.1f}, 3, 48000}, Bad{{0.1f, 0.2f, 0.3f}, 2, 48000},
                         Bad{{}, 1, 48000}, Bad{{0.1f}, 1, 10}}) {
        Log::Clear();
        EXPECT_TRUE(AudioClip::Create("bad", b.samples, b.channels, b.rate).empty());
        EXPECT_EQ(Log::ErrorCount(), 1);
    }
}

}  // namespace
