/*
 * Creates, copies and queues the destruction of scene objects, leaving registration and lifecycle
 * work to the engine behind `EngineInternal`. Creating a live object and copying one follow the
 * same order: the engine hands back a dormant object, its transform is settled, and only then does
 * `OnActiveChanged` wake it. Waking it earlier would run lifecycle steps with the wrong pose or
 * parent.
 */
#include "engine/core/game_object.h"

#include <cassert>

#include "engine/core/engine_internal.h"
#include "engine/core/log.h"

GameObject::GameObject() = default;
GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name) {
    GameObject* o = EngineInternal::NewObject(std::move(name), false);
    EngineInternal::OnActiveChanged(o);
    return o;
}

GameObject* GameObject::CreateTemplate(std::string name) {
    // Without an `OnActiveChanged` call the template stays dormant.
    return EngineInternal::NewObject(std::move(name), true);
}

GameObject* GameObject::Find(const std::string& name) {
    return EngineInternal::FindActive(name);
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
    std::vector<GameObject*> out;
    // The list holds templates and kept objects too; templates drop out below because they are
    // never active in the hierarchy.
    for (GameObject* o : EngineInternal::AllObjects())
        if (o->activeInHierarchy_ && o->tag == tag) out.push_back(o);
    return out;
}

Scene* GameObject::scene() const {
    Scene& active = Engine::Current().activeScene();
    return sceneHandle_ == active.handle ? &active : nullptr;
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    // On a template only the flag changes, and no lifecycle steps run.
    if (!isTemplate_) EngineInternal::OnActiveChanged(this);
}

Component* GameObject::Attach(std::unique_ptr<Component> c, Component::CloneFn clone,
                              uint8_t frameSteps) {
    // Taken before the move below empties `c`. The back pointer, clone function and frame steps
    // must all be set before `OnComponentAdded`, which may wake the component at once.
    Component* raw = c.get();
    raw->gameObject_ = this;
    raw->cloneFn_ = clone;
    raw->frameSteps_ = frameSteps;
    components_.push_back(std::move(c));
    EngineInternal::OnComponentAdded(raw);
    return raw;
}

void GameObject::AdoptScene(const GameObject* parent) {
    sceneHandle_ = parent->sceneHandle_;
    isTemplate_ = parent->isTemplate_;
    // This object's own fields are already updated, so each child can copy them from its direct
    // parent.
    for (Transform* child : transform_->children_)
        child->gameObject()->AdoptScene(this);
}

GameObject* Instantiate(const GameObject* original) {
    if (!original) {
        Log::Error("Instantiate: the object to copy is null");
        return nullptr;
    }
    GameObject* copy = EngineInternal::CloneObject(original);
    // Without a parent the copy starts where the original is in the world.
    if (original->transform()->parent()) {
        // The cloned local values were relative to the original's parent. With an unrotated,
        // unscaled parent at x = 10 and a local x of 2, the copy gets x = 12.
        copy->transform()->localPosition = original->transform()->position();
        copy->transform()->localRotation = original->transform()->rotation();
        copy->transform()->localScale = original->transform()->lossyScale();
    }
    EngineInternal::OnActiveChanged(copy);
    return copy;
}

GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation) {
    if (!original) {
        Log::Error("Instantiate: the object to copy is null");
        return nullptr;
    }
    GameObject* copy = EngineInternal::CloneObject(original);
    // Only position and rotation are replaced; the scale stays as cloned, even if the original had
    // a scaled parent.
    copy->transform()->localPosition = position;
    copy->transform()->localRotation = rotation;
    EngineInternal::OnActiveChanged(copy);
    return copy;
}

GameObject* Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
    if (!original) {
        Log::Error("Instantiate: the object to copy is null");
        return nullptr;
    }
    GameObject* copy = EngineInternal::CloneObject(original);
    // The dormant copy wakes once, under its new parent.
    if (parent) copy->transform()->SetParent(parent, worldPositionStays);
    EngineInternal::OnActiveChanged(copy);
    return copy;
}

void Destroy(GameObject* object) {
    if (object) EngineInternal::QueueDestroy(object);
}

void Destroy(Component* component) {
    if (component) EngineInternal::QueueDestroy(component);
}

void DontDestroyOnLoad(GameObject* object) {
    if (object) EngineInternal::KeepAcrossLoads(object);
}

namespace detail {

Component* MatchingComponent(const GameObject* original, const Component* c, GameObject* copy) {
    if (!copy) return nullptr;
    // Path of child indices from the original root down to the component's object.
    std::vector<int> path;
    // Indices are gathered from the bottom up, so the walk down reads them in reverse: a component
    // on child 2 of the root's child 0 gives {2, 0}, followed as 0, then 2. Reaching a root other
    // than `original` means the component is outside the tree.
    for (const Transform* t = c->transform(); t != original->transform(); t = t->parent()) {
        if (!t->parent()) return nullptr;
        path.push_back(t->GetSiblingIndex());
    }
    const Transform* from = c->transform();
    Transform* to = copy->transform();
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        to = to->GetChild(*it);
        if (!to) return nullptr;
    }
    const auto& srcList = from->gameObject()->components();
    const auto& dstList = to->gameObject()->components();
    // Components are paired by their place in the list, so this relies on the copy keeping the
    // original's component order.
    for (size_t i = 0; i < srcList.size() && i < dstList.size(); ++i)
        if (srcList[i].get() == c) return dstList[i].get();
    return nullptr;
}

}  // namespace detail
