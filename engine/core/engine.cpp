/*
 * Drives the game frame and owns the objects that live in it. `RunFrame` advances the clocks, runs
 * starts, fixed steps, updates, sequences, late updates and rendering, and then frees what was
 * queued for destruction. A change of active state first settles the flags of a whole tree, then
 * calls `Disable` or `WakeObject`, which feed the frame lists and the start queue. Those lists
 * hold raw pointers, so destruction marks components, purges the lists and only then frees them.
 * Emptied slots in `objects_` stay null until `CompactLists`.
 */
#include "engine/core/engine.h"

#include <algorithm>
#include <cassert>
#include <unordered_set>

#include "engine/core/component.h"
#include "engine/core/engine_internal.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_loader.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

Engine::Engine() {
    assert(!current_ && "only one engine at a time");
    current_ = this;
    Time::Reset();
    activeScene_.handle = nextSceneHandle_++;
}

Engine::~Engine() {
    pendingLoad_.reset();  // waits for the loader threads
    std::vector<GameObject*> roots;
    for (const auto& o : objects_)
        if (o && !o->transform_->parent_) roots.push_back(o.get());
    // Objects go before the modules and before `current_` is cleared, so `OnDisable` and
    // `OnDestroy` can still reach both.
    DestroyNow(std::move(roots));
    FlushDestroyed();
    sequences_.clear();
    objects_.clear();
    modules_.clear();
    current_ = nullptr;
}

Engine& Engine::Current() {
    assert(current_ && "no engine is running");
    return *current_;
}

// ---- the frame ----

void Engine::RunFrame(double realDelta) {
    AdvanceTime(realDelta);
    for (auto& m : modules_)
        m->BeginFrame();
    // Starts come before the fixed steps, so a component enabled last frame has had `Start` before
    // its first `FixedUpdate`.
    RunStarts();
    RunFixedSteps();
    for (auto& m : modules_)
        m->DeliverPresses();
    RunUpdates();
    ResumeSequences();
    RunLateUpdates();
    for (auto& m : modules_)
        m->Render();
    // Destruction waits until every step and the rendering are done, so the raw pointers those
    // loops hold outlive a `Destroy` made in a callback. Slot numbers change last, in
    // `CompactLists`, when no loop of this frame is walking `objects_`.
    FlushDestroyed();
    RunPendingLoad();
    CompactLists();
}

// Scaled time grows by the capped delta, unscaled time by the full one. With a maximum of 0.1 and
// a scale of 0.5, a stall of 0.3 s gives a `deltaTime` of 0.05 (3 frame steps), an
// `unscaledDeltaTime` of 0.3 and 6 unscaled frame steps. A negative scale counts as a pause.
void Engine::AdvanceTime(double realDelta) {
    if (realDelta < 0) realDelta = 0;
    double scale = Time::timeScale > 0 ? Time::timeScale : 0.0;
    double capped = std::min(realDelta, static_cast<double>(Time::maximumDeltaTime));
    ++Time::frameCount;
    Time::unscaledDeltaTime = static_cast<float>(realDelta);
    Time::unscaledTimeAsDouble += realDelta;
    Time::unscaledTime = static_cast<float>(Time::unscaledTimeAsDouble);
    double scaled = capped * scale;
    Time::deltaTime = static_cast<float>(scaled);
    // Exactly 1 and 0 at 60 frames a second (1/60 in double times 60 rounds to 1).
    Time::frameSteps = static_cast<float>(scaled * 60.0);
    Time::unscaledFrameSteps = static_cast<float>(capped * 60.0);
    Time::timeAsDouble += scaled;
    Time::time = static_cast<float>(Time::timeAsDouble);
}

void Engine::RunStarts() {
    // Components enabled from here on start next frame.
    std::vector<Component*> batch;
    batch.swap(startQueue_);
    for (Component* c : batch) {
        // A component switched off and on before its start is queued twice, and `started_` makes
        // the second entry harmless. One that is off now is dropped here; its next `Enable` queues
        // it again.
        if (c->started_ || c->destroyed_ || !c->enabledState_) continue;
        c->started_ = true;
        c->Start();
    }
}

