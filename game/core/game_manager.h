#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

class AdManager;
class GameObject;

/// The class-wide state of the game rules, with its values at program start: the one place
/// the defaults are written, so that a reset (`GameManager::ResetClassState`) reaches every field.
struct GameRulesState {
    int currentScore = 0;
    int highScore = 0;
    int highScoreHard = 0;
    bool isHighScore = false;
    bool isHardMode = false;
    bool isPaused = false;
    float baseTimeLimit = 11;
    float baseTimeLimitHard = 7.5f;
    float timeLimit = 10;
    float timeStart = 0;
    float baseSpeedFactor = 1;
    float speedFactor = 1;
    float speedCap = 3;
    int maxLives = 1;
    int baseMaxLives = 1;
    int currentLives = 1;
    int platformsReached = 0;
    int platReachedThresh = 2;
    int hitsNeeded = 1;
    int singleScoreValue = 1;
    int specialScoreValue = 5;
    int currentCount = 0;
    int totalCount = 0;
    int wordCap = 8;
    int adsThreshold = 5;
    int gamesOver = 0;
    void (*onPlatformReached)() = nullptr;
};

/// The rules every game scene shares: score, countdown, speed factor, lives, pause, the end
/// of a game and the advert cadence. Nearly all state is class-wide and outlives the scene;
/// the component adds the scene's panels, advert component and word length. The countdown is
/// kept as a start and a limit on the scaled game clock, so giving or taking time moves
/// `timeStart`.
class GameManager : public Component {
    static inline GameRulesState state_;

  public:
    // Class-wide game state, named fields of one `GameRulesState`.
    static inline int& currentScore = state_.currentScore;
    static inline int& highScore = state_.highScore;
    static inline int& highScoreHard = state_.highScoreHard;
    static inline bool& isHighScore = state_.isHighScore;
    static inline bool& isHardMode = state_.isHardMode;
    static inline bool& isPaused = state_.isPaused;
    static inline float& baseTimeLimit = state_.baseTimeLimit;
    static inline float& baseTimeLimitHard = state_.baseTimeLimitHard;
    static inline float& timeLimit = state_.timeLimit;
    static inline float& timeStart = state_.timeStart;
    static inline float& baseSpeedFactor = state_.baseSpeedFactor;
    static inline float& speedFactor = state_.speedFactor;
    static inline float& speedCap = state_.speedCap;
    static inline int& maxLives = state_.maxLives;
    static inline int& baseMaxLives = state_.baseMaxLives;
    static inline int& currentLives = state_.currentLives;
    /// Landings since the last extra maximum life (climbing game).
    static inline int& platformsReached = state_.platformsReached;
    static inline int& platReachedThresh = state_.platReachedThresh;
    static inline int& hitsNeeded = state_.hitsNeeded;
    static inline int& singleScoreValue = state_.singleScoreValue;
    static inline int& specialScoreValue = state_.specialScoreValue;
    /// Cards still passive and cards dealt (card game, `ResetCounter`).
    static inline int& currentCount = state_.currentCount;
    static inline int& totalCount = state_.totalCount;
    static inline int& wordCap = state_.wordCap;
    static inline int& adsThreshold = state_.adsThreshold;
    /// Games ended since the app started (for the run report); no game resets it.
    static inline int& gamesOver = state_.gamesOver;
    /// Called first by `PlatformReached`: the climbing game's cube spawner doubles its limit
    /// here. None until that game sets it.
    static inline void (*&onPlatformReached)() = state_.onPlatformReached;

    /// Every class-wide field back to its value at program start (tests, between runs).
    static void ResetClassState() { state_ = GameRulesState{}; }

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
    /// The card game's counts: `currentCount` = `passiveCards`, `totalCount` = `totalCards`.
    static void ResetCounter(int passiveCards, int totalCards);
    /// The climbing runner landed on a platform: the cube spawner's limit doubles
    /// (`onPlatformReached`), the speed grows with no cap, every `platReachedThresh`-th landing
    /// adds a maximum life (`CheckPlatforms`), and lives refill to the maximum.
    void PlatformReached();
    /// At `platReachedThresh` landings: the count starts again and the maximum grows by one.
    void CheckPlatforms();
    void PauseGame();
    void ResumeGame();
    void ResetUI();
    void ReplayGame();
    void GoHome();

    void Awake() override;
    void Start() override;
    void Update() override;
    /// While enabled, a loss of the player's focus (`AppFocus`: the window minimised or left,
    /// the page hidden) pauses a running game as the pause button does.
    void OnEnable() override;
    void OnDisable() override;

  private:
    int focusListener_ = 0;
};
