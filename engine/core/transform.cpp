/*
 * Stores an object's pose relative to its parent and works out world values on demand by recursing
 * up the parent chain. No world value is cached, so a parent's change shows in its children at the
 * next read. World setters convert through the parent's world pose and write local fields only.
 */
#include "engine/core/transform.h"

#include <algorithm>

#include "engine/core/engine_internal.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace {

Vector3 DivideScale(Vector3 v, Vector3 s) {
    // A zero scale gives 0 on that axis instead of infinity or NaN: (6, 4, 5) over (2, 0, 1) is
    // (3, 0, 5).
    auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    return {div(v.x, s.x), div(v.y, s.y), div(v.z, s.z)};
}

}  // namespace

Vector3 Transform::TransformPoint(Vector3 p) const {
    // Scale, then rotation, then offset; the inverse undoes them backwards. With scale 2, no
    // rotation and offset 1, x = 3 becomes 7, and (7 - 1) / 2 gives 3 again.
    Vector3 q = localRotation * Vector3::Scale(localScale, p) + localPosition;
    return parent_ ? parent_->TransformPoint(q) : q;
}

Vector3 Transform::InverseTransformPoint(Vector3 p) const {
    Vector3 q = parent_ ? parent_->InverseTransformPoint(p) : p;
    return DivideScale(Quaternion::Inverse(localRotation) * (q - localPosition), localScale);
}

Vector3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(Vector3 p) {
    localPosition = parent_ ? parent_->InverseTransformPoint(p) : p;
}

Quaternion Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation : localRotation;
}

void Transform::SetRotation(Quaternion q) {
    // Solves parent rotation * local = q, so the inverse has to stand on the left.
    localRotation = parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q;
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    SetPosition(p);
    SetRotation(q);
}

Vector3 Transform::lossyScale() const {
    return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale) : localScale;
}

void Transform::Rotate(Vector3 eulers, Space space) {
    Quaternion r = Quaternion::Euler(eulers);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    // Normalizing keeps rounding errors from building up.
    if (space == Space::SELF)
        localRotation = (localRotation * r).normalized();
    else
        SetRotation((r * rotation()).normalized());
}

void Transform::Rotate(Vector3 axis, float degrees, Space space) {
    Quaternion r = Quaternion::AngleAxis(degrees, axis);
    if (space == Space::SELF)
        localRotation = (localRotation * r).normalized();
    else
        SetRotation((r * rotation()).normalized());
}

void Transform::LookAt(Vector3 target, Vector3 worldUp) {
    Vector3 dir = target - position();
    if (dir.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(dir, worldUp));
}

void Transform::Translate(Vector3 translation, Space space) {
    // TransformDirection rotates but does not scale, so the object's scale leaves the distance
    // moved unchanged.
    if (space == Space::SELF)
        SetPosition(position() + TransformDirection(translation));
    else
        SetPosition(position() + translation);
}

Matrix4x4 Transform::localToWorldMatrix() const {
    Matrix4x4 local = Matrix4x4::TRS(localPosition, localRotation, localScale);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

bool Transform::IsChildOf(const Transform* other) const {
    // The walk starts at this transform, so it counts as its own child; SetParent relies on that
    // to refuse an object as its own parent.
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    // Each pass consumes one name: "a/b" finds "a", then "b" below it. Only the first child with a
    // matching name is followed; a second "a" is not tried.
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : at->children_)
            if (c->gameObject()->name == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return at == this ? nullptr : const_cast<Transform*>(at);
}

int Transform::GetSiblingIndex() const {
    if (parent_) {
        auto& s = parent_->children_;
        return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
    }
    auto roots = EngineInternal::RootsOf(gameObject()->sceneHandle_);
    return static_cast<int>(std::find(roots.begin(), roots.end(), gameObject()) - roots.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;  // roots keep their creation order
    auto& s = parent_->children_;
    s.erase(std::find(s.begin(), s.end(), this));
    // The list is already one shorter, so `index` is the final place: moving A to 2 in [A, B, C]
    // gives [B, C, A], and 5 is clamped to the same.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && newParent->IsChildOf(this)) {
        Log::Error("Transform: cannot parent \"{}\" under its own descendant \"{}\"",
                   gameObject()->name, newParent->gameObject()->name);
        return;
    }
    // Read before `parent_` changes, because afterwards these would be computed through the new
    // parent.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();

    if (parent_) {
        auto& s = parent_->children_;
        s.erase(std::find(s.begin(), s.end(), this));
    }
    parent_ = newParent;
    if (newParent) {
        newParent->children_.push_back(this);
        gameObject()->AdoptScene(newParent->gameObject());
    }
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        // A world scale of 2 under a parent of scale 4 is stored as 0.5.
        localScale = newParent ? DivideScale(worldScale, newParent->lossyScale()) : worldScale;
    }
    if (Engine::TryCurrent()) EngineInternal::OnActiveChanged(gameObject());
}
