/*
 * Holds the current word as a queue of pooled letters and lets the active state of its head drive
 * the game. Start releases the first group. After that, an unpaused Update waits while the head is
 * active, removes a head that was taken and passes the glow on, or, once the queue is empty, hands
 * out the rewards and releases the next group. A pressed letter deactivates itself, so it needs no
 * link back to the spawner.
 */
#include "game/games/rising_letters/letter_spawner.h"

#include <cctype>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/ui/text.h"
#include "game/core/game_manager.h"
#include "game/games/rising_letters/letter_node.h"
#include "game/services/object_pooler.h"
#include "game/services/timer.h"
#include "game/words/word_generator.h"

namespace {

std::string Upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

LetterNode* LetterSpawner::SpawnNode() {
    if (!pooler) {
        if (!reportedMissing_) Log::Error("LetterSpawner: no pooler, no letters are released");
        reportedMissing_ = true;
        return nullptr;
    }
    // With `xLimit` 4, letters start up to 4 units to either side of the spawner and 0 to 4 units
    // above it.
    const Vector3 offset{Random::Range(-xLimit, xLimit), Random::Range(0.0f, xLimit), 0};
    GameObject* o =
        pooler->SpawnFromPool(letterTag, transform()->position() + offset, Quaternion::identity());
    return o ? o->GetComponent<LetterNode>() : nullptr;
}

std::string LetterSpawner::NextWord() {
    std::string word;
    if (generator) {
        for (char c : generator->GenerateWord())
            if (std::isgraph(static_cast<unsigned char>(c))) word += c;
    }
    if (word.empty()) {
        // An empty word would count as finished at once and hand out time and speed for free
        // every frame; one letter keeps the game a game.
        Log::Warning("LetterSpawner: the word list gave no word; one letter stands in");
        word = generator ? generator->GetRandomLetter() : "a";
    }
    return Upper(word);
}

void LetterSpawner::SpawnMainLetters() {
    const std::string word = NextWord();
    for (char c : word) {
        LetterNode* node = SpawnNode();
        // A failed spawn cuts the word short; the letters already queued remain the word to take.
        if (!node) return;
        node->SetText(std::string(1, c));
        // Tested before the letter is added, so only the first one glows; Update lights the later
        // ones.
        if (letters.empty()) node->TurnOnGlow();
        letters.emplace_back(node);
    }
}

void LetterSpawner::SpawnNodeGroup() {
    SpawnMainLetters();
    // A word of five letters gets 7 fillers, or 14 at the speed cap.
    int fillers = static_cast<int>(letters.size()) + 2;
    if (GameManager::IsSpeedCap()) fillers *= 2;
    for (int i = 0; i < fillers; ++i) {
        LetterNode* node = SpawnNode();
        if (!node) break;
        node->SetText(Upper(generator ? generator->GetRandomLetter() : "a"));
        allLetters.emplace_back(node);
    }
    // `lastWord` is not cleared yet: the finished word stays on show until the first letter of the
    // new one is taken.
    wordStarted = false;
}

void LetterSpawner::ClearLetterList() {
    for (const Ref<LetterNode>& node : allLetters)
        if (LetterNode* n = node.get()) n->gameObject()->SetActive(false);
    allLetters.clear();
}

void LetterSpawner::IncreaseValues() {
    GameManager::IncreaseSpeedFactor();
    // The cap is tested after the speed increase, so a word that brings the game to the cap
    // already earns the larger amount.
    GameManager::AddFractionTime(GameManager::IsSpeedCap() ? 1.8f : 1.4f);
    if (gm) gm->AddToWordLength();
}

void LetterSpawner::CheckSpawnTime() {
    if (!timer || !timer->TimerIsUp()) return;
    SpawnNode();
    timer->ConstructTimer(spawnSpeed / GameManager::speedFactor);
    timer->ResetTimer(false);
}

LetterNode* LetterSpawner::NextLetter() const {
    if (letters.empty()) return nullptr;
    LetterNode* head = letters.front().get();
    // Between a press and the next Update the taken letter is still at the head, but inactive and
    // no longer glowing, so callers get null for that moment.
    if (!head || !head->gameObject()->activeInHierarchy() || !head->isGlowing) return nullptr;
    return head;
}

void LetterSpawner::Start() {
    if (timer) {
        timer->ConstructTimer(spawnSpeed);
        timer->ResetTimer(false);
    }
    SpawnNodeGroup();
}

void LetterSpawner::Update() {
    if (GameManager::isPaused) return;
    if (letters.empty()) {
        ClearLetterList();
        IncreaseValues();
        SpawnNodeGroup();
        return;
    }
    LetterNode* head = letters.front().get();
    // The letter's own switch is read, not its state in the hierarchy, so hiding a parent object
    // does not count as taking the letter.
    if (head && head->gameObject()->activeSelf()) return;
    if (!wordStarted) {
        if (lastWord) lastWord->text.clear();
        wordStarted = true;
    }
    // A head that no longer exists counts as taken and adds no text, so the queue cannot stall on
    // it.
    const std::string taken = head ? head->GetText() : std::string();
    // At most one letter leaves per frame. After the last one the queue is empty, and the next
    // unpaused Update treats the word as finished.
    letters.pop_front();
    if (!letters.empty())
        if (LetterNode* next = letters.front().get()) next->TurnOnGlow();
    if (lastWord) lastWord->text += taken;
}
