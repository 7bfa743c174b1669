#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"

class RectTransform;
class Text;

/// The letters of one word on a screen-space ring: one text slot per letter, placed evenly
/// around the centre of the ring's rectangle, the next letter glowing. Taking a letter moves it
/// into the word built so far and leaves a blank in its slot. Angles are measured from the
/// right of the centre, counter-clockwise.
class UITextGroup : public Component {
  public:
    /// What a taken letter's slot shows.
    static inline const std::string emptyLetter = " ";

    /// Slots active after creation.
    int letterCount = 2;
    /// Width and height of a slot box, as a fraction of the ring's rectangle.
    float rectSize = 0.1f;
    /// Every slot: the text elements on the ring and its active descendants, found at creation.
    std::vector<Ref<Text>> allTexts;
    /// The active slots; slot i holds letter i.
    std::vector<Ref<Text>> texts;
    /// Fraction of the ring's rectangle (fixed).
    float radius = 0.4f;
    /// The centre, in fractions of the ring's rectangle.
    Vector3 referencePoint{0.5f, 0.5f, 0};
    /// The next letter to take; the slot count once every letter is taken.
    int currentLetterIndex = 0;
    /// Shows the letters taken so far.
    Ref<Text> word;
    /// Shows the previous word; may be absent.
    Ref<Text> lastWord;
    std::string scoredWord;
    /// Font size and colour of every letter that is not next (the first slot's, at creation).
    float startSize = 0;
    Color startClr;
    float glowSize = 32;
    Color glowClr = Color::white();

    int LetterCount() const { return static_cast<int>(texts.size()); }
    /// Between neighbouring slots, in radians.
    float StepAngle() const;
    Color GetStartColor() const { return startClr; }
    float GetStartSize() const { return startSize; }

    void Init();
    /// Activates the first `count` slots (all there are, if fewer) and deactivates the rest;
    /// the slots' texts are left alone.
    void LoadActiveList(int count);
    /// Deactivates the active slots, shows the taken word in `lastWord` and forgets it.
    void ClearActiveList();
    /// One slot per letter, upper-cased (as many as the ring has), placed on the ring.
    const std::vector<Ref<Text>>& LoadWord(const std::string& newWord);
    /// Places every active slot on the ring (and logs each slot's direction).
    void FormatTexts();
    /// The anchor corners of a slot box centred on `pos`.
    std::pair<Vector2, Vector2> GetRectPosition(Vector3 pos) const;
    /// The unit direction of a slot placed by `FormatTexts`.
    Vector2 GetPositionFromRect(const RectTransform& rect) const;
    const std::vector<Ref<Text>>& GetTextList() const { return texts; }
    int GetNextLetterIndex() const { return currentLetterIndex; }
    /// Degrees.
    float GetNextLetterAngle() const;
    float GetLetterAngle(int indx) const;
    /// Takes the next letter; true while letters remain afterwards.
    bool RemoveNextLetter();

    void Awake() override { Init(); }
    /// Shows the taken word and makes the next letter glow.
    void Update() override;
};
