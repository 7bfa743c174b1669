/*
 * Plays clips through the manager and the button handler on a virtual sound device and listens to
 * the mix. Each clip holds one constant level, so a single sample tells which clips sounded and at
 * what volume. The pattern is to ask for sounds, run one frame and read Heard(). A clip of 100
 * samples at 48000 Hz lasts about 2 ms, so it is over before the next frame and cannot leak into a
 * later check.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/audio_module.h"
#include "engine/audio/audio_source.h"
#include "engine/platform/settings_store.h"
#include "game/services/sfx_manager.h"
#include "game/services/sound_handler.h"
#include "tests/game/services/sfx_fixture.h"

using sfx_test::Constant;
using sfx_test::kCentre;

class SfxTest : public SfxFixture {
  protected:
    SfxTest() {
        // Names and clips are paired by index, and the four levels differ so that they can be told
        // apart in the mix.
        sounds->audioNames = {"Accept", "Action", "Side", "opaling"};
        sounds->audioClips = {Constant(0.25f, "accept"), Constant(0.1f, "action"),
                              Constant(0.05f, "side"), Constant(0.2f, "opaling")};
    }
};

TEST_F(SfxTest, PlaysNamedClipsOneShotAndOverlapping) {
    SFXManager* m = MakeManager();
    ASSERT_EQ(SFXManager::Instance(), m);
    m->PlaySFX("Accept");
    m->PlaySFX("Accept");
    Frames(1);
    EXPECT_NEAR(Heard(), 2 * 0.25f * kCentre, 1e-6) << "twice, on top of each other";
    m->PlaySoftSFX("Accept");
    Frames(1);
    EXPECT_NEAR(Heard(), 0.5f * 0.25f * kCentre, 1e-6) << "the soft source's own volume";
    m->PlaySFX("Nope");
    m->PlaySoftSFX("");
    Frames(1);
    EXPECT_EQ(Heard(), 0.0f);
}

TEST_F(SfxTest, BadlyAuthoredSoundSetsPlayNothing) {
    SoundSet uneven = *sounds;
    // This leaves four names for three clips, while the other copy has Accept twice. Either
    // mistake yields no dictionary at all and one logged error.
    uneven.audioClips.pop_back();
    SoundSet repeated = *sounds;
    repeated.audioNames[1] = "Accept";
    EXPECT_FALSE(uneven.GetDictionary().has_value());
    EXPECT_FALSE(repeated.GetDictionary().has_value());
    EXPECT_EQ(Log::ErrorCount(), 2);
    std::optional<SoundSet::Dictionary> good = sounds->GetDictionary();
    ASSERT_TRUE(good.has_value());
    EXPECT_EQ(good->size(), 4u);
    EXPECT_EQ(good->at("opaling"), sounds->audioClips[3]);

    *sounds = repeated;
    // The shared set is overwritten before the manager is made, so the manager starts from the bad
    // one and ends up without a dictionary.
    SFXManager* m = MakeManager();
    EXPECT_FALSE(m->sfx.has_value());
    m->PlaySFX("Accept");
    Frames(1);
    EXPECT_EQ(Heard(), 0.0f);
}

TEST_F(SfxTest, SetVolumeClampsStoresAndLeavesTheSoftSource) {
    SFXManager* m = MakeManager();
    struct Case {
        // NaN needs its own row, because it compares false with both bounds and can slip through
        // an ordinary clamp. It is stored as 0.
        float asked, stored;
    } const cases[] = {{1.7f, 1}, {-2, 0}, {0.3f, 0.3f}, {NAN, 0}};
    for (const Case& c : cases) {
        m->SetVolume(c.asked);
        EXPECT_FLOAT_EQ(SettingsStore::GetFloat("SFXVolume", -1), c.stored) << c.asked;
        EXPECT_FLOAT_EQ(m->source->volume, c.stored);
        EXPECT_FLOAT_EQ(m->lowSource->volume, 0.5f);
    }
    // Stored in the settings file of the data folder.
    SettingsStore::Clear();
    // Clearing memory and loading again shows that the last row reached the file: a lost value
    // would read as the default -1, not 0.
    SettingsStore::Load();
    EXPECT_FLOAT_EQ(SettingsStore::GetFloat("SFXVolume", -1), 0);
}

TEST_F(SfxTest, SoundHandlerPlaysOnlyInSongMode) {
    auto* handler = GameObject::Create("Button")->AddComponent<SoundHandler>();
    handler->PlaySFX("Accept");  // no manager yet: nothing, no crash
    SFXManager* m = MakeManager();
    // Song mode is checked in the handler, not in the manager, which is why the direct call
    // further down is still heard.
    GameData::songModeOn = false;
    handler->PlaySFX("Accept");
    handler->PlaySoftSFX("Accept");
    Frames(1);
    EXPECT_EQ(Heard(), 0.0f);
    m->PlaySFX("Action");
    Frames(1);
    EXPECT_NEAR(Heard(), 0.1f * kCentre, 1e-6) << "direct calls still play";
    GameData::songModeOn = true;
    handler->PlaySFX("Side");
    handler->PlaySoftSFX("Side");
    Frames(1);
    // The normal source adds 1 and the soft one 0.5 of the clip's level, so the mix is 1.5 * 0.05
    // times the centre gain, about 0.053.
    EXPECT_NEAR(Heard(), 1.5f * 0.05f * kCentre, 1e-6);
}

TEST_F(SfxTest, FirstManagerSurvivesLoadsAndLaterCopiesRemoveThemselves) {
    SceneManager::Register("Later", [this] { MakeManager("SFX2"); });
    LoadFirst("Boot", [this] { MakeManager(); });
    SFXManager* first = SFXManager::Instance();
    ASSERT_NE(first, nullptr);
    SceneManager::LoadScene("Later");
    // The frames give the scene change and the second manager's removal of itself time to happen.
    Frames(2);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Later");
    EXPECT_EQ(SFXManager::Instance(), first);
    EXPECT_EQ(GameObject::Find("SFX2"), nullptr);
    first->PlaySFX("Accept");
    Frames(1);
    EXPECT_NEAR(Heard(), 0.25f * kCentre, 1e-6) << "the first keeps playing";
}
