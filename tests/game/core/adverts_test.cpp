/*
 * Drives the advert manager and initializer against the fixture's scripted advertising service. A
 * test sets which placements are ready and, if it wants one, an immediate result; it then makes
 * requests and reads back the placements shown and the debug lines. Without an immediate result a
 * show stays open until the test calls Complete. The playing flag is a static field, so it is
 * shared by all managers and outlives each of them.
 */
#include <gtest/gtest.h>

#include "engine/platform/files.h"
#include "engine/platform/settings_store.h"
#include "game/core/ad_initializer.h"
#include "game/core/ad_manager.h"
#include "game/core/user_data.h"
#include "tests/game/core/game_fixture.h"

class AdvertsTest : public GameTest {
  protected:
    AdManager* MakeManager() { return GameObject::Create("Ads")->AddComponent<AdManager>(); }
};

TEST_F(AdvertsTest, RequestShowsReadyPlacementsAndLogsInOrder) {
    AdManager* am = MakeManager();
    ads->readyPlacements = {"rewardedVideo"};
    am->ShowAd();
    EXPECT_TRUE(AdManager::isPlaying) << "until the result comes back";
    EXPECT_EQ(ads->shown, std::vector<std::string>{"rewardedVideo"});
    am->ShowSkippableAd();  // "video" is not ready
    // The ready placement logs its name and the other one "not ready"; both requests end with "AD
    // TRIED".
    EXPECT_EQ(DebugLines(),
              (std::vector<std::string>{"rewardedVideo", "AD TRIED", "not ready", "AD TRIED"}));
    ads->Complete(AdShowResult::SKIPPED);
    EXPECT_FALSE(AdManager::isPlaying);
    EXPECT_EQ(GameData::adsCounter, 0) << "no reward of any kind";
}

TEST_F(AdvertsTest, SwitchedOffAdvertsSkipAllButTheRewardedPlacement) {
    AdManager* am = MakeManager();
    // All three are ready, so only the switch can hold a request back below.
    ads->readyPlacements = {"video", "rewardedVideo", "banner"};
    ads->immediateResult = AdShowResult::FINISHED;
    am->ShowBanner();
    EXPECT_TRUE(am->AdsAreOn());
    am->TurnAdsOff();
    EXPECT_FALSE(am->AdsAreOn());
    // Read straight after TurnAdsOff, with no frame or flush between, so that call itself must
    // have written the file.
    std::optional<UserData> onDisk = UserDataFormat::Decode(Files::ReadAll(SavePath()).value());
    ASSERT_TRUE(onDisk.has_value());
    EXPECT_FALSE(onDisk->adsOn) << "saved at once";
    Log::Clear();
    am->ShowSkippableAd();
    am->ShowBanner();
    EXPECT_TRUE(DebugLines().empty()) << "no request and no log line";
    am->ShowAd();
    EXPECT_EQ(ads->shown, (std::vector<std::string>{"banner", "rewardedVideo"}));
    EXPECT_EQ(DebugLines(), (std::vector<std::string>{"rewardedVideo", "AD TRIED"}));
}

TEST_F(AdvertsTest, ResultAfterTheManagerIsGoneStillClearsThePlayingFlag) {
    AdManager* am = MakeManager();
    ads->readyPlacements = {"rewardedVideo"};
    am->ShowAd();
    Destroy(am->gameObject());
    // Lets the destroy take effect before the result arrives.
    Frames(1);
    ASSERT_TRUE(ads->Complete(AdShowResult::FINISHED));
    EXPECT_FALSE(AdManager::isPlaying);
}

TEST_F(AdvertsTest, InitializerStartsASupportedServiceOnceWithTheSettingsGameId) {
    SettingsStore::SetString(AdInitializer::kAndroidGameIdKey, "A-123");
    SettingsStore::SetString(AdInitializer::kIosGameIdKey, "I-456");
    struct Case {
        bool supported, initialized;
        size_t calls;
    } const cases[] = {{true, false, 1}, {true, true, 0}, {false, false, 0}};
    // Only a service that is supported and not yet initialized gets a call. The ids are loaded
    // from the settings in all three cases.
    for (const Case& c : cases) {
        ads->supported = c.supported;
        ads->initialized = c.initialized;
        // One service serves all the cases, so the calls of the case before must go.
        ads->initializeCalls.clear();
        GameObject* o = GameObject::Create("Init");
        auto* init = o->AddComponent<AdInitializer>();
        init->testMode = true;
        Frames(1);
        ASSERT_EQ(ads->initializeCalls.size(), c.calls);
        EXPECT_EQ(init->androidGameId, "A-123");
        EXPECT_EQ(init->iosGameId, "I-456");
        if (c.calls) {
            // Both ids are loaded, but the Android one is passed on.
            EXPECT_EQ(ads->initializeCalls[0].gameId, "A-123");
            EXPECT_TRUE(ads->initializeCalls[0].testMode);
        }
        Destroy(o);
    }
    // Without settings the ids stay empty: none is ever written in code.
    SettingsStore::Clear();
    auto* bare = GameObject::Create("Bare")->AddComponent<AdInitializer>();
    Frames(1);
    EXPECT_EQ(bare->androidGameId, "");
    EXPECT_EQ(bare->iosGameId, "");
}