void Engine::RunFixedSteps() {
    const double step = Time::fixedDeltaTime;
    if (step <= 0) return;
    const float frameDelta = Time::deltaTime;
    const float frameSteps = Time::frameSteps;
    // Runs the whole steps that fit into scaled time and leaves the remainder for later frames.
    // With a step of 0.02 and frames of 0.05, the first frame runs two steps (clock at 0.04) and
    // the second runs three (clock at 0.10). The slack admits a step that rounding places just
    // past the frame's time.
    while (fixedClock_ + step <= Time::timeAsDouble + kEngineTimeSlack) {
        fixedClock_ += step;
        Time::fixedTime = fixedClock_;
        // Code that reads the frame's delta inside a fixed step must see the step's length, so
        // both values are swapped here and put back after the loop.
        Time::deltaTime = Time::fixedDeltaTime;
        Time::frameSteps = Time::fixedDeltaTime * 60;
        // Taken anew for each step: a component that a callback appends waits for the next step.
        // Indexing, unlike iterators, survives the list growing meanwhile.
        const size_t n = fixedList_.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = fixedList_[i];
            if (c->started_ && c->enabledState_) c->FixedUpdate();
        }
        for (auto& m : modules_)
            m->FixedStep(Time::fixedDeltaTime);
        for (auto& m : modules_)
            m->DeliverContacts();
    }
    Time::deltaTime = frameDelta;
    Time::frameSteps = frameSteps;
}

void Engine::RunUpdates() {
    const size_t n = updateList_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = updateList_[i];
        // The list keeps disabled components, so the flags decide who runs. A component enabled
        // during this frame may already be listed, but has no `started_` until the next
        // `RunStarts`.
        if (c->started_ && c->enabledState_) c->Update();
    }
}

void Engine::RunLateUpdates() {
    const size_t n = lateList_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = lateList_[i];
        if (c->started_ && c->enabledState_) c->LateUpdate();
    }
}

// ---- objects and activation ----

GameObject* Engine::NewObject(std::string name, bool isTemplate) {
    std::unique_ptr<GameObject> o(new GameObject());
    o->name = std::move(name);
    o->isTemplate_ = isTemplate;
    o->sceneHandle_ = activeScene_.handle;
    auto t = std::make_unique<Transform>();
    t->gameObject_ = o.get();
    o->transform_ = t.get();
    o->components_.push_back(std::move(t));
    // `DestroyNow` uses this index to clear the slot without a search, so it must match the
    // position in `objects_`; `CompactLists` renumbers it.
    o->storeIndex_ = objects_.size();
    GameObject* raw = o.get();
    objects_.push_back(std::move(o));
    return raw;
}

// Copies depth first and records each pair of original and copy in `scope`. It makes no activation
// call, so waking the copies is up to the caller. Copies of a template are ordinary objects.
GameObject* Engine::CloneTree(const GameObject* src, RemapScope& scope) {
    GameObject* dst = NewObject(src->name, false);
    dst->tag = src->tag;
    dst->layer = src->layer;
    dst->activeSelf_ = src->activeSelf_;
    Transform* dt = dst->transform_;
    const Transform* st = src->transform_;
    dt->localPosition = st->localPosition;
    dt->localRotation = st->localRotation;
    dt->localScale = st->localScale;
    scope.Map(*src, *dst);
    scope.Map(*st, *dt);
    for (const auto& c : src->components_) {
        // `NewObject` has already made the copy's transform, and its local values were set above.
        if (c.get() == st || c->destroyed_) continue;
        if (!c->cloneFn_) {
            Log::Error("Instantiate: a component of \"{}\" cannot be copied; it was left out",
                       src->name);
            continue;
        }
        std::unique_ptr<Component> copy = c->cloneFn_(*c);
        copy->gameObject_ = dst;
        scope.Map(*c, *copy);
        dst->components_.push_back(std::move(copy));
    }
    for (const Transform* child : st->children_) {
        GameObject* childCopy = CloneTree(child->gameObject_, scope);
        childCopy->transform_->parent_ = dt;
        dt->children_.push_back(childCopy->transform_);
    }
    return dst;
}

