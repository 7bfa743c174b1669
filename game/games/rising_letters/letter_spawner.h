#pragma once

#include <deque>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

class GameManager;
class LetterNode;
class ObjectPooler;
class RealWordGenerator;
class Text;
class Timer;

/// Runs the rising letters game. It releases a group of letters from the pool above its own
/// position: the letters of a word, in order, the first glowing, and filler letters drawn from
/// the whole alphabet. Each frame it waits for the glowing head of the word to be pressed, then
/// moves the glow on to the next letter and adds the taken one to `lastWord`. A finished word
/// clears the fillers, speeds the game up, gives time back, lengthens the next word and
/// releases a new group.
class LetterSpawner : public Component {
  public:
    Ref<ObjectPooler> pooler;
    std::string letterTag = "letter";
    Ref<Timer> timer;
    /// Length of the spawn timer, seconds.
    float spawnSpeed = 1;
    /// Half-width of the spawn area and height of the spawn band.
    float xLimit = 4;
    Ref<RealWordGenerator> generator;
    /// The word's letters still to take, in word order; the head is the next.
    std::deque<Ref<LetterNode>> letters;
    /// The letters taken so far.
    Ref<Text> lastWord;
    /// Set once `lastWord` has been cleared for the current word.
    bool wordStarted = false;
    Ref<GameManager> gm;
    /// The filler letters of the current group.
    std::vector<Ref<LetterNode>> allLetters;

    /// A letter from the pool somewhere in the spawn band, or null when the pool is missing.
    LetterNode* SpawnNode();
    void SpawnMainLetters();
    void SpawnNodeGroup();
    void ClearLetterList();
    void IncreaseValues();
    /// Spawns one more letter when the timer is up and restarts it, shorter as the game
    /// speeds up. The game's own frames do not call it.
    void CheckSpawnTime();

    /// The letter a press can take now (the glowing head of the word), or null while there
    /// is none: for a player's aid such as the bot.
    LetterNode* NextLetter() const;

    void Start() override;
    void Update() override;

  private:
    /// The word to spell, upper-cased, without the blanks and control characters that would
    /// make letters nobody can see; never empty.
    std::string NextWord();
    bool reportedMissing_ = false;
};
