/*
 * Lays a word out as a ring of letters and consumes it one letter at a time. Loading resets the
 * slots, the index and the scored letters before filling and placing the new word; removal moves
 * the current letter into `scoredWord` and advances `currentLetterIndex`; the frame update then
 * shows both, as text and as a highlight.
 */
#include "game/games/word_circle/ui_text_group.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/games/word_circle/letter_case.h"

namespace {

constexpr float kDegToRad = 0.017453292f;

}  // namespace

float UITextGroup::StepAngle() const {
    // In radians, unlike the letter angles below: four letters give about 1.571. The letter count
    // must not be 0.
    return 360.0f / static_cast<float>(LetterCount()) * kDegToRad;
}

void UITextGroup::Init() {
    allTexts.clear();
    for (Text* t : gameObject()->GetComponentsInChildren<Text>())
        allTexts.emplace_back(t);
    LoadActiveList(letterCount);
    referencePoint = {0.5f, 0.5f, 0};
    currentLetterIndex = 0;
    if (allTexts.empty()) {
        Log::Error("UITextGroup: \"{}\" has no letter slots; give it text children", name());
        return;
    }
    // Taken before the frame update starts recolouring the slots; read later, the first slot could
    // already carry the glow.
    startClr = allTexts.front()->color;
    startSize = static_cast<float>(allTexts.front()->fontSize);
}

void UITextGroup::LoadActiveList(int count) {
    ClearActiveList();
    texts.clear();
    currentLetterIndex = 0;
    for (size_t k = 0; k < allTexts.size(); ++k) {
        Text* slot = allTexts[k].get();
        if (!slot) continue;
        const bool active = static_cast<int>(k) < count;
        if (active) texts.push_back(allTexts[k]);
        slot->gameObject()->SetActive(active);
    }
}

void UITextGroup::ClearActiveList() {
    for (const Ref<Text>& slot : texts)
        if (Text* t = slot.get()) t->gameObject()->SetActive(false);
    texts.clear();
    // Copied before the clear, or the finished word would be lost. A second call with nothing
    // scored in between writes an empty text.
    if (Text* last = lastWord.get()) last->text = ToUpper(scoredWord);
    scoredWord.clear();
}

const std::vector<Ref<Text>>& UITextGroup::LoadWord(const std::string& newWord) {
    LoadActiveList(static_cast<int>(newWord.size()));
    currentLetterIndex = 0;
    scoredWord.clear();
    const std::string upper = ToUpper(newWord);
    for (size_t i = 0; i < texts.size() && i < upper.size(); ++i)
        if (Text* t = texts[i].get()) t->text = std::string(1, upper[i]);
    FormatTexts();
    return texts;
}

void UITextGroup::FormatTexts() {
    const int n = LetterCount();
    for (int i = 0; i < n; ++i) {
        Text* slot = texts[size_t(i)].get();
        if (!slot) continue;
        const float theta = (360.0f / static_cast<float>(n)) * kDegToRad * static_cast<float>(i);
        const Vector2 dir{std::cos(theta), std::sin(theta)};
        // With radius 0.4 around (0.5, 0.5), slot 0 is centred at (0.9, 0.5).
        const Vector3 centre = referencePoint + Vector3{dir.x, dir.y, 0} * radius;
        auto [lo, hi] = GetRectPosition(centre);
        RectTransform* rect = slot->gameObject()->GetComponent<RectTransform>();
        if (!rect) rect = slot->gameObject()->AddComponent<RectTransform>();
        rect->SetRect(lo, hi, {0, 0}, {0, 0});
    }
}

std::pair<Vector2, Vector2> UITextGroup::GetRectPosition(Vector3 pos) const {
    const float half = rectSize / 2;
    return {{pos.x - half, pos.y - half}, {pos.x + half, pos.y + half}};
}

// Undoes `GetRectPosition` and the ring's scaling: with `rectSize` 0.1, radius 0.4 and centre 0.5,
// an `anchorMin.x` of 0.85 gives 1. The radius must not be 0.
Vector2 UITextGroup::GetPositionFromRect(const RectTransform& rect) const {
    const float half = rectSize / 2;
    return {(rect.anchorMin.x + half - referencePoint.x) / radius,
            (rect.anchorMin.y + half - referencePoint.y) / radius};
}

float UITextGroup::GetNextLetterAngle() const {
    return GetLetterAngle(currentLetterIndex);
}

float UITextGroup::GetLetterAngle(int indx) const {
    return 360.0f / static_cast<float>(LetterCount()) * static_cast<float>(indx);
}

// Returns whether letters remain, so a three-letter word yields true, true, false, and further
// calls change nothing. The slot is blanked but stays active, which keeps the ring's spacing.
bool UITextGroup::RemoveNextLetter() {
    if (currentLetterIndex >= 0 && currentLetterIndex < LetterCount()) {
        if (Text* slot = texts[size_t(currentLetterIndex)].get()) {
            scoredWord += ToUpper(slot->text);
            slot->text = emptyLetter;
        }
        ++currentLetterIndex;
    }
    return currentLetterIndex < LetterCount();
}

void UITextGroup::Update() {
    if (Text* w = word.get()) w->text = ToUpper(scoredWord);
    for (int i = 0; i < LetterCount(); ++i) {
        Text* slot = texts[size_t(i)].get();
        if (!slot) continue;
        // After the last removal the index equals the count, so no slot glows.
        const bool next = i == currentLetterIndex;
        slot->color = next ? glowClr : startClr;
        slot->fontSize = static_cast<int>(next ? glowSize : startSize);
    }
}
