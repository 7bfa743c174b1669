/*
 * Runs a round: score, lives, timer, speed, and the pause and game-over panels. Awake resets the
 * values, Start sets the first time limit, and Update ends the round when time runs out. The timer
 * is timeStart plus timeLimit measured against Time::time, so extra time is granted by moving
 * timeStart later. Update derives the time scale from isPaused every frame, and records and the
 * advert counter live in GameData.
 */
#include "game/core/game_manager.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/platform/app_focus.h"
#include "game/core/ad_manager.h"
#include "game/core/game_data.h"
#include "game/core/run_digest.h"

// Leaves timeLimit alone: Start sets it through ResetTimer, which divides by the speedFactor
// restored here.
void GameManager::ResetGame() {
    ResetScore();
    timeStart = Time::time;
    isPaused = false;
    Time::timeScale = 1;
    speedFactor = baseSpeedFactor;
    maxLives = baseMaxLives;
    currentLives = maxLives;
    hitsNeeded = 1;
}

void GameManager::ResetScore() {
    highScore = GameData::highScore;
    highScoreHard = GameData::highScoreHard;
    currentScore = 0;
    isHighScore = false;
    platformsReached = 0;
}

void GameManager::AddToScore(int num) {
    // Saturates instead of wrapping round on absurd totals.
    int64_t sum = int64_t{currentScore} + num;
    currentScore = static_cast<int>(std::clamp<int64_t>(sum, 0, INT_MAX));
}

void GameManager::AddToScoreSingle() {
    AddToScore(singleScoreValue);
}

void GameManager::AddToScoreSpecial() {
    AddToScore(specialScoreValue);
}

float GameManager::GetTimeLimit() {
    return isHardMode ? baseTimeLimitHard : baseTimeLimit;
}

// The argument is not used. The limit comes from the mode and the speed: a base of 10 at speed
// 1.25 gives 8.
void GameManager::ResetTimer(float /*timerLength*/) {
    timeLimit = GetTimeLimit() / speedFactor;
    timeStart = Time::time;
}

float GameManager::GetTimeLeft() {
    float end = timeStart + timeLimit;
    return Mathf::Clamp(end - Time::time, 0.0f, end);
}

float GameManager::GetTimePercent() {
    return Mathf::Clamp(GetTimeLeft() / timeLimit, 0.0f, 1.0f);
}

// Capping the start at the present keeps the time left within one full limit. With start 20, limit
// 10 and now 26, 4 are left; adding 5 leaves 9, while adding 8 stops at 26 and leaves 10.
void GameManager::AddTime(float amnt) {
    timeStart = Mathf::Clamp(timeStart + amnt, 0.0f, Time::time);
}

// Grants a fifth of the limit; AddTrueHalfTime grants the half.
void GameManager::AddHalfTime() {
    AddTime(timeLimit / 5);
}

void GameManager::AddTrueHalfTime() {
    AddTime(timeLimit * 0.5f);
}

// A divisor below 1 counts as 1, so zero never divides and the grant is at most the whole limit.
void GameManager::AddFractionTime(float divisor) {
    AddTime(timeLimit / std::max(divisor, 1.0f));
}

// The floor of 1 keeps the limit positive, which GetTimePercent needs for its division.
void GameManager::AddToTimeLimit(float amnt) {
    timeLimit = std::max(timeLimit + amnt, 1.0f);
}

// Stops exactly at speedCap, the value IsSpeedCap compares with.
void GameManager::IncreaseSpeedFactor() {
    speedFactor = Mathf::Clamp(speedFactor * 1.05f, 1.0f, speedCap);
}

bool GameManager::IsSpeedCap() {
    return Mathf::Approximately(speedFactor, speedCap);
}

float GameManager::FactorPercent() {
    return speedFactor / baseSpeedFactor;
}

void GameManager::EndGame() {
    ++gamesOver;
    RunDigest::Add("score", currentScore);
    if (isHardMode)
        CheckHardHighScore();
    else
        CheckHighScore();
    ShowAds();
    // Must follow ShowAds, which raises the advert counter, so that the new count is stored too.
    GameData::Save();
    // Keeps Update from ending the same round again on the next frame.
    isPaused = true;
    if (GameObject* panel = gameOver.get()) panel->SetActive(true);
}

void GameManager::ShowAds() {
    const int64_t c = GameData::adsCounter;
    const int64_t t = adsThreshold;
    // A cadence base of 0 (or less) asks for no advert rather than dividing by zero.
    if (AdManager* ad = ads.get(); ad && t > 0) {
        // Multiples of the square are also multiples of t, so they are tested first. With a
        // threshold of 3, counts 0 and 9 ask for the rewarded advert, 3 and 6 for the skippable
        // one. The 64-bit operands keep t * t from overflowing.
        if (c % (t * t) == 0)
            ad->ShowAd();
        else if (c % t == 0)
            ad->ShowSkippableAd();
    }
    // Wraps like the counter of a long-lived install would, instead of overflowing.
    GameData::adsCounter = static_cast<int>(static_cast<uint32_t>(GameData::adsCounter) + 1u);
}

