/*
 * Follows the house advert from the request to its closing, with our panel installed as the
 * advertising service. AdManager::ShowAd opens the panel and raises isPlaying, which stays up
 * until the close button or the countdown ends the advert.
 */
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/platform/advertising_house.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "game/core/ad_initializer.h"
#include "game/core/ad_manager.h"
#include "game/ui/house_advert_look.h"
#include "tests/game/core/game_fixture.h"

class HouseAdvertLookTest : public GameTest {
  protected:
    HouseAdvertLookTest() {
        // Installed before the frame below, in which the initializer starts the service, so that
        // the service started is this one.
        house = HouseAdvertLook::Install();
        GameObject* o = GameObject::Create("Ads");
        o->AddComponent<AdInitializer>();
        manager = o->AddComponent<AdManager>();
        Frames(1);  // the initializer starts the service
    }
    std::shared_ptr<HouseAdvertising> house;
    AdManager* manager = nullptr;
};

TEST_F(HouseAdvertLookTest, GameOverAdvertShowsOurPanelUntilClosed) {
    ASSERT_EQ(Advertising::Service().get(), house.get());
    EXPECT_TRUE(house->isInitialized());
    manager->ShowAd();
    EXPECT_TRUE(AdManager::isPlaying);
    GameObject* panel = GameObject::Find("HouseAdvert");
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->GetComponent<Canvas>(), nullptr);
    EXPECT_GT(panel->GetComponent<Canvas>()->sortingOrder, 100) << "over the game's panels";
    Frames(1);
    auto* countdown = panel->transform()->Find("Countdown")->gameObject()->GetComponent<Text>();
    EXPECT_EQ(countdown->text, "Closes in 5 s");

    auto* close = panel->transform()->Find("Close")->gameObject()->GetComponent<Button>();
    ASSERT_NE(close, nullptr);
    // The click lowers isPlaying at once, but the panel is looked for only after another frame.
    close->OnClick();
    EXPECT_FALSE(AdManager::isPlaying);
    Frames(1);
    EXPECT_EQ(GameObject::Find("HouseAdvert"), nullptr);
}

TEST_F(HouseAdvertLookTest, PanelClosesItselfWhileTheGameIsPaused) {
    GameManager::isPaused = true;
    // With the time scale at 0 the game clock stands still, so the countdown has to run on real
    // frame time.
    Time::timeScale = 0;
    manager->ShowAd();
    Frames(4 * 60);
    auto* countdown = GameObject::Find("HouseAdvert")->transform()->Find("Countdown")->gameObject();
    EXPECT_EQ(countdown->GetComponent<Text>()->text, "Closes in 1 s");
    // At 60 frames a second, 240 frames leave about one second; 61 more carry the countdown just
    // past its five.
    Frames(61);
    EXPECT_FALSE(AdManager::isPlaying);
    EXPECT_EQ(GameObject::Find("HouseAdvert"), nullptr);
    EXPECT_TRUE(house->IsReady("video")) << "ready for the next game over";
}
