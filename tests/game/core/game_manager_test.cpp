/*
 * Checks the rules in GameManager: score, countdown, speed, lives, high scores, pausing, the
 * advert cadence and the scene changes. Most of that state is static, so tests write the fields
 * directly, call one rule and read the fields back; the fixture resets them before each test.
 * Arithmetic tests use a bare manager or none and set the clock with At. The others load a scene
 * with BuildGame and run frames of a sixtieth of a second. The countdown ends at timeStart plus
 * timeLimit, so giving or taking time moves timeStart.
 */
#include <gtest/gtest.h>

#include <climits>

#include "engine/core/time.h"
#include "engine/platform/files.h"
#include "game/core/game_manager.h"
#include "game/core/user_data.h"
#include "tests/game/core/game_fixture.h"

class GameRulesTest : public GameTest {
  protected:
    /// A game scene: the manager with its two panels and, unless told otherwise, its advert
    /// component.
    GameManager* BuildGame(bool hardMode = false, bool withAds = true) {
        // The builder runs again on a reload, so it keeps copies of what it needs.
        LoadFirst("Game", [hardMode, withAds] {
            GameObject* o = GameObject::Create("GameManager");
            auto* gm = o->AddComponent<GameManager>();
            gm->hardMode = hardMode;
            if (withAds) gm->ads = o->AddComponent<AdManager>();
            // Left active on purpose: the manager has to hide this panel itself when it wakes.
            gm->gameOver = GameObject::Create("GameOver");
            gm->pauseMenu = GameObject::Create("Pause");
            gm->pauseMenu->SetActive(false);
        });
        // The builder has run by now, so the manager is found before any frame. What it does at
        // its start still needs Frames(1).
        return GameObject::Find("GameManager")->GetComponent<GameManager>();
    }
    // Sets the game clock directly, so that countdown sums can be checked without running frames.
    static void At(float now) { Time::time = now; }
};

TEST_F(GameRulesTest, ScoreNeverGoesBelowZero) {
    // 3 - 5 would be -2 and becomes 0; INT_MAX + 1 stays at INT_MAX instead of wrapping.
    struct Case {
        int start, add, expected;
    } const cases[] = {{3, -5, 0}, {0, 1, 1}, {2, 5, 7}, {4, -4, 0}, {INT_MAX, 1, INT_MAX}};
    for (const Case& c : cases) {
        GameManager::currentScore = c.start;
        GameManager::AddToScore(c.add);
        EXPECT_EQ(GameManager::currentScore, c.expected) << c.start << " + " << c.add;
    }
    // Only the sum of the two fixed awards is checked, not how it is split.
    GameManager::currentScore = 0;
    GameManager::AddToScoreSingle();
    GameManager::AddToScoreSpecial();
    EXPECT_EQ(GameManager::currentScore, 6);
}

TEST_F(GameRulesTest, CountdownFollowsModeAndSpeedFactor) {
    // The limit is 11 s, or 7.5 s in hard mode, divided by the speed factor: hard mode at factor 3
    // gives 7.5 / 3 = 2.5 s.
    struct Case {
        bool hard;
        float speed, limit;
    } const cases[] = {{false, 1, 11},
                       {true, 1, 7.5f},
                       {false, 3, 11.0f / 3},
                       {true, 3, 2.5f},
                       {false, 1.05f, 11 / 1.05f}};
    for (const Case& c : cases) {
        // Mode and factor must be set before ResetTimer, which works the limit out from them at
        // that moment.
        GameManager::isHardMode = c.hard;
        GameManager::speedFactor = c.speed;
        At(20);
        GameManager::ResetTimer(-1);
        EXPECT_FLOAT_EQ(GameManager::timeLimit, c.limit);
        EXPECT_FLOAT_EQ(GameManager::timeStart, 20);
        EXPECT_FLOAT_EQ(GameManager::GetTimePercent(), 1);
        At(20 + c.limit / 2);
        // Adding half the limit to 20 rounds in float, hence a tolerance instead of an exact
        // match.
        EXPECT_NEAR(GameManager::GetTimeLeft(), c.limit / 2, 1e-5);
        EXPECT_NEAR(GameManager::GetTimePercent(), 0.5f, 1e-5);
    }
    // A non-negative length starts the same default countdown.
    GameManager::isHardMode = false;
    GameManager::speedFactor = 2;
    GameManager::ResetTimer(30);
    // 11 / 2 = 5.5; the 30 has no effect.
    EXPECT_FLOAT_EQ(GameManager::timeLimit, 5.5f);
}

