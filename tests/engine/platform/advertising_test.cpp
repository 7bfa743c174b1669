/*
 * Checks how an advert travels from Show to its result, for the default service, the scripted one
 * and the house one. A caller passes a placement and a callback to Show; the answer comes back as
 * FAILED, SKIPPED or FINISHED, either inside that call or later. The scripted service waits for
 * the test to release each result, while the house service opens a panel object that ends by
 * running out of time, by being closed or by being torn down. The service has to be initialised
 * first, and the panel tests need a live engine whose frames they step by hand.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/platform/advertising.h"
#include "engine/platform/advertising_house.h"
#include "engine/platform/advertising_scripted.h"
#include "tests/engine/core/recorder.h"

namespace {

// Gathers results in arrival order, so a test can check both their values and that none came
// twice. Callback captures this, so the struct must stay in place and outlive any Show still
// waiting for its answer.
struct Results {
    std::vector<AdShowResult> got;
    AdvertisingService::ResultCallback Callback() {
        return [this](AdShowResult r) { got.push_back(r); };
    }
};

}  // namespace

TEST(Advertising, UnsupportedByDefaultAndShowFailsAtOnce) {
    Log::SetEcho(false, false);
    // The service is shared by the whole program, and a null one selects a default that supports
    // nothing. Starting from null makes the test independent of what was installed earlier.
    Advertising::SetService(nullptr);
    auto service = Advertising::Service();
    EXPECT_FALSE(service->isSupported());
    service->Initialize("id", true);
    // Initialize is accepted but has no effect on the default service, so callers need no special
    // case for an unsupported platform.
    EXPECT_FALSE(service->isInitialized());
    EXPECT_FALSE(service->IsReady("video"));
    Results r;
    service->Show("video", r.Callback());
    EXPECT_EQ(r.got, std::vector<AdShowResult>{AdShowResult::FAILED});

    auto scripted = std::make_shared<ScriptedAdvertising>();
    Advertising::SetService(scripted);
    EXPECT_EQ(Advertising::Service().get(), scripted.get());
    // Puts the default back, so that later tests do not inherit the scripted service.
    Advertising::SetService(nullptr);
    EXPECT_FALSE(Advertising::Service()->isSupported());
}

TEST(Advertising, ScriptedServiceHoldsResultsUntilCompleted) {
    ScriptedAdvertising s;
    s.Initialize("game-1", true);
    ASSERT_EQ(s.initializeCalls.size(), 1u);
    EXPECT_EQ(s.initializeCalls[0].gameId, "game-1");
    EXPECT_TRUE(s.initializeCalls[0].testMode);
    s.readyPlacements = {"video"};
    Results r;
    // Only "video" is in readyPlacements, so "banner" fails inside the call. It is not recorded
    // either: shown below holds just the two "video" entries.
    s.Show("banner", r.Callback());
    EXPECT_EQ(r.got, std::vector<AdShowResult>{AdShowResult::FAILED}) << "not ready";
    s.Show("video", r.Callback());
    s.Show("video", r.Callback());
    EXPECT_EQ(s.shown, (std::vector<std::string>{"video", "video"}));
    EXPECT_EQ(s.waitingCount(), 2u);
    // Each Complete answers one waiting Show. With two waiting, the first two calls return true
    // and the third returns false and delivers nothing, which leaves three results in all,
    // counting the early FAILED.
    EXPECT_TRUE(s.Complete(AdShowResult::SKIPPED));
    EXPECT_TRUE(s.Complete(AdShowResult::FINISHED));
    EXPECT_FALSE(s.Complete(AdShowResult::FINISHED));
    EXPECT_EQ(r.got, (std::vector<AdShowResult>{AdShowResult::FAILED, AdShowResult::SKIPPED,
                                                AdShowResult::FINISHED}));
    // With immediateResult set, Show calls back before it returns, so nothing is added to the
    // waiting ones.
    s.immediateResult = AdShowResult::FINISHED;
    s.Show("video", r.Callback());
    EXPECT_EQ(r.got.back(), AdShowResult::FINISHED);
    EXPECT_EQ(s.waitingCount(), 0u);
}

class HouseAdvertTest : public EngineTest {
  protected:
    // Default member initialisers run before this body, so house already exists here. Both scenes
    // must be registered before the first one is loaded, and AdB is there for the test that
    // changes scene.
    HouseAdvertTest() {
        SceneManager::Register("AdA", [] { GameObject::Create("InA"); });
        SceneManager::Register("AdB", [] { GameObject::Create("InB"); });
        engine.LoadFirstScene("AdA");
        house->Initialize("", false);
    }
    std::shared_ptr<HouseAdvertising> house = std::make_shared<HouseAdvertising>();
    Results results;
};

TEST_F(HouseAdvertTest, ReadyOnlyWhenInitialisedForServedPlacements) {
    auto fresh = std::make_shared<HouseAdvertising>();
    EXPECT_TRUE(fresh->isSupported());
    EXPECT_FALSE(fresh->IsReady("video")) << "not before Initialize";
    EXPECT_TRUE(house->IsReady("video"));
    EXPECT_TRUE(house->IsReady("rewardedVideo"));
    EXPECT_FALSE(house->IsReady("banner"));
    // Show on a service that was never initialised answers FAILED at once and creates no panel
    // object.
    fresh->Show("video", results.Callback());
    EXPECT_EQ(results.got, std::vector<AdShowResult>{AdShowResult::FAILED});
    EXPECT_EQ(GameObject::Find("HouseAdvert"), nullptr);
}

TEST_F(HouseAdvertTest, PanelRunsOnRealTimeWhilePausedAndSurvivesLoads) {
    house->showSeconds = 1;
    std::vector<std::string> dressed;
    house->dressPanel = [&](GameObject* p, const std::string& id) {
        dressed.push_back(p->name + ":" + id);
    };
    // With a time scale of 0, scaled time stands still, so a panel counting in it would never
    // finish. The countdown therefore has to use unscaled time.
    Time::timeScale = 0;  // the game pauses at game over
    house->Show("rewardedVideo", results.Callback());
    EXPECT_EQ(dressed, std::vector<std::string>{"HouseAdvert:rewardedVideo"});
    ASSERT_NE(house->panel(), nullptr);
    EXPECT_FALSE(house->IsReady("video")) << "one advert at a time";
    SceneManager::LoadScene("AdB");
    // 30 frames of 1/60 s are 0.5 s of the 1 s advert, so it is still open. The 40 frames further
    // down bring the total to 70, about 1.17 s, which is past the end.
    Frames(30);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "AdB");
    EXPECT_NE(GameObject::Find("HouseAdvert"), nullptr) << "kept across the load";
    EXPECT_TRUE(results.got.empty());
    EXPECT_GT(house->secondsLeft(), 0.0f);
    Frames(40);
    EXPECT_EQ(results.got, std::vector<AdShowResult>{AdShowResult::FINISHED});
    EXPECT_EQ(GameObject::Find("HouseAdvert"), nullptr);
    EXPECT_FALSE(house->showing());
    EXPECT_TRUE(house->IsReady("video"));
}

TEST_F(HouseAdvertTest, CloseButtonSkipsAndTheCallbackMayShowTheNext) {
    house->Show("video", results.Callback());
    Frames(2);
    auto* panel = house->panel()->GetComponent<HouseAdvertPanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->placementId, "video");
    // Two frames have taken 2/60 s, about 0.033 s, off the full time; the tolerance allows for
    // float rounding.
    EXPECT_NEAR(panel->secondsLeft(), house->showSeconds - 2 / 60.0f, 1e-3);
    panel->Close();
    panel->Close();  // a second press does nothing
    EXPECT_EQ(results.got, std::vector<AdShowResult>{AdShowResult::SKIPPED});
    // The result arrived inside Close, but the panel object is expected to be gone only after
    // another frame.
    Frames(1);
    EXPECT_EQ(GameObject::Find("HouseAdvert"), nullptr);

    // A result callback that shows the next advert at once.
    house->Show("video", [&](AdShowResult r) {
        results.got.push_back(r);
        // This runs inside Close of the first panel. An open advert makes IsReady false, so the
        // service must have let go of the old one before it calls back, or this Show would be
        // refused.
        house->Show("rewardedVideo", results.Callback());
    });
    house->panel()->GetComponent<HouseAdvertPanel>()->Close();
    EXPECT_TRUE(house->showing());
    EXPECT_EQ(house->panel()->GetComponent<HouseAdvertPanel>()->placementId, "rewardedVideo");
}

TEST(HouseAdvert, EngineShutdownWhileShowingReportsFailed) {
    Log::SetEcho(false, false);
    auto house = std::make_shared<HouseAdvertising>();
    house->Initialize("", false);
    Results results;
    {
        // The engine is destroyed at the end of this block, one frame into the advert. The waiting
        // callback must still be answered, exactly once, and the service must no longer count as
        // showing.
        Engine engine;
        house->Show("video", results.Callback());
        engine.RunFrame(1.0 / 60);
    }
    EXPECT_EQ(results.got, std::vector<AdShowResult>{AdShowResult::FAILED});
    EXPECT_FALSE(house->showing());

    // A service dropped while its panel is open takes the panel with it.
    Engine engine;
    auto other = std::make_shared<HouseAdvertising>();
    other->Initialize("", false);
    other->Show("video", results.Callback());
    // Drops the test's only reference while the advert is open. The frame that follows gives the
    // engine the chance to remove the panel object.
    other.reset();
    engine.RunFrame(1.0 / 60);
    EXPECT_EQ(GameObject::Find("HouseAdvert"), nullptr);
}
