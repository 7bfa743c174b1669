/*
 * Turns named parameters into one local pose matrix per frame and works it into the world matrices
 * of renderers. The setters store parameter values; Update moves a weight for each pose towards
 * its parameter, or runs a one-shot for a trigger, and combines the results into pose_.
 * AnimatorLink finds the nearest enabled animator up the hierarchy and remembers it. The shared
 * epoch_, raised by OnEnable and OnDisable, tells the links when to search again.
 */
#include "engine/render/animator.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"

namespace {

// How fast a pose follows its bool or float parameter (per second).
constexpr float kEase = 10;

}  // namespace

Animator::Param* Animator::Find(const std::string& name) {
    for (Param& p : params_)
        if (p.name == name) return &p;
    return nullptr;
}

const Animator::Param* Animator::Find(const std::string& name) const {
    for (const Param& p : params_)
        if (p.name == name) return &p;
    return nullptr;
}

// Finds or adds the parameter and sets its kind anew, so the last setter used decides how Update
// treats it. The reference points into params_ and holds only until another parameter is added.
Animator::Param& Animator::Get(const std::string& name, Kind kind) {
    Param* p = Find(name);
    if (!p) {
        params_.push_back({name, kind, 0});
        p = &params_.back();
    }
    p->kind = kind;
    return *p;
}

void Animator::SetBool(const std::string& name, bool value) {
    Get(name, Kind::BOOL).value = value ? 1.0f : 0.0f;
}

bool Animator::GetBool(const std::string& name) const {
    const Param* p = Find(name);
    return p && p->value != 0;
}

void Animator::SetFloat(const std::string& name, float value) {
    Get(name, Kind::FLOAT).value = value;
}

float Animator::GetFloat(const std::string& name) const {
    const Param* p = Find(name);
    return p ? p->value : 0.0f;
}

void Animator::SetTrigger(const std::string& name) {
    Get(name, Kind::TRIGGER).value = 1;
}

void Animator::ResetTrigger(const std::string& name) {
    if (Param* p = Find(name); p && p->kind == Kind::TRIGGER) p->value = 0;
}

bool Animator::IsTriggerSet(const std::string& name) const {
    const Param* p = Find(name);
    return p && p->kind == Kind::TRIGGER && p->value != 0;
}

void Animator::OnEnable() {
    ++epoch_;
}

void Animator::OnDisable() {
    ++epoch_;
}

void Animator::Update() {
    const float dt = Time::deltaTime;
    // States pair with poses by index, and poses is public and may change size between frames.
    // Added poses start from a default state.
    states_.resize(poses.size());
    Vector3 offset;
    float lean = 0;
    Vector3 scale = Vector3::one();
    for (size_t i = 0; i < poses.size(); ++i) {
        const Pose& pose = poses[i];
        PoseState& s = states_[i];
        Param* p = Find(pose.parameter);
        float shape = 1;  // the pose's own motion at full weight
        if (p && p->kind == Kind::TRIGGER) {
            if (p->value != 0) {
                // Used up here, so one SetTrigger gives one play, taken by the first pose in the
                // list that names it. Setting it again during a play restarts the pulse from 0.
                p->value = 0;
                s.pulse = 0;
            }
            if (s.pulse >= 0) {
                float d = std::max(pose.duration, 1e-3f);
                s.pulse += dt;
                // Half a sine wave: with a duration of 0.3 the weight is 0 at the start, 1 at 0.15
                // s and 0 again at the end. The floor on d keeps a zero duration from dividing by
                // zero.
                s.weight = s.pulse < d ? std::sin(Mathf::PI * s.pulse / d) : 0;
                if (s.pulse >= d) s.pulse = -1;
            } else {
                s.weight = 0;
            }
        } else {
            float target = p ? p->value : 0;
            // Closes a share of the gap each frame, 16% at 0.016 s. The clamp makes a frame longer
            // than 0.1 s land on the target instead of overshooting it. A pose with no such
            // parameter eases to 0.
            s.weight += (target - s.weight) * Mathf::Clamp01(kEase * dt);
            if (pose.type == PoseType::BOB) {
                s.phase = std::fmod(s.phase + pose.speed * dt, 1.0f);
                shape = std::sin(2 * Mathf::PI * s.phase);
            }
        }
        switch (pose.type) {
            case PoseType::BOB:
                offset.y += pose.amount * s.weight * shape;
                break;
            case PoseType::LEAN:
                lean += pose.amount * s.weight;
                break;
            case PoseType::SQUASH:
                // An amount of 0.2 at full weight gives 0.8 of the height and 1.1 of the width and
                // depth. Factors multiply, so several squashes combine.
                scale.y *= 1 - pose.amount * s.weight;
                scale.x *= 1 + pose.amount * s.weight * 0.5f;
                scale.z *= 1 + pose.amount * s.weight * 0.5f;
                break;
        }
    }
    pose_ = Matrix4x4::TRS(offset, Quaternion::Euler(0, 0, lean), scale);
}

Matrix4x4 AnimatorLink::RenderMatrix(const Component& self) {
    if (!transform_) transform_ = self.transform();
    // The epoch starts at 1 and a link at 0, so the first draw always searches. Finding no
    // animator is remembered too, which spares the walk up the parents on later draws.
    if (epoch_ != Animator::epoch()) {
        epoch_ = Animator::epoch();
        animator_ = nullptr;
        for (const Transform* t = transform_; t; t = t->parent()) {
            Animator* a = t->gameObject()->GetComponent<Animator>();
            if (a && a->isActiveAndEnabled()) {
                animator_ = a;
                break;
            }
        }
    }
    Matrix4x4 world = transform_->localToWorldMatrix();
    Animator* a = animator_.get();
    if (!a || !a->isActiveAndEnabled()) return world;
    if (a->gameObject() == self.gameObject()) return world * a->pose();
    Matrix4x4 at = a->transform()->localToWorldMatrix();
    // Read from the right: the world matrix is taken into the animator's space, posed there and
    // brought back. A child thus leans about the animator's origin, not its own.
    return at * a->pose() * at.inverse() * world;
}