TEST_F(GameRulesTest, GivingAndTakingTimeMovesTheStart) {
    GameManager gm;  // only its arithmetic: never added to an object
    At(10);
    GameManager::ResetTimer(-1);  // 11 s from 10
    // The start would move from 10 to 14, which lies in the future.
    GameManager::AddTime(4);
    EXPECT_FLOAT_EQ(GameManager::timeStart, 10) << "the start is clamped to now";
    EXPECT_FLOAT_EQ(GameManager::GetTimeLeft(), 11);
    // The start goes from 10 to 7, so the end is at 18 and 8 s are left.
    GameManager::AddTime(-3);
    EXPECT_FLOAT_EQ(GameManager::timeStart, 7);
    EXPECT_FLOAT_EQ(GameManager::GetTimeLeft(), 8);
    GameManager::AddTime(-100);
    EXPECT_FLOAT_EQ(GameManager::timeStart, 0) << "never below 0";
    At(30);
    GameManager::ResetTimer(-1);
    // The start goes from 30 to 18 and the end to 29, a second before now. Time left and
    // percentage then read 0, not a negative number.
    GameManager::AddTime(-12);  // more than is left
    EXPECT_TRUE(gm.TimeIsUp());
    EXPECT_FLOAT_EQ(GameManager::GetTimeLeft(), 0);
    EXPECT_FLOAT_EQ(GameManager::GetTimePercent(), 0);

    // The shares are taken from the full limit of 11 s, not from what is left. AddFractionTime
    // divides by its argument, and a divisor below 1 counts as 1, so 0.5 gives 11 s and not 22.
    struct Case {
        const char* what;
        void (*give)();
        float given;
    } const cases[] = {
        {"AddHalfTime (a fifth)", [] { GameManager::AddHalfTime(); }, 11.0f / 5},
        {"AddTrueHalfTime", [] { GameManager::AddTrueHalfTime(); }, 5.5f},
        {"AddFractionTime(4)", [] { GameManager::AddFractionTime(4); }, 11.0f / 4},
        {"AddFractionTime(0.5) as 1", [] { GameManager::AddFractionTime(0.5f); }, 11},
        {"AddTimeBasedOnScore(3)",
         [] {
             GameManager gm2;
             gm2.AddTimeBasedOnScore(3);
         },
         3},
    };
    for (const Case& c : cases) {
        At(100);
        GameManager::timeLimit = 11;
        // The start has 20 s of room before the clamp at now (100). The largest gift is 11 s, so
        // each one shows in full.
        GameManager::timeStart = 80;  // 9 s past the end
        c.give();
        EXPECT_FLOAT_EQ(GameManager::timeStart, 80 + c.given) << c.what;
    }
    At(100);
    // 95 + 11 = 106 is past now, so the start stops at 100.
    GameManager::timeStart = 95;
    GameManager::AddFractionTime(1);
    EXPECT_FLOAT_EQ(GameManager::GetTimeLeft(), 11) << "refills up to the full limit only";

    // 3 - 5 would be -2, but the limit has a floor of 1 s. The next step counts from that floor: 1
    // + 2.5 = 3.5.
    GameManager::timeLimit = 3;
    GameManager::AddToTimeLimit(-5);
    EXPECT_FLOAT_EQ(GameManager::timeLimit, 1);
    GameManager::AddToTimeLimit(2.5f);
    EXPECT_FLOAT_EQ(GameManager::timeLimit, 3.5f);
}

TEST_F(GameRulesTest, TimeIsUpAtAMillisecondLeft) {
    GameManager gm;
    GameManager::timeLimit = 1;
    GameManager::timeStart = 5;
    // The countdown ends at 6. At 5.998 there are 2 ms left and it still runs; at 5.9995 there is
    // half a millisecond left and it counts as up.
    struct Case {
        float now;
        bool up;
    } const cases[] = {{5.5f, false}, {5.998f, false}, {5.9995f, true}, {6, true}, {60, true}};
    for (const Case& c : cases) {
        At(c.now);
        EXPECT_EQ(gm.TimeIsUp(), c.up) << c.now;
    }
}

