#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

class AdManager;
class GameObject;

/// The rules every game scene shares: score, countdown, speed factor, lives, pause, the end
/// of a game and the advert cadence. Nearly all state is class-wide and outlives the scene;
/// the component adds the scene's panels, advert component and word length. The countdown is
/// kept as a start and a limit on the scaled game clock, so giving or taking time moves
/// `timeStart`.
class GameManager : public Component {
  public:
    // Class-wide game state.
    static inline int currentScore = 0;
    static inline int highScore = 0;
    static inline int highScoreHard = 0;
    static inline bool isHighScore = false;
    static inline bool isHardMode = false;
    static inline bool isPaused = false;
    static inline float baseTimeLimit = 11;
    static inline float baseTimeLimitHard = 7.5f;
    static inline float timeLimit = 10;
    static inline float timeStart = 0;
    static inline float baseSpeedFactor = 1;
    static inline float speedFactor = 1;
    static inline float speedCap = 3;
    static inline int maxLives = 1;
    static inline int baseMaxLives = 1;
    static inline int currentLives = 1;
    static inline int platformsReached = 0;
    static inline int platReachedThresh = 2;
    static inline int hitsNeeded = 1;
    static inline int singleScoreValue = 1;
    static inline int specialScoreValue = 5;
    static inline int currentCount = 0;
    static inline int totalCount = 0;
    static inline int wordCap = 8;
    static inline int adsThreshold = 5;
    /// Games ended since the app started (for the run report); nothing resets it.
    static inline int gamesOver = 0;

    // The scene's own.
    int currentWordLength = 2;
    bool hardMode = false;
    Ref<AdManager> ads;
    Ref<GameObject> gameOver;
    Ref<GameObject> pauseMenu;

    // Class-wide operations. "Now" is the scaled game clock.
    static void ResetGame();
    static void ResetScore();
    /// Never below 0.
    static void AddToScore(int num);
    static void AddToScoreSingle();
    static void AddToScoreSpecial();
    /// The base limit of the mode.
    static float GetTimeLimit();
    /// Starts a new countdown of `GetTimeLimit()` / `speedFactor` seconds from now. Every
    /// length, negative or not, starts this default countdown.
    static void ResetTimer(float timerLength);
    static float GetTimeLeft();
    /// Time left over the limit, in [0, 1].
    static float GetTimePercent();
    /// Gives (positive) or takes (negative) seconds; never more than the full limit is left.
    static void AddTime(float amnt);
    /// A fifth of the limit.
    static void AddHalfTime();
    static void AddTrueHalfTime();
    static void AddFractionTime(float divisor);
    static void AddToTimeLimit(float amnt);
    /// ×1.05, within [1, `speedCap`].
    static void IncreaseSpeedFactor();
    static bool IsSpeedCap();
    static float FactorPercent();

    // Operations on the scene's component.
    void EndGame();
    void ShowAds();
    void CheckHighScore();
    void CheckHardHighScore();
    bool TimeIsUp() const;
    bool CounterIsUp() const;
    void AddToWordLength();
    void LoseLife();
    void EarnLife();
    void EarnMaxLife();
    void AddMaxLife();
    /// ×1.05 with no cap.
    void IncreaseSpeed();
    void AddTimeBasedOnScore(int score);
    void PauseGame();
    void ResumeGame();
    void ResetUI();
    void ReplayGame();
    void GoHome();

    void Awake() override;
    void Start() override;
    void Update() override;
};
