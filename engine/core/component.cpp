/*
 * Passes a component's calls on to its `GameObject` and to `EngineInternal`, which do the work.
 * The name, tag and transform calls need a component that is already attached to an object.
 */
#include "engine/core/component.h"

#include "engine/core/engine_internal.h"
#include "engine/core/game_object.h"

// The owner and the lifecycle flags keep their defaults, so a clone goes through `Awake`,
// `OnEnable` and `Start` on its own.
Component::Component(const Component& o)
    : Object(o),
      receivesFrameSteps_(o.receivesFrameSteps_),
      cloneFn_(o.cloneFn_),
      enabled_(o.enabled_),
      frameSteps_(o.frameSteps_) {}

Component::~Component() = default;

Transform* Component::transform() const {
    return gameObject_->transform();
}
const std::string& Component::name() const {
    return gameObject_->name;
}
const std::string& Component::tag() const {
    return gameObject_->tag;
}
bool Component::CompareTag(const std::string& t) const {
    return gameObject_->tag == t;
}

void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    // Without an owner only the flag changes; it is read when the object wakes.
    if (gameObject_ && !destroyed_) EngineInternal::OnEnabledChanged(this);
}

bool Component::isActiveAndEnabled() const {
    return enabledState_;
}

SequenceId Component::StartSequence(Sequence sequence) {
    return EngineInternal::StartSequence(this, std::move(sequence));
}

void Component::StopSequence(SequenceId id) {
    EngineInternal::StopSequence(this, id);
}

void Component::StopAllSequences() {
    if (runningSequences_ > 0) EngineInternal::StopAllSequences(this);
}