TEST_F(GameRulesTest, SpeedFactorStepsAndCap) {
    // Both steps multiply by 1.05. The capped one stops at 3 (2.9 would give 3.045) and lifts a
    // result below 1 to 1 (0.5 would give 0.525). IsSpeedCap holds at 3 but not at 3.15, so it
    // does not mean "at or past the cap".
    struct Case {
        float from;
        bool capped;  // IncreaseSpeedFactor, else IncreaseSpeed
        float to;
        bool atCap;
    } const cases[] = {{1, true, 1.05f, false},
                       {2.9f, true, 3, true},
                       {3, true, 3, true},
                       {3, false, 3.15f, false},
                       {0.5f, true, 1, false}};
    GameManager gm;
    for (const Case& c : cases) {
        GameManager::speedFactor = c.from;
        if (c.capped)
            GameManager::IncreaseSpeedFactor();
        else
            gm.IncreaseSpeed();
        EXPECT_FLOAT_EQ(GameManager::speedFactor, c.to) << c.from;
        EXPECT_EQ(GameManager::IsSpeedCap(), c.atCap) << c.from;
    }
    // The percentage is the current factor over the base one: 3 / 2 = 1.5.
    GameManager::baseSpeedFactor = 2;
    GameManager::speedFactor = 3;
    EXPECT_FLOAT_EQ(GameManager::FactorPercent(), 1.5f);
}

TEST_F(GameRulesTest, WordLengthAndLivesStayInBounds) {
    GameManager gm;
    // Each call adds one letter and keeps the length from 2 to 8: 0 + 1 is raised to 2, and 8
    // stays 8.
    struct Case {
        int from, to;
    } const words[] = {{8, 8}, {0, 2}, {2, 3}, {7, 8}};
    for (const Case& c : words) {
        gm.currentWordLength = c.from;
        gm.AddToWordLength();
        EXPECT_EQ(gm.currentWordLength, c.to) << c.from;
    }
    // Losing a life at 0 leaves 0, and the third life earned is dropped because the maximum is 2.
    GameManager::maxLives = 2;
    GameManager::currentLives = 0;
    gm.LoseLife();
    EXPECT_EQ(GameManager::currentLives, 0);
    gm.EarnLife();
    gm.EarnLife();
    gm.EarnLife();
    EXPECT_EQ(GameManager::currentLives, 2);
    // AddMaxLife raises only the ceiling; the lives stay at 2 until EarnMaxLife brings them up to
    // 3.
    gm.AddMaxLife();
    EXPECT_EQ(GameManager::maxLives, 3);
    EXPECT_EQ(GameManager::currentLives, 2);
    gm.EarnMaxLife();
    EXPECT_EQ(GameManager::currentLives, 3);
    GameManager::currentCount = 0;
    EXPECT_TRUE(gm.CounterIsUp());
    GameManager::currentCount = 1;
    EXPECT_FALSE(gm.CounterIsUp());
}

TEST_F(GameRulesTest, ResetStartsAFreshGameAndKeepsTheRest) {
    // The saved scores are in GameData; the reset has to copy them into GameManager's own fields.
    GameData::highScore = 40;
    GameData::highScoreHard = 20;
    GameManager::currentScore = 9;
    GameManager::isHighScore = true;
    GameManager::platformsReached = 3;
    GameManager::isPaused = true;
    GameManager::speedFactor = 2.5f;
    // The base differs from the current maximum, to show that a reset goes back to 2 and drops the
    // lives gained during play.
    GameManager::baseMaxLives = 2;
    GameManager::maxLives = 5;
    GameManager::currentLives = 0;
    GameManager::hitsNeeded = 4;
    GameManager::isHardMode = true;
    GameManager::timeLimit = 3;
    GameManager::currentCount = 6;
    Time::timeScale = 0;
    At(12);
    // The countdown restarts at 12 but keeps its old limit of 3 s; working out a new limit takes a
    // ResetTimer call.
    GameManager::ResetGame();
    EXPECT_EQ(GameManager::highScore, 40);
    EXPECT_EQ(GameManager::highScoreHard, 20);
    EXPECT_EQ(GameManager::currentScore, 0);
    EXPECT_FALSE(GameManager::isHighScore);
    EXPECT_EQ(GameManager::platformsReached, 0);
    EXPECT_FALSE(GameManager::isPaused);
    EXPECT_EQ(Time::timeScale, 1);
    EXPECT_FLOAT_EQ(GameManager::timeStart, 12);
    EXPECT_FLOAT_EQ(GameManager::speedFactor, 1);
    EXPECT_EQ(GameManager::maxLives, 2);
    EXPECT_EQ(GameManager::currentLives, 2);
    EXPECT_EQ(GameManager::hitsNeeded, 1);
    EXPECT_TRUE(GameManager::isHardMode) << "left alone";
    EXPECT_FLOAT_EQ(GameManager::timeLimit, 3) << "left alone";
    EXPECT_EQ(GameManager::currentCount, 6) << "left alone";
}

