#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/matrix4x4.h"

class Transform;

/// Named bool, float and trigger parameters, and procedural poses that follow them. The
/// renderers draw the animator's object and everything below it in the pose; the transforms
/// themselves are never moved, so game code keeps full control of positions.
class Animator : public Component {
  public:
    enum class PoseType {
        /// Up and down along the object's y axis; `amount` is the height in local units,
        /// `speed` the cycles per second. A trigger gives one hop.
        BOB,
        /// A tilt about the object's forward (z) axis of `amount` degrees.
        LEAN,
        /// Shorter and wider: `amount` is the fraction of height lost.
        SQUASH,
    };
    /// One pose and the parameter that drives it: a bool switches it on and off smoothly, a
    /// float scales it (1 is the full pose, -1 the mirror), a trigger plays it once over
    /// `duration` seconds and is used up.
    struct Pose {
        std::string parameter;
        PoseType type = PoseType::BOB;
        float amount = 0.1f;
        float speed = 2;
        float duration = 0.3f;
    };

    std::vector<Pose> poses;

    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;
    /// Stays set until a pose plays it or `ResetTrigger` clears it.
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool IsTriggerSet(const std::string& name) const;

    /// This frame's pose in the object's own space.
    const Matrix4x4& pose() const { return pose_; }

    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

    /// Changes whenever an animator is enabled or disabled, so renderers know to look again.
    static uint64_t epoch() { return epoch_; }

  private:
    enum class Kind { BOOL, FLOAT, TRIGGER };
    struct Param {
        std::string name;
        Kind kind = Kind::FLOAT;
        float value = 0;
    };
    struct PoseState {
        float weight = 0;
        float pulse = -1;  // seconds into a trigger's one-shot; negative when none plays
        float phase = 0;
    };
    Param* Find(const std::string& name);
    const Param* Find(const std::string& name) const;
    Param& Get(const std::string& name, Kind kind);

    std::vector<Param> params_;
    std::vector<PoseState> states_;
    Matrix4x4 pose_;
    static inline uint64_t epoch_ = 1;
};

/// A renderer's link to the animator above it, looked up again only when animators change.
class AnimatorLink {
  public:
    /// The world matrix `self` is drawn with: its transform's, posed by the nearest enabled
    /// animator on its object or an ancestor.
    Matrix4x4 RenderMatrix(const Component& self);
    /// Call when `self` is enabled.
    void Reset(const Component& self) {
        epoch_ = 0;
        transform_ = self.transform();
    }

  private:
    Ref<Animator> animator_;
    uint64_t epoch_ = 0;
    // Kept so that drawing many renderers need not visit their objects.
    const Transform* transform_ = nullptr;
};
