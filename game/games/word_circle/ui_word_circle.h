#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

class GameManager;
class Image;
class RealWordGenerator;
class Text;
class UITextGroup;

/// The word circle game. A word's letters sit on a fixed ring while this circle image, filled
/// as a wedge one division wide, turns about the ring's centre; a tap while the wedge covers
/// the next letter takes it, scores, refills the countdown and reverses the turn. The last
/// letter scores the word, lengthens the next word, speeds the game up and loads a new word.
/// A miss does nothing. The turn is 0.5 degrees a 60th of a second at speed factor 1, taken in
/// proportion to each frame's length.
///
/// The image should fill radially from its right edge, clockwise, so that the visible wedge
/// spans [r - w, r] for a rotation r and a wedge w: the window the tap test accepts.
class UIWordCircle : public Component {
  public:
    /// Upper bound on the number of divisions (fixed).
    static constexpr int capDivisions = 8;
    /// Base turn in degrees per 60th of a second (fixed).
    static constexpr float speed = 0.5f;

    Ref<UITextGroup> grouping;
    Ref<RealWordGenerator> generator;
    /// The ring's active slots after the last word was loaded.
    std::vector<Ref<Text>> letters;
    /// The wedge width in degrees, 360 / divisions.
    float currentAngle = 0;
    Ref<GameManager> gm;
    /// The image on the same object, found when created.
    Ref<Image> circle;
    /// +1 counter-clockwise, -1 clockwise; kept from word to word.
    float rotFactor = 1;

    /// The circle's rotation about its own z axis, in [0, 360).
    float GetRotation() const;
    /// The rotation less half a wedge, brought into [0, 360).
    float GetScaledRotation() const;
    float RawIndex() const { return GetScaledRotation() / currentAngle; }
    float GetAngleWithRotation() const { return GetRotation() + currentAngle; }
    float RadAngle() const { return currentAngle * 0.017453292f; }
    /// The wedge's share of the circle, in [0, 1].
    float AnglePercent() const;
    /// 360 / (speed x speed factor): the 60ths of a second of one full turn, which the time
    /// rules take as seconds.
    float RotationTime() const;
    float GetAngleFromDivisions(int divisions) const;
    /// Within half a wedge of `referenceAngle`, both ends included.
    bool IsInsideAngle(float angleToCheck, float referenceAngle) const;
    /// The tap test: the next letter's angle lies in the wedge [r - w, r], read round the
    /// circle, so a wedge across 0 degrees covers a letter there as it is drawn.
    bool IsCurrentIndex() const;
    /// Whether a tap read in the next frame, after one more turn (as long as this frame's),
    /// would take the next letter, with `marginDegrees` to spare on both sides of the wheel's
    /// position then (for the bot).
    bool WouldHitNextFrame(float marginDegrees) const;

    void LoadNewWord();
    void Tap();
    void ScorePoint();
    void ScoreNewWord();
    /// Takes a full turn's time away; the game's own taps never call it.
    void WrongLetter();
    void SwitchRotation() { rotFactor = -rotFactor; }
    void RotateCircle();
    void RefreshFill();
    void FetchCurrentAngle();

    void Awake() override;
    void Start() override { LoadNewWord(); }
    void Update() override;

  private:
    /// `IsInsideAngle` for the letter at `t` a whole turn either way too: the wedge centre `s`
    /// is folded into [0, 360), so a wedge that spans 0 has its centre near 360 while the
    /// letter it covers sits at 0.
    bool CoversAngle(float t, float s) const;

    /// The divisions of the current word length, within the cap.
    int Divisions() const;
    /// Degrees the wedge turns in this frame.
    float TurnThisFrame() const;
    bool CheckReferences();
    bool reportedMissing_ = false;
};
