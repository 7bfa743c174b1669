/*
 * Runs a tap-timing game on a turning wedge. Each frame refreshes the wedge width, reads taps,
 * then turns the image and redraws its fill, so a tap is judged against the rotation the previous
 * frame left. A hit scores the letter before the ring gives it up, and the last letter goes on to
 * score the word and load another. The wedge width is shared by the hit tests and the fill, and
 * has to follow the game manager's word length.
 */
#include "game/games/word_circle/ui_word_circle.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/math/mathf.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/game_manager.h"
#include "game/games/word_circle/letter_case.h"
#include "game/games/word_circle/ui_text_group.h"
#include "game/words/word_generator.h"

void UIWordCircle::Awake() {
    circle = GetComponent<Image>();
}

float UIWordCircle::GetRotation() const {
    // The rotation comes back through a quaternion, which loses the last bits of whole angles
    // (90 reads 89.99999). A ten-thousandth of a degree is far finer than one frame's turn and
    // keeps angles that sit on a window's edge on that edge.
    float z = transform()->localEulerAngles().z;
    z = std::round(z * 1e4f) / 1e4f;
    // Rounding can lift 359.99999 to exactly 360, which has to read as 0.
    return z >= 360.0f ? z - 360.0f : z;
}

float UIWordCircle::GetScaledRotation() const {
    const float r = GetRotation();
    // The mean of the wedge's two edges is its centre: rotation 10 with a 90 degree wedge gives
    // (10 - 80) / 2 = -35, folded to 325.
    float s = (r + (r - currentAngle)) * 0.5f;
    if (s < 0) s += 360.0f;
    return s;
}

float UIWordCircle::AnglePercent() const {
    return Mathf::Clamp01(currentAngle / 360.0f);
}

float UIWordCircle::RotationTime() const {
    return 360.0f / (speed * GameManager::speedFactor);
}

float UIWordCircle::GetAngleFromDivisions(int divisions) const {
    const int d = (1 < capDivisions && capDivisions < divisions) ? capDivisions : divisions;
    return 360.0f / static_cast<float>(d);
}

bool UIWordCircle::IsInsideAngle(float angleToCheck, float referenceAngle) const {
    return referenceAngle - currentAngle / 2 <= angleToCheck &&
           angleToCheck <= referenceAngle + currentAngle / 2;
}

bool UIWordCircle::CoversAngle(float t, float s) const {
    // With a 90 degree wedge centred at 350 the window is [305, 395], so a letter at 0 is found
    // only as 360.
    return IsInsideAngle(t, s) || IsInsideAngle(t + 360.0f, s) || IsInsideAngle(t - 360.0f, s);
}

bool UIWordCircle::IsCurrentIndex() const {
    const UITextGroup* ring = grouping.get();
    if (!ring || ring->LetterCount() == 0) return false;
    const float t = 360.0f / static_cast<float>(ring->LetterCount()) *
                    static_cast<float>(ring->GetNextLetterIndex());
    return CoversAngle(t, GetScaledRotation());
}

bool UIWordCircle::WouldHitNextFrame(float marginDegrees) const {
    const UITextGroup* ring = grouping.get();
    if (!ring || ring->LetterCount() == 0 || currentAngle <= 0) return false;
    const float t = 360.0f / static_cast<float>(ring->LetterCount()) *
                    static_cast<float>(ring->GetNextLetterIndex());
    const float next = GetRotation() + TurnThisFrame();
    // `IsCurrentIndex` for a rotation `r`, as `GetScaledRotation` folds it.
    auto hits = [&](float r) {
        // A clockwise turn can take the rotation below 0, and fmod keeps the sign, so -10 needs
        // the extra turn to become 350.
        r = std::fmod(r, 360.0f);
        if (r < 0) r += 360.0f;
        float s = (r + (r - currentAngle)) * 0.5f;
        if (s < 0) s += 360.0f;
        return CoversAngle(t, s);
    };
    // For a letter at 0, a 45 degree wedge and a margin of 10, a next rotation of 30 passes (20,
    // 30, 40), while 40 fails because 50 misses.
    return hits(next - marginDegrees) && hits(next) && hits(next + marginDegrees);
}

int UIWordCircle::Divisions() const {
    const int length = gm ? gm->currentWordLength : 2;
    return (1 < capDivisions && capDivisions < length) ? capDivisions : length;
}

bool UIWordCircle::CheckReferences() {
    if (grouping && generator && gm) return true;
    // Later calls still fail, but only the first is logged.
    if (!reportedMissing_)
        Log::Error("UIWordCircle: \"{}\" needs its ring, word generator and game manager set",
                   name());
    reportedMissing_ = true;
    return false;
}

void UIWordCircle::LoadNewWord() {
    if (!CheckReferences()) return;
    const std::string word = ToUpper(generator->GenerateWord());
    letters = grouping->LoadWord(word);
    // Width and countdown follow the manager's word length, not the size of the generated word. At
    // speed factor 1 the countdown gets 720 for each letter, one full turn.
    currentAngle = 360.0f / static_cast<float>(Divisions());
    GameManager::ResetTimer(RotationTime() * static_cast<float>(gm->currentWordLength));
}

void UIWordCircle::Tap() {
    // This test is also the null check for the ring, so the calls below it need none.
    if (!IsCurrentIndex()) return;
    ScorePoint();
    if (!grouping->RemoveNextLetter()) ScoreNewWord();
}

void UIWordCircle::ScorePoint() {
    rotFactor = -rotFactor;
    GameManager::AddToScore(1);
    GameManager::AddTime(RotationTime() * 0.5f);
}

void UIWordCircle::ScoreNewWord() {
    if (!CheckReferences()) return;
    // The order matters: the bonus uses the length after AddToWordLength, and the new word's
    // countdown is worked out after IncreaseSpeedFactor has run.
    gm->AddToWordLength();
    GameManager::AddToScore(gm->currentWordLength);
    GameManager::IncreaseSpeedFactor();
    LoadNewWord();
}

void UIWordCircle::WrongLetter() {
    GameManager::AddTime(-RotationTime());
}

float UIWordCircle::TurnThisFrame() const {
    return speed * GameManager::speedFactor * rotFactor * Time::frameSteps;
}

void UIWordCircle::RotateCircle() {
    transform()->Rotate({0, 0, TurnThisFrame()});
}

void UIWordCircle::RefreshFill() {
    if (Image* image = circle.get()) image->fillAmount = AnglePercent();
}

void UIWordCircle::FetchCurrentAngle() {
    currentAngle = 360.0f / static_cast<float>(Divisions());
}

void UIWordCircle::Update() {
    FetchCurrentAngle();
    if (Input::GetKeyDown(KeyCode::SPACE)) Tap();
    if (Input::touchCount() > 0 && Input::GetTouch(0).phase == TouchPhase::BEGAN) Tap();
    // A mouse stands in for the finger where there is no touch screen; a touch also presses
    // the primary button, so that press is not counted twice.
    if (Input::touchCount() == 0 && Input::GetMouseButtonDown(0)) Tap();
    if (Input::GetKeyDown(KeyCode::U)) {
        LoadNewWord();
        // The debug key's line is the circle's bare z rotation.
        Log::Debug("{}", transform()->localEulerAngles().z);
    }
    RotateCircle();
    RefreshFill();
}
