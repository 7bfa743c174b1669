#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/audio/audio_source.h"
#include "engine/platform/settings_store.h"
#include "game/services/sfx_manager.h"
#include "tests/content/content_fixture.h"

using KeepersTest = ContentTest;

// The sound-effect volume set in Settings is the one the next run starts with; a run without
// one, or with a broken one, starts at the authored 75 per cent.
TEST_F(KeepersTest, TheEffectVolumeComesBackFromTheSettings) {
    struct Case {
        bool set;
        float stored;
        float volume;
    } const cases[] = {
        {false, 0, 0.75f},    {true, 1, 1}, {true, 0, 0},
        {true, 0.35f, 0.35f}, {true, 3, 1}, {true, std::numeric_limits<float>::quiet_NaN(), 0.75f},
    };
    for (const Case& c : cases) {
        SettingsStore::DeleteKey(SFXManager::kVolumeKey);
        if (c.set) SettingsStore::SetFloat(SFXManager::kVolumeKey, c.stored);
        ASSERT_TRUE(Load("Home"));
        Frames(1);
        SFXManager* sfx = SFXManager::Instance();
        ASSERT_TRUE(sfx && sfx->source);
        EXPECT_FLOAT_EQ(sfx->source->volume, c.volume) << c.stored;
        // The next load builds the keepers afresh: the run's copy is forgotten here.
        Destroy(sfx->gameObject());
        Frames(1);
    }
}