GameObject* Engine::CloneObject(const GameObject* original) {
    GameObject* copy;
    {
        RemapScope scope;
        copy = CloneTree(original, scope);
        // Applied only once the whole tree is mapped, because a component may refer to an object
        // that is copied after it.
        scope.Apply();
    }
    // Only the root is renamed, and only once: "Coin" becomes "Coin(Clone)", and a clone of that
    // keeps the name.
    if (original->name.find("(Clone)") == std::string::npos) copy->name += "(Clone)";
    return copy;
}

// Only sets flags and collects the objects that changed, parents first, so that callbacks run
// later against a tree whose flags are already settled.
void Engine::SetTreeActiveFlags(GameObject* o, bool parentActive, std::vector<GameObject*>& on,
                                std::vector<GameObject*>& off) {
    bool now = parentActive && o->activeSelf_ && !o->isTemplate_ && !o->destroying_;
    if (now == o->activeInHierarchy_) return;  // the subtree below is unchanged too
    o->activeInHierarchy_ = now;
    (now ? on : off).push_back(o);
    for (Transform* child : o->transform_->children_)
        SetTreeActiveFlags(child->gameObject_, now, on, off);
}

void Engine::OnActiveChanged(GameObject* o) {
    Transform* p = o->transform_->parent_;
    bool parentActive = p ? p->gameObject_->activeInHierarchy_ : true;
    // Callbacks below may re-enter, so each nesting level has lists of its own, kept for reuse
    // (pools switch objects on and off every frame).
    if (activationDepth_ == activationLists_.size())
        activationLists_.push_back(std::make_unique<ActivationLists>());
    // The reference survives nested calls that grow `activationLists_`, because the vector holds
    // pointers and the lists themselves do not move.
    ActivationLists& lists = *activationLists_[activationDepth_++];
    lists.on.clear();
    lists.off.clear();
    SetTreeActiveFlags(o, parentActive, lists.on, lists.off);
    for (GameObject* g : lists.off) {
        for (size_t i = 0; i < g->components_.size(); ++i) {
            Component* c = g->components_[i].get();
            c->StopAllSequences();
            Disable(c);
        }
    }
    // While activation is suspended the flags are still updated, but waking is left to
    // `ResumeActivation`. Switching off is not held back.
    if (suspendActivation_ == 0)
        for (GameObject* g : lists.on)
            WakeObject(g);
    --activationDepth_;
}

// Each component gets `Awake` and then `OnEnable` before the next one is touched. Calling this
// again on an awake object does nothing more, as `awoken_` and `enabledState_` guard the two
// steps; `ResumeActivation` relies on that.
void Engine::WakeObject(GameObject* g) {
    for (size_t i = 0; i < g->components_.size(); ++i) {
        if (!g->activeInHierarchy_) return;  // a step switched it off again
        Component* c = g->components_[i].get();
        if (c->destroyed_) continue;
        if (!c->awoken_) {
            c->awoken_ = true;
            c->Awake();
        }
        if (g->activeInHierarchy_ && c->enabled_) Enable(c);
    }
}

void Engine::ResumeActivation() {
    assert(suspendActivation_ > 0);
    if (--suspendActivation_ > 0) return;
    // Wake every active object top-down, roots in creation order.
    std::vector<GameObject*> stack;
    // The size is read on each pass, so roots that a callback creates are visited too. Null slots
    // belong to destroyed objects.
    for (size_t i = 0; i < objects_.size(); ++i) {
        GameObject* root = objects_[i].get();
        if (!root || root->transform_->parent_ || !root->activeInHierarchy_) continue;
        stack.push_back(root);
        while (!stack.empty()) {
            GameObject* g = stack.back();
            stack.pop_back();
            // Checked again because a callback may have switched the object off after it was
            // pushed.
            if (!g->activeInHierarchy_) continue;
            WakeObject(g);
            auto& kids = g->transform_->children_;
            // Pushed in reverse, so the first child is popped and woken first, with its whole
            // subtree before its next sibling.
            for (size_t k = kids.size(); k-- > 0;)
                stack.push_back(kids[k]->gameObject_);
        }
    }
}

