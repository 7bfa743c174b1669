#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/object.h"
#include "engine/core/sequence.h"

class GameObject;
class Transform;
class Collider;
struct Collision;

/// Base of every component. The engine calls the virtual steps below in the order of its
/// lifecycle; override them public. A component is copied (copy construction) when its object
/// is instantiated, so handles to other objects should be `Ref`s.
class Component : public Object {
  public:
    Component() = default;
    Component(const Component& o);
    Component& operator=(const Component&) { return *this; }
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(const std::string& t) const;

    bool enabled() const { return enabled_; }
    /// Runs `OnEnable` or `OnDisable` at once when the active-and-enabled state changes.
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;

    /// Starts a timed sequence owned by this component; it runs at once up to its first wait.
    /// Returns 0 (and logs) when the object is inactive.
    SequenceId StartSequence(Sequence sequence);
    void StopSequence(SequenceId id);
    void StopAllSequences();

    // Lifecycle and frame steps.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Physics and input callbacks.
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnTriggerEnter(Collider*) {}
    virtual void OnTriggerExit(Collider*) {}
    virtual void OnMouseDown() {}

  protected:
    /// Engine components without frame steps (transforms, colliders, renderers) clear this so
    /// that the frame loop skips them.
    bool receivesFrameSteps_ = true;

  private:
    friend class GameObject;
    /// Bits of `frameSteps_`.
    enum FrameStep : uint8_t { FIXED_UPDATE = 1, UPDATE = 2, LATE_UPDATE = 4 };
    template <class T>
    static constexpr uint8_t FrameStepsOf();
    friend class Engine;
    using CloneFn = std::unique_ptr<Component> (*)(const Component&);

    GameObject* gameObject_ = nullptr;
    CloneFn cloneFn_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    /// True between an `OnEnable` and the matching `OnDisable`.
    bool enabledState_ = false;
    bool inFrameList_ = false;
    /// The frame steps this component's class defines; the engine visits only those. Set
    /// when the component is added.
    uint8_t frameSteps_ = FIXED_UPDATE | UPDATE | LATE_UPDATE;
    bool destroyed_ = false;
    int runningSequences_ = 0;
};

template <class T>
constexpr uint8_t Component::FrameStepsOf() {
    // A class that does not override a step names the base's function.
    using Inherited = void (Component::*)();
    uint8_t steps = 0;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), Inherited>) steps |= FIXED_UPDATE;
    if constexpr (!std::is_same_v<decltype(&T::Update), Inherited>) steps |= UPDATE;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), Inherited>) steps |= LATE_UPDATE;
    return steps;
}
