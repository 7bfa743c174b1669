#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/engine.h"

// The engine's entry points for the core's own classes (objects, components, transforms and
// scenes). Game code uses their public API instead; nothing outside engine/core includes this.

/// Sequence waits and fixed steps compare sums of frame times with float durations; this
/// absorbs their rounding (a float 0.1 is 1.5e-9 more than a tenth) and is far below a frame.
inline constexpr double kEngineTimeSlack = 1e-5;

struct EngineInternal {
    static Engine& E() { return Engine::Current(); }

    /// A new object, registered but dormant (inactive in the hierarchy) until the caller runs
    /// `OnActiveChanged` on it.
    static GameObject* NewObject(std::string name, bool isTemplate) {
        return E().NewObject(std::move(name), isTemplate);
    }
    /// A dormant copy of `original`'s tree with remapped handles (see `Instantiate`).
    static GameObject* CloneObject(const GameObject* original) { return E().CloneObject(original); }
    static void OnActiveChanged(GameObject* object) { E().OnActiveChanged(object); }
    static void OnComponentAdded(Component* c) { E().OnComponentAdded(c); }
    static void OnEnabledChanged(Component* c) { E().OnEnabledChanged(c); }
    static void QueueDestroy(GameObject* object) { E().QueueDestroy(object); }
    static void QueueDestroy(Component* component) { E().QueueDestroy(component); }
    static void KeepAcrossLoads(GameObject* root) { E().KeepAcrossLoads(root); }
    static GameObject* FindActive(const std::string& name) { return E().FindActive(name); }
    static std::vector<GameObject*> AllObjects() { return E().AllObjects(); }
    static std::vector<GameObject*> RootsOf(int sceneHandle) { return E().RootsOf(sceneHandle); }
    static SequenceId StartSequence(Component* owner, Sequence sequence) {
        return E().StartSequence(owner, std::move(sequence));
    }
    static void StopSequence(Component* owner, SequenceId id) { E().StopSequence(owner, id); }
    static void StopAllSequences(Component* owner) { E().StopAllSequences(owner); }
    static void RequestLoad(const std::string& name, std::shared_ptr<AsyncOperation> op) {
        E().RequestLoad(name, std::move(op));
    }
};