TEST_F(GameRulesTest, SceneStartTakesTheMenusModeThenItsOwn) {
    GameManager::isHardMode = true;  // as the menu left it
    GameManager::currentScore = 5;
    GameManager* gm = BuildGame(/*hardMode=*/false);
    EXPECT_EQ(GameManager::currentScore, 0) << "reset when created";
    EXPECT_FALSE(gm->gameOver->activeSelf());
    // The manager's start comes with the first frame. It sets the timer before it takes over the
    // scene's mode, so a hard limit of 7.5 s stands beside a normal mode until the next timer
    // reset.
    Frames(1);
    EXPECT_FLOAT_EQ(GameManager::timeLimit, 7.5f) << "the first limit follows the menu's mode";
    EXPECT_FALSE(GameManager::isHardMode) << "then the scene's flag";
    GameManager::ResetTimer(-1);
    EXPECT_FLOAT_EQ(GameManager::timeLimit, 11);
}

TEST_F(GameRulesTest, RunningOutOfTimeEndsTheGameOnce) {
    GameManager* gm = BuildGame();
    Frames(1);
    // Set after the scene is built, because creating the manager resets the score.
    GameManager::currentScore = 4;
    // The first three debug lines must come from the game over, so earlier ones are dropped.
    Log::Clear();
    // 11 s at 60 frames a second is 660 frames; two more allow for rounding in the clock.
    Frames(11 * 60 + 2);
    EXPECT_TRUE(GameManager::isPaused);
    EXPECT_EQ(GameManager::gamesOver, 1);
    EXPECT_TRUE(gm->gameOver->activeSelf());
    EXPECT_EQ(Time::timeScale, 0);
    // The three numbers, then the advert lines of the first game over.
    std::vector<std::string> lines = DebugLines();
    ASSERT_GE(lines.size(), 3u);
    float start = GameManager::timeStart, limit = GameManager::timeLimit;
    EXPECT_EQ(lines[0], fmt::format("{}", start));
    EXPECT_EQ(lines[1], fmt::format("{}", limit));
    EXPECT_EQ(lines[2], fmt::format("{}", start + limit));
    EXPECT_EQ(GameData::highScore, 4);
    EXPECT_TRUE(GameManager::isHighScore);

    // Paused: the clock and the countdown stand still, and nothing ends again.
    float left = GameManager::GetTimeLeft();
    Frames(30);
    EXPECT_EQ(GameManager::GetTimeLeft(), left);
    EXPECT_EQ(GameManager::gamesOver, 1);
    // The counter started at 0, so one game over must leave 1 in the file.
    std::optional<UserData> onDisk = UserDataFormat::Decode(Files::ReadAll(SavePath()).value());
    ASSERT_TRUE(onDisk.has_value());
    EXPECT_EQ(onDisk->adsCounter, 1) << "the advanced counter is saved";
    EXPECT_EQ(onDisk->highScore, 4);
}

TEST_F(GameRulesTest, PauseHoldsTheClockUntilResumed) {
    GameManager* gm = BuildGame();
    Frames(2);
    gm->PauseGame();
    EXPECT_EQ(Time::timeScale, 0);
    EXPECT_TRUE(gm->pauseMenu->activeSelf());
    Time::timeScale = 1;  // someone else's change lasts one frame at most
    Frames(1);
    // Read only after the frame that puts the scale back to 0, since the clock may have moved
    // until then.
    float left = GameManager::GetTimeLeft();
    Frames(20);
    EXPECT_EQ(Time::timeScale, 0);
    EXPECT_EQ(GameManager::GetTimeLeft(), left);
    gm->ResumeGame();
    EXPECT_FALSE(gm->pauseMenu->activeSelf());
    Frames(2);
    EXPECT_EQ(Time::timeScale, 1);
    EXPECT_LT(GameManager::GetTimeLeft(), left);
}

