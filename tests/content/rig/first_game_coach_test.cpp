#include <gtest/gtest.h>

#include "content/rig/first_game_coach.h"
#include "engine/platform/settings_store.h"
#include "game/core/game_manager.h"
#include "tests/content/content_fixture.h"

using FirstGameCoachTest = ContentTest;

// The first game of a game shows its gesture until the first point; the game is then taught
// in both its modes, and its next game starts without the overlay. Another game still shows it.
TEST_F(FirstGameCoachTest, TheOverlayShowsUntilTheFirstPointOfAGamesFirstGame) {
    for (const char* scene : {"Pillars", "PillarsHard", "CubeShooter"})
        SettingsStore::DeleteKey(content::FirstGameCoach::KeyFor(scene));
    EXPECT_EQ(content::FirstGameCoach::KeyFor("Pillars"),
              content::FirstGameCoach::KeyFor("PillarsHard"));
    EXPECT_NE(content::FirstGameCoach::KeyFor("LapRacing"),
              content::FirstGameCoach::KeyFor("StraightTrack"));

    ASSERT_TRUE(Load("Pillars"));
    Frames(30);
    EXPECT_TRUE(Showing("First Game")) << "the first game teaches";
    GameManager::currentScore = 1;
    Frames(2);
    EXPECT_FALSE(Showing("First Game")) << "until the first point";

    for (const char* scene : {"PillarsHard", "Pillars"}) {
        GameManager::ResetClassState();
        ASSERT_TRUE(Load(scene));
        Frames(2);
        EXPECT_FALSE(Showing("First Game")) << scene << ": taught";
    }
    GameManager::ResetClassState();
    ASSERT_TRUE(Load("CubeShooter"));
    Frames(2);
    EXPECT_TRUE(Showing("First Game")) << "another game is taught on its own";
}
