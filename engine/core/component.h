#pragma once

#include <memory>
#include <string>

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
    bool destroyed_ = false;
    int runningSequences_ = 0;
};