TEST_F(GameRulesTest, HighScorePathPerMode) {
    // A score must beat the saved one of its own mode: 10 against 10 is no high score, while a
    // hard 25 beats the hard 20 even though the normal score is 30. The other mode's score stays
    // as it was.
    struct Case {
        bool hard;
        int savedNormal, savedHard, score;
        bool isHighScore;
        int normalAfter, hardAfter;
    } const cases[] = {
        {false, 10, 20, 11, true, 11, 20}, {false, 10, 20, 10, false, 10, 20},
        {false, 10, 0, 5, false, 10, 0},   {true, 10, 20, 20, false, 10, 20},
        {true, 10, 20, 21, true, 10, 21},  {true, 30, 20, 25, true, 30, 25},
    };
    // This manager has no panels and no advert component, so EndGame has to work without them.
    GameManager gm;
    for (const Case& c : cases) {
        GameData::highScore = c.savedNormal;
        GameData::highScoreHard = c.savedHard;
        std::filesystem::remove(GameData::SavePath());  // the case's scores are all there is
        GameManager::ResetScore();
        GameManager::isHardMode = c.hard;
        // Set after ResetScore, so that the reset cannot touch it.
        GameManager::currentScore = c.score;
        gm.EndGame();
        EXPECT_EQ(GameManager::isHighScore, c.isHighScore) << c.hard << " " << c.score;
        EXPECT_EQ(GameData::highScore, c.normalAfter);
        EXPECT_EQ(GameData::highScoreHard, c.hardAfter);
        EXPECT_EQ(GameManager::highScore, c.normalAfter) << "the copies follow";
        EXPECT_EQ(GameManager::highScoreHard, c.hardAfter);
    }
}

TEST_F(GameRulesTest, ReplayAndHomeResetAndLoad) {
    SceneManager::Register("Home", [] { GameObject::Create("HomeThing"); });
    GameManager* gm = BuildGame();
    Frames(1);
    GameManager::currentScore = 7;
    // Ending and pausing together opens both panels, so that the replay has both to close.
    gm->EndGame();
    gm->PauseGame();
    gm->ReplayGame();
    EXPECT_FALSE(GameManager::isPaused);
    EXPECT_EQ(GameManager::currentScore, 0);
    EXPECT_FALSE(gm->gameOver->activeSelf());
    EXPECT_FALSE(gm->pauseMenu->activeSelf());
    // The fields and panels are reset during the call, but the scene is checked only after a frame
    // has run.
    Frames(1);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Game");
    EXPECT_NE(GameObject::Find("GameManager"), nullptr) << "the scene was built again";

    // The old manager belonged to the scene that was replaced, so the pointer must be looked up
    // again before use.
    gm = GameObject::Find("GameManager")->GetComponent<GameManager>();
    GameManager::currentScore = 3;
    GameManager::isPaused = true;
    gm->GoHome();
    EXPECT_EQ(GameManager::currentScore, 0);
    EXPECT_FALSE(GameManager::isPaused);
    Frames(1);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Home");
    EXPECT_NE(GameObject::Find("HomeThing"), nullptr);
}

// ---- the advert cadence ----

TEST_F(GameRulesTest, AdvertCadenceOverTwentySixGameOvers) {
    ads->initialized = true;
    ads->readyPlacements = {"video", "rewardedVideo"};
    // The result arrives during the show call, so the playing flag is clear again before the next
    // game over.
    ads->immediateResult = AdShowResult::FINISHED;
    GameManager* gm = BuildGame();
    for (bool adsOn : {true, false}) {
        GameData::adsCounter = 0;
        GameData::adsOn = adsOn;
        ads->shown.clear();
        std::vector<std::string> perGameOver;
        for (int i = 1; i <= 26; ++i) {
            size_t before = ads->shown.size();
            gm->EndGame();
            // An empty string stands for a game over that showed no advert, which keeps the
            // entries in step with the game-over numbers.
            perGameOver.push_back(ads->shown.size() > before ? ads->shown.back() : "");
        }
        for (int i = 1; i <= 26; ++i) {
            // The choice depends on the counter before it advances, i - 1. At 0 and 25 the
            // rewarded placement shows, even with adverts off; at 5, 10, 15 and 20 the skippable
            // one shows, only with adverts on. 25 is a multiple of 5 too, so the rewarded case
            // must be tested first.
            std::string expected = i == 1 || i == 26           ? "rewardedVideo"
                                   : adsOn && (i - 1) % 5 == 0 ? "video"
                                                               : "";
            EXPECT_EQ(perGameOver[i - 1], expected) << "game over " << i << " adsOn " << adsOn;
        }
        EXPECT_EQ(GameData::adsCounter, 26);
        EXPECT_FALSE(AdManager::isPlaying) << "the result came back";
    }
}