void Engine::OnComponentAdded(Component* c) {
    GameObject* g = c->gameObject_;
    // On an inactive object, or during suspension, the component stays asleep until `WakeObject`
    // reaches it.
    if (!g->activeInHierarchy_ || suspendActivation_ > 0) return;
    c->awoken_ = true;
    c->Awake();
    if (g->activeInHierarchy_ && c->enabled_ && !c->destroyed_) Enable(c);
}

void Engine::OnEnabledChanged(Component* c) {
    GameObject* g = c->gameObject_;
    if (!g->activeInHierarchy_ || suspendActivation_ > 0) return;
    if (c->enabled_) {
        if (!c->awoken_) {
            c->awoken_ = true;
            c->Awake();
        }
        // `Awake` may have disabled the component or its object, so both are tested again.
        if (c->enabled_ && g->activeInHierarchy_) Enable(c);
    } else {
        Disable(c);
    }
}

// The state is set and the lists are filled before `OnEnable` runs, so a nested call returns at
// the first test and cannot register the component twice.
void Engine::Enable(Component* c) {
    if (c->enabledState_ || c->destroyed_) return;
    c->enabledState_ = true;
    if (c->receivesFrameSteps_) {
        // `Disable` leaves the component in its lists, so this flag keeps a second enable from
        // adding it again and running its steps twice a frame.
        if (!c->inFrameList_) {
            c->inFrameList_ = true;
            if (c->frameSteps_ & Component::FIXED_UPDATE) fixedList_.push_back(c);
            if (c->frameSteps_ & Component::UPDATE) updateList_.push_back(c);
            if (c->frameSteps_ & Component::LATE_UPDATE) lateList_.push_back(c);
        }
        if (!c->started_) startQueue_.push_back(c);
    }
    c->OnEnable();
}

void Engine::Disable(Component* c) {
    if (!c->enabledState_) return;
    // Cleared before the callback, so that an `OnDisable` which leads back here does not run
    // twice.
    c->enabledState_ = false;
    c->OnDisable();
}

// A linear scan in creation order: the oldest active object of that name wins, and inactive ones
// are not found.
GameObject* Engine::FindActive(const std::string& name) const {
    for (const auto& o : objects_)
        if (o && o->activeInHierarchy_ && o->name == name) return o.get();
    return nullptr;
}

std::vector<GameObject*> Engine::AllObjects() const {
    std::vector<GameObject*> out;
    out.reserve(objects_.size());
    for (const auto& o : objects_)
        if (o && !o->isTemplate_) out.push_back(o.get());
    return out;
}

std::vector<GameObject*> Engine::RootsOf(int sceneHandle) const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_)
        if (o && !o->isTemplate_ && !o->transform_->parent_ && o->sceneHandle_ == sceneHandle)
            out.push_back(o.get());
    return out;
}

size_t Engine::objectCount() const {
    size_t n = 0;
    for (const auto& o : objects_)
        if (o) ++n;
    return n;
}

void Engine::KeepAcrossLoads(GameObject* o) {
    if (o->transform_->parent_) {
        Log::Warning("DontDestroyOnLoad: \"{}\" is not a root object; its root is kept instead",
                     o->name);
        o = o->transform_->root()->gameObject_;
    }
    // The scene handle is stored on each object, so the whole tree has to be marked, not just its
    // root.
    std::vector<GameObject*> stack{o};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        g->sceneHandle_ = kKeptSceneHandle;
        for (Transform* c : g->transform_->children_)
            stack.push_back(c->gameObject_);
    }
}

// ---- destruction ----

void Engine::QueueDestroy(GameObject* o) {
    if (o->destroying_) return;
    // Must be set before `OnActiveChanged`, which reads it to find the tree inactive even though
    // `activeSelf_` is untouched.
    o->destroying_ = true;
    OnActiveChanged(o);  // inactive for the rest of the frame
    destroyObjects_.emplace_back(o);
}

void Engine::QueueDestroy(Component* c) {
    if (c->destroyed_) return;
    if (c == c->gameObject_->transform_) {
        Log::Error("Destroy: the transform of \"{}\" cannot be removed; destroy the object",
                   c->gameObject_->name);
        return;
    }
    c->StopAllSequences();
    Disable(c);
    destroyComponents_.emplace_back(c);
}

