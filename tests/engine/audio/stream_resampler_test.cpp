/*
 * Feeds a tone to the streaming resampler piece by piece and compares the collected output with a
 * single whole-buffer conversion, for several rate pairs and piece sizes.
 */
#include "engine/audio/stream_resampler.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/clip_decoders.h"
#include "tests/engine/audio/audio_test_util.h"

using namespace audio_test;

namespace {

// Pieces of any size give what the whole-buffer converter gives, frame for frame.
TEST(StreamResampler, MatchesTheWholeBufferConversionInAnyPieces) {
    struct Case {
        int channels, from, to;
        size_t piece;
    };
    for (const Case c : {Case{2, 44100, 48000, 1000}, Case{1, 48000, 22050, 7},
                         Case{2, 32000, 48000, 1}, Case{1, 48000, 48000, 333}}) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " in " << c.piece);
        std::vector<double> tone = Sine(997, c.from, c.from / 10, 0.5, c.channels);
        std::vector<float> in(tone.begin(), tone.end());
        const Samples whole = Resample(in, c.channels, c.from, c.to);
        StreamResampler r(c.channels, c.from, c.to);
        std::vector<float> out;
        // Pieces are counted in frames, so scaling by the channel count never splits a frame: 4410
        // stereo frames go in as four pieces of 1000 and one of 410.
        for (size_t at = 0; at < in.size(); at += c.piece * c.channels) {
            const size_t n = std::min(in.size() - at, c.piece * c.channels);
            r.Push({in.data() + at, n}, out);
        }
        // Appends the output still held back, so it must precede the size check.
        r.Finish(out);
        ASSERT_EQ(out.size(), whole.size());
        for (size_t i = 0; i < out.size(); ++i)
            ASSERT_NEAR(out[i], whole[i], 1e-6f) << i;
    }
}

}  // namespace
