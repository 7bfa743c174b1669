/*
 * Checks each rendered effect for format, length, loudness and a nearly silent last sample, then
 * compares the set of names and renders once more to see that the first effect hashes the same.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "tools/synth/sfx.h"

namespace {

TEST(SfxSynth, RendersTheNamedShortMonoEffects) {
    std::vector<synth::SoundEffect> effects = synth::RenderSoundEffects();
    std::set<std::string> names;
    for (const synth::SoundEffect& e : effects) {
        SCOPED_TRACE(e.name);
        names.insert(e.name);
        EXPECT_EQ(e.audio.channels, 1);
        EXPECT_EQ(e.audio.rate, 48000);
        // At 48000 Hz these bounds are 10 ms and one second, both excluded.
        EXPECT_GT(e.audio.frames(), 480);
        EXPECT_LT(e.audio.frames(), 48000);
        float peak = 0;
        for (float v : e.audio.samples)
            peak = std::max(peak, std::fabs(v));
        EXPECT_GT(peak, 0.3f);
        EXPECT_LE(peak, 0.9f);
        EXPECT_LT(std::fabs(e.audio.samples.back()), 0.01f);  // no click at the end
    }
    EXPECT_EQ(names, (std::set<std::string>{"Accept", "Action", "Side", "opaling", "Click"}));
    EXPECT_EQ(synth::HashPcm16(effects[0].audio),
              synth::HashPcm16(synth::RenderSoundEffects()[0].audio));
}

}  // namespace
