#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/color.h"

class BoxCollider;
class TextMesh;

/// One floating letter of the rising letters game: a 3D text that rises along its up axis and
/// wraps from `yLimit` back down to `startY`. The letter to take next glows: it comes forward
/// to `glowZ`, takes `glowClr`, rises at the even base speed and is the only one whose collider
/// is on, so the only one a press can reach. Pressing it scores a point and sends it back to
/// its pool (it is deactivated); the spawner notices on its next frame.
class LetterNode : public Component {
  public:
    /// World height a letter wraps to (fixed).
    static constexpr float startY = -4;
    /// Depth of a letter that is not glowing (fixed).
    static constexpr float startZ = 0;
    /// Depth of the glowing letter, nearer the camera (fixed).
    static constexpr float glowZ = -2;

    /// Base rising speed, world units per second.
    float speed = 1;
    /// World height at which the letter wraps.
    float yLimit = 10;
    /// Half-range of the speed offset drawn on each activation.
    float speedVariation = 1;
    Color glowClr = Color::white();
    /// The text's colour when the letter was created.
    Color startClr;
    bool isGlowing = false;
    /// Drawn on activation, uniform in [-speedVariation, speedVariation].
    float speedVariety = 0;
    Ref<TextMesh> tm;
    /// The box collider on the same object, found when created; on only while glowing.
    Ref<BoxCollider> box;

    /// (speed + speedVariety) x speed factor, or speed x speed factor while glowing.
    float ScaledSpeed() const;
    void TurnOnGlow();
    void ScorePoint();
    void MoveNode();
    void CheckLimits();
    void SetText(const std::string& text);
    std::string GetText() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnMouseDown() override;

  private:
    void Init();
    void SetDepth(float z);
    void SetCollider(bool on);
    bool initialised_ = false;
};
