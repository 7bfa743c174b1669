#pragma once

#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

enum class Space { SELF, WORLD };

/// Position, rotation and scale of an object relative to its parent, and the hierarchy.
/// Every object has exactly one, created with it.
class Transform : public Component {
  public:
    Transform() { receivesFrameSteps_ = false; }
    /// Copies the local pose only; the copy starts without parent or children.
    Transform(const Transform& o)
        : Component(o),
          localPosition(o.localPosition),
          localRotation(o.localRotation),
          localScale(o.localScale) {}

    Vector3 localPosition;
    Quaternion localRotation;
    Vector3 localScale = Vector3::one();

    Vector3 position() const;
    void SetPosition(Vector3 p);
    Quaternion rotation() const;
    void SetRotation(Quaternion q);
    void SetPositionAndRotation(Vector3 p, Quaternion q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    Vector3 localEulerAngles() const { return localRotation.eulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { localRotation = Quaternion::Euler(e); }
    /// Product of the scales up the hierarchy (exact without rotated non-uniform parents).
    Vector3 lossyScale() const;

    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    Vector3 forward() const { return rotation() * Vector3::forward(); }
    void SetForward(Vector3 f) { SetRotation(Quaternion::LookRotation(f)); }

    /// Turns by Euler angles (degrees), in the object's own space by default.
    void Rotate(Vector3 eulers, Space space = Space::SELF);
    void Rotate(Vector3 axis, float degrees, Space space = Space::SELF);
    /// Points the forward axis at `target`, keeping `worldUp` up.
    void LookAt(Vector3 target, Vector3 worldUp = Vector3::up());
    void LookAt(const Transform& target, Vector3 worldUp = Vector3::up()) {
        LookAt(target.position(), worldUp);
    }
    /// Moves by `translation`, in the object's own axes by default.
    void Translate(Vector3 translation, Space space = Space::SELF);

    Vector3 TransformPoint(Vector3 p) const;
    Vector3 InverseTransformPoint(Vector3 p) const;
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const {
        return Quaternion::Inverse(rotation()) * d;
    }
    Matrix4x4 localToWorldMatrix() const;

    Transform* parent() const { return parent_; }
    /// Re-parents; with `worldPositionStays` the world pose is kept. Activation follows the
    /// new parent at once. A null parent makes the object a root of its scene.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    Transform* root();
    int childCount() const { return static_cast<int>(children_.size()); }
    /// Null when `index` is out of range.
    Transform* GetChild(int index) const;
    /// Child by name, or a path of names separated by '/'. Null when absent.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    bool IsChildOf(const Transform* other) const;

  private:
    friend class GameObject;
    friend class Engine;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};