TEST_F(GameRulesTest, GameOverWithoutAdvertComponentStillCountsAndSaves) {
    GameManager* gm = BuildGame(false, /*withAds=*/false);
    GameData::adsCounter = 25;  // the rewarded placement's turn
    gm->EndGame();
    EXPECT_EQ(GameData::adsCounter, 26);
    EXPECT_TRUE(ads->shown.empty());
    EXPECT_TRUE(GameManager::isPaused);
    EXPECT_TRUE(gm->gameOver->activeSelf());
    // With no component to show an advert, the advanced counter must still reach the file.
    std::optional<UserData> onDisk = UserDataFormat::Decode(Files::ReadAll(SavePath()).value());
    ASSERT_TRUE(onDisk.has_value());
    EXPECT_EQ(onDisk->adsCounter, 26);

    // A cadence base of 0 asks for nothing rather than dividing by zero.
    GameManager::adsThreshold = 0;
    gm->ads = gm->gameObject()->AddComponent<AdManager>();
    gm->ShowAds();
    EXPECT_EQ(GameData::adsCounter, 27);
    // Unlike the score, which stops at INT_MAX, this counter wraps round to INT_MIN.
    GameData::adsCounter = INT_MAX;
    gm->ShowAds();
    EXPECT_EQ(GameData::adsCounter, INT_MIN);
}

TEST_F(GameRulesTest, LandingsRefillLivesAndEverySecondOneAddsAMaximumLife) {
    GameManager* gm = BuildGame();
    static int doubled = 0;
    // The static initialiser runs once per process, so a repeated run of this test needs this line
    // to start from 0.
    doubled = 0;
    GameManager::onPlatformReached = [] { ++doubled; };
    GameManager::speedCap = 3;
    GameManager::speedFactor = 3;
    GameManager::currentLives = 0;
    // Each landing adds one to platformsReached; the second one sets it back to 0 and raises the
    // maximum. From a maximum of 1, four landings therefore give 1, 2, 2, 3.
    struct Step {
        int maxLives, platformsReached;
    } const after[] = {{1, 1}, {2, 0}, {2, 1}, {3, 0}};
    // Starting at the cap shows that landings use the uncapped step: 3 grows by 1.05 four times,
    // to about 3.65.
    float speed = 3;
    for (const Step& s : after) {
        gm->PlatformReached();
        speed *= 1.05f;
        EXPECT_EQ(GameManager::maxLives, s.maxLives);
        EXPECT_EQ(GameManager::platformsReached, s.platformsReached);
        EXPECT_EQ(GameManager::currentLives, GameManager::maxLives) << "refilled";
    }
    EXPECT_FLOAT_EQ(GameManager::speedFactor, speed) << "past the cap";
    EXPECT_EQ(doubled, 4) << "the spawner hears every landing";

    // Without the climbing game's spawner the rest still happens.
    GameManager::onPlatformReached = nullptr;
    // One landing short of the threshold, so the next one raises the maximum from 3 to 4 and sets
    // the count back to 0 for the check after it.
    GameManager::platformsReached = 1;
    gm->PlatformReached();
    EXPECT_EQ(GameManager::maxLives, 4);
    gm->CheckPlatforms();
    EXPECT_EQ(GameManager::maxLives, 4) << "below the threshold nothing changes";
}

TEST_F(GameRulesTest, CardCountsAndTheOneResetOfClassState) {
    GameManager::ResetCounter(12, 16);
    EXPECT_EQ(GameManager::currentCount, 12);
    EXPECT_EQ(GameManager::totalCount, 16);
    // Building the scene resets the game but leaves the card count alone, so 12 still stands and
    // the counter is not up.
    BuildGame();
    EXPECT_FALSE(GameObject::Find("GameManager")->GetComponent<GameManager>()->CounterIsUp());
    GameManager::ResetCounter(0, 16);
    EXPECT_TRUE(GameObject::Find("GameManager")->GetComponent<GameManager>()->CounterIsUp());

    // These are moved off their defaults first, so that a field the reset missed would show.
    GameManager::gamesOver = 9;
    GameManager::baseTimeLimit = 2;
    GameManager::onPlatformReached = [] {};
    GameManager::ResetClassState();
    // A newly made state holds the default values, so the count is compared with it and not with a
    // number repeated here.
    const GameRulesState fresh;
    EXPECT_EQ(GameManager::currentCount, fresh.currentCount);
    EXPECT_EQ(GameManager::gamesOver, 0);
    EXPECT_FLOAT_EQ(GameManager::baseTimeLimit, 11);
    EXPECT_EQ(GameManager::onPlatformReached, nullptr);
}