void GameManager::CheckHighScore() {
    if (GameData::CheckHighScore(currentScore)) isHighScore = true;
    // Read back from GameData, since its save may have merged in a better score from another
    // instance.
    highScore = GameData::highScore;
}

void GameManager::CheckHardHighScore() {
    if (GameData::CheckHardHighScore(currentScore)) isHighScore = true;
    highScoreHard = GameData::highScoreHard;
}

bool GameManager::TimeIsUp() const {
    return GetTimeLeft() <= 0.001f;
}

bool GameManager::CounterIsUp() const {
    return currentCount <= 0;
}

// The result is at least 2, so a length of 0 goes straight to 2.
void GameManager::AddToWordLength() {
    // The lower bound is tested first, as `Mathf::Clamp` does.
    currentWordLength = Mathf::Clamp(currentWordLength + 1, 2, wordCap);
}

void GameManager::LoseLife() {
    currentLives = Mathf::Clamp(currentLives - 1, 0, maxLives);
}

void GameManager::EarnLife() {
    currentLives = Mathf::Clamp(currentLives + 1, 0, maxLives);
}

void GameManager::EarnMaxLife() {
    currentLives = maxLives;
}

void GameManager::AddMaxLife() {
    maxLives += 1;
}

void GameManager::IncreaseSpeed() {
    speedFactor *= 1.05f;
}

void GameManager::AddTimeBasedOnScore(int score) {
    AddTime(static_cast<float>(score));
}

void GameManager::ResetCounter(int passiveCards, int totalCards) {
    currentCount = passiveCards;
    totalCount = totalCards;
}

// CheckPlatforms may raise maxLives, so EarnMaxLife comes last and fills the new life too. With a
// threshold of 3 and 3 lives at most, the third platform sets the count back to 0 and leaves 4 of
// 4 lives.
void GameManager::PlatformReached() {
    if (onPlatformReached) onPlatformReached();
    IncreaseSpeed();
    platformsReached += 1;
    CheckPlatforms();
    EarnMaxLife();
}

void GameManager::CheckPlatforms() {
    if (platformsReached < platReachedThresh) return;
    platformsReached = 0;
    AddMaxLife();
}

void GameManager::PauseGame() {
    isPaused = true;
    if (GameObject* panel = pauseMenu.get()) panel->SetActive(true);
    Time::timeScale = 0;
}

void GameManager::ResumeGame() {
    isPaused = false;
    if (GameObject* panel = pauseMenu.get()) panel->SetActive(false);
    Time::timeScale = 1;
}

void GameManager::ResetUI() {
    if (GameObject* panel = gameOver.get()) panel->SetActive(false);
    if (GameObject* panel = pauseMenu.get()) panel->SetActive(false);
}

void GameManager::ReplayGame() {
    ResetUI();
    ResetGame();
    isPaused = false;
    SceneManager::LoadScene(SceneManager::GetActiveScene().name);
}

void GameManager::GoHome() {
    ResetGame();
    isPaused = false;
    SceneManager::LoadScene(GameData::home);
}

void GameManager::Awake() {
    ResetGame();
    if (GameObject* panel = gameOver.get()) panel->SetActive(false);
}

void GameManager::OnEnable() {
    focusListener_ = AppFocus::AddListener([this] {
        // Does nothing while paused, so the pause menu does not open over the game-over panel,
        // which also sets isPaused.
        if (!isPaused) PauseGame();
    });
}

void GameManager::OnDisable() {
    // The listener captures this, so it must be removed before the component goes away.
    AppFocus::RemoveListener(focusListener_);
    focusListener_ = 0;
}

void GameManager::Start() {
    // The first limit follows the mode the menu left; the scene's own flag rules from here.
    ResetTimer(-1);
    hitsNeeded = 1;
    isHardMode = hardMode;
}

void GameManager::Update() {
    if (isPaused) {
        // Set again each frame, so code that sets only isPaused, as EndGame does, still stops the
        // clock.
        Time::timeScale = 0;
        return;
    }
    Time::timeScale = 1;
    if (TimeIsUp()) {
        // Bare numbers on purpose: a time-up is traced as the start, the limit and their sum,
        // one a line, with nothing around them.
        Log::Debug("{}", timeStart);
        Log::Debug("{}", timeLimit);
        Log::Debug("{}", timeStart + timeLimit);
        EndGame();
    }
}