void Engine::FlushDestroyed() {
    // OnDestroy may destroy more; keep going until nothing is queued.
    while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
        std::vector<Ref<Component>> comps;
        comps.swap(destroyComponents_);
        std::vector<GameObject*> roots;
        for (auto& r : destroyObjects_)
            if (GameObject* g = r.get()) roots.push_back(g);
        destroyObjects_.clear();

        std::vector<Component*> doomed;
        for (auto& r : comps) {
            Component* c = r.get();
            if (!c || c->destroyed_) continue;
            c->StopAllSequences();
            Disable(c);
            if (c->awoken_) c->OnDestroy();
            doomed.push_back(c);
        }
        for (Component* c : doomed)
            c->destroyed_ = true;
        if (!doomed.empty()) {
            // The frame lists and the start queue point at these components, so they are purged
            // before the erase below frees them.
            ForgetDestroyed();
            for (Component* c : doomed) {
                auto& list = c->gameObject_->components_;
                std::erase_if(list, [c](const auto& p) { return p.get() == c; });
            }
        }
        if (!roots.empty()) DestroyNow(std::move(roots));
    }
}

// Callers must set `destroyed_` first, and call this while the components still exist, since the
// test reads through each pointer.
void Engine::ForgetDestroyed() {
    auto gone = [](Component* c) { return c->destroyed_; };
    std::erase_if(fixedList_, gone);
    std::erase_if(updateList_, gone);
    std::erase_if(lateList_, gone);
    std::erase_if(startQueue_, gone);
}

// Works in passes over all trees: switch off, call `OnDestroy`, mark, purge the lists, detach,
// free. No object is freed before the last callback has run, so an `OnDestroy` can still look at
// others in the same batch.
void Engine::DestroyNow(std::vector<GameObject*> roots) {
    // Every object of every tree, each once, parents before children.
    std::vector<GameObject*> all;
    std::unordered_set<GameObject*> seen;
    for (GameObject* r : roots) {
        std::vector<GameObject*> stack{r};
        while (!stack.empty()) {
            GameObject* g = stack.back();
            stack.pop_back();
            // A parent and its child may both be queued; the child is then met twice but listed
            // once.
            if (!seen.insert(g).second) continue;
            all.push_back(g);
            auto& kids = g->transform_->children_;
            for (size_t k = kids.size(); k-- > 0;)
                stack.push_back(kids[k]->gameObject_);
        }
    }
    for (GameObject* r : roots) {
        // Roots from `QueueDestroy` were already switched off there; those passed in by the
        // destructor were not.
        if (!r->destroying_) {
            r->destroying_ = true;
            OnActiveChanged(r);  // OnDisable and stopped sequences
        }
    }
    for (GameObject* g : all) {
        for (size_t i = 0; i < g->components_.size(); ++i) {
            Component* c = g->components_[i].get();
            if (c->destroyed_) continue;
            c->StopAllSequences();
            Disable(c);
            if (c->awoken_) c->OnDestroy();
        }
    }
    for (GameObject* g : all)
        for (auto& c : g->components_)
            c->destroyed_ = true;
    ForgetDestroyed();
    // Detach the trees from parents that survive them.
    for (GameObject* r : roots) {
        Transform* p = r->transform_->parent_;
        // A parent in `seen` is freed as well, so only a surviving one needs its child pointer
        // removed.
        if (p && !seen.count(p->gameObject_)) std::erase(p->children_, r->transform_);
    }
    // Slots are emptied, not erased, which keeps the other objects' `storeIndex_` right and
    // explains the null tests in the scans.
    for (GameObject* g : all)
        objects_[g->storeIndex_].reset();
    listsDirty_ = true;
}

void Engine::CompactLists() {
    if (!listsDirty_) return;
    listsDirty_ = false;
    std::erase_if(sequences_, [](const auto& run) { return !run->root && !run->running; });
    // Closes the gaps while keeping creation order: slots A, null, C become A, C, with C's
    // `storeIndex_` going from 2 to 1 and the size from 3 to 2.
    size_t w = 0;
    for (size_t r = 0; r < objects_.size(); ++r) {
        if (!objects_[r]) continue;
        objects_[r]->storeIndex_ = w;
        if (w != r) objects_[w] = std::move(objects_[r]);
        ++w;
    }
    objects_.resize(w);
}
