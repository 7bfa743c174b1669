/*
 * Plays rounds of the sync calibration in Home, first with taps the test times itself and then
 * with the autoplay bot, and checks the offset that comes out. The offset is stored in
 * milliseconds, while the game's music clock takes it in seconds. Taps are read once a frame, so a
 * measured offset can lie up to one frame, 16.7 ms, above the intended one.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "content/bots/autoplay.h"
#include "engine/audio/audio_settings.h"
#include "engine/core/scene.h"
#include "engine/platform/settings_store.h"
#include "engine/ui/rect_transform.h"
#include "game/music/music_timing.h"
#include "game/music/sync_calibration.h"
#include "game/music/sync_calibrator.h"
#include "tests/content/content_fixture.h"

namespace {

class SettingsSyncTest : public ContentTest {
  protected:
    Text* Readout() {
        return GameObject::Find("Sync Card")
            ->transform()
            ->Find("Offset")
            ->gameObject()
            ->GetComponent<Text>();
    }
};

// A round of taps 60 ms after each click: the offset is about that (frames are 16.7 ms), is
// stored, and shows; a round without taps keeps it; Reset forgets it.
TEST_F(SettingsSyncTest, TapsAlongAndStoresTheMedianOffset) {
    ASSERT_TRUE(Load("Home"));
    Frames(2);
    PressOnHome("Hub Panel/Settings Button");
    GameObject* card = GameObject::Find("Sync Card");
    ASSERT_NE(card, nullptr);
    auto* sync = card->GetComponent<SyncCalibrator>();
    EXPECT_EQ(Readout()->text, "0 ms");
    PressOnHome("Settings Panel/Sync Card/Start Button");

    // A negative time means that no click is known yet. The first is taken from the calibrator
    // once it runs, and later ones follow by adding the interval.
    double click = -1;
    // Stops when the round is over, or after twelve seconds of frames if it never ends.
    for (int f = 0; f < 60 * 12 && sync->state() != SyncCalibrator::State::IDLE; ++f) {
        if (click < 0 && sync->state() == SyncCalibrator::State::RUNNING)
            click = sync->NextClickTime();
        // A tap queued now is read in the next frame.
        if (click >= 0 && AudioSettings::smoothDspTime() + 1 / 60.0 >= click + 0.060) {
            input->QueueTap({375, 700});
            click += sync_calibration::kInterval;
        }
        Frames(1);
    }
    ASSERT_EQ(sync->state(), SyncCalibrator::State::IDLE);
    // The fallback of -1 lies outside the accepted range, so an offset that was never stored fails
    // here.
    const float stored = SettingsStore::GetFloat(sync_calibration::kOffsetKey, -1);
    EXPECT_GE(stored, 60.0f);
    EXPECT_LT(stored, 60.0f + 1000 / 60.0f);
    EXPECT_EQ(Readout()->text, fmt::format("{:.0f} ms", stored));
    EXPECT_TRUE(Log::Contains("Sync: the offset is now"));

    PressOnHome("Settings Panel/Sync Card/Start Button");
    for (int f = 0; f < 60 * 12 && sync->state() != SyncCalibrator::State::IDLE; ++f)
        Frames(1);
    EXPECT_TRUE(Log::Contains("Sync: only 0 of 8 clicks had a tap"));
    EXPECT_FLOAT_EQ(SettingsStore::GetFloat(sync_calibration::kOffsetKey, -1), stored);
    EXPECT_EQ(Readout()->text, fmt::format("{:.0f} ms (try again)", stored));

    // Reset removes the key and does not store a zero, and the readout falls back to 0 ms.
    PressOnHome("Settings Panel/Sync Card/Reset Button");
    EXPECT_FALSE(SettingsStore::HasKey(sync_calibration::kOffsetKey));
    EXPECT_EQ(Readout()->text, "0 ms");
    EXPECT_EQ(Log::ErrorCount(), 0);
}

// Started in Home, the bot runs the Sync first and then plays: the game's clock reads the
// offset it stored.
TEST_F(SettingsSyncTest, TheBotRunsTheSyncThenPlays) {
    // The bot is added before the scene loads, and from there on the test presses nothing itself.
    engine.AddModule<content::AutoplayBot>();
    ASSERT_TRUE(Load("Home"));
    Frames(1);
    ASSERT_EQ(SceneManager::GetActiveScene().name, "Home");
    // Allows up to 40 seconds for the calibration and the start of a game.
    for (int f = 0; f < 60 * 40 && SceneManager::GetActiveScene().name == "Home"; ++f)
        Frames(1);
    ASSERT_NE(SceneManager::GetActiveScene().name, "Home");
    ASSERT_TRUE(SettingsStore::HasKey(sync_calibration::kOffsetKey));
    const float stored = SettingsStore::GetFloat(sync_calibration::kOffsetKey);
    EXPECT_GE(stored, 0.0f) << "it taps as it hears each click";
    EXPECT_LT(stored, 1000 / 60.0f);
    // Half a second lets the new scene start its music clock before that is read.
    Frames(30);
    ASSERT_TRUE(MusicTiming::Main);
    // A stored 10 ms, for example, must arrive as 0.010 s.
    EXPECT_NEAR(MusicTiming::Main->syncOffset, stored / 1000.0, 1e-6);
    EXPECT_EQ(Log::ErrorCount(), 0);
}

}  // namespace
