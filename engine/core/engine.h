#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine_module.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/sequence.h"

class Component;
class GameObject;
class SceneLoader;

/// The runtime: owns every object, runs the frame, schedules timed sequences and loads
/// scenes. One engine is current at a time (tests make one per case).
class Engine {
  public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The current engine; asserts that one exists.
    static Engine& Current();
    static Engine* TryCurrent() { return current_; }

    /// Adds a module; the engine owns it. Returns the module for convenience.
    template <class M, class... Args>
    M* AddModule(Args&&... args) {
        auto m = std::make_unique<M>(std::forward<Args>(args)...);
        M* raw = m.get();
        modules_.push_back(std::move(m));
        return raw;
    }
    /// The first module of type M, or null.
    template <class M>
    M* GetModule() const {
        for (const auto& m : modules_)
            if (auto* t = dynamic_cast<M*>(m.get())) return t;
        return nullptr;
    }

    /// Runs one frame that took `realDelta` seconds of real time.
    void RunFrame(double realDelta);
    /// Loads `name` now, outside any frame (the program's first scene). False when unknown.
    bool LoadFirstScene(const std::string& name);

    Scene& activeScene() { return activeScene_; }
    size_t objectCount() const;
    size_t runningSequenceCount() const;
    /// Every live object in creation order, templates and kept objects included: a read-only
    /// view for reports and tools (game code finds objects by name or tag).
    std::vector<GameObject*> AllObjects() const;

    static constexpr int kKeptSceneHandle = -1;

  private:
    friend struct EngineInternal;

    // Reached through EngineInternal (engine_internal.h) by the core's own classes.
    /// A new object, registered but dormant (inactive in the hierarchy) until the caller runs
    /// `OnActiveChanged` on it.
    GameObject* NewObject(std::string name, bool isTemplate);
    /// A dormant copy of `original`'s tree with remapped handles (see `Instantiate`).
    GameObject* CloneObject(const GameObject* original);
    void OnActiveChanged(GameObject* object);
    void OnComponentAdded(Component* c);
    void OnEnabledChanged(Component* c);
    void QueueDestroy(GameObject* object);
    void QueueDestroy(Component* component);
    void KeepAcrossLoads(GameObject* root);
    GameObject* FindActive(const std::string& name) const;
    std::vector<GameObject*> RootsOf(int sceneHandle) const;
    void SuspendActivation() { ++suspendActivation_; }
    /// Ends a suspension; the last one runs the pending lifecycle steps of every active object.
    void ResumeActivation();
    SequenceId StartSequence(Component* owner, Sequence sequence);
    void StopSequence(Component* owner, SequenceId id);
    void StopAllSequences(Component* owner);
    void RequestLoad(const std::string& name, std::shared_ptr<AsyncOperation> op);

    // The frame's steps, in order.
    void AdvanceTime(double realDelta);
    void RunStarts();
    void RunFixedSteps();
    void RunUpdates();
    void ResumeSequences();
    void RunLateUpdates();
    void FlushDestroyed();
    void RunPendingLoad();
    void CompactLists();
    void ForgetDestroyed();

    void WakeObject(GameObject* object);
    void Enable(Component* c);
    void Disable(Component* c);
    void SetTreeActiveFlags(GameObject* object, bool parentActive, std::vector<GameObject*>& on,
                            std::vector<GameObject*>& off);
    void DestroyNow(std::vector<GameObject*> objects);
    GameObject* CloneTree(const GameObject* src, RemapScope& scope);
    void ReplaceScene(const std::string& name);
    void Resume(SequenceRun& run);

    static inline Engine* current_ = nullptr;

    std::vector<std::unique_ptr<EngineModule>> modules_;
    std::vector<std::unique_ptr<GameObject>> objects_;  // creation order; null once destroyed
    // Components with frame steps, in first-enable order; each list holds only those whose
    // class defines that step.
    std::vector<Component*> fixedList_;
    std::vector<Component*> updateList_;
    std::vector<Component*> lateList_;
    std::vector<Component*> startQueue_;
    std::vector<Ref<GameObject>> destroyObjects_;
    std::vector<Ref<Component>> destroyComponents_;
    std::vector<std::unique_ptr<SequenceRun>> sequences_;
    uint64_t nextSequenceId_ = 1;
    int suspendActivation_ = 0;
    struct ActivationLists {
        std::vector<GameObject*> on, off;
    };
    std::vector<std::unique_ptr<ActivationLists>> activationLists_;
    size_t activationDepth_ = 0;
    bool listsDirty_ = false;
    double fixedClock_ = 0;

    Scene activeScene_;
    int nextSceneHandle_ = 1;
    struct PendingLoad {
        std::string name;
        std::shared_ptr<AsyncOperation> op;  // null for a plain load
        int framesWaited = 0;
        float gateProgress = 0;  // the part of the progress filled while the load was held
        std::unique_ptr<SceneLoader> loader;  // made at the end of the frame of the request
    };
    std::unique_ptr<PendingLoad> pendingLoad_;
};
