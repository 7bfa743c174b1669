#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

class Scene;

/// A scene object: name, tag, layer, active flag, a transform and components. The engine owns
/// every object; hold `Ref<GameObject>` across frames.
class GameObject : public Object {
  public:
    std::string name;
    std::string tag = "Untagged";
    /// 0 to 31, for ray-cast masks.
    int layer = 0;

    /// A live object in the active scene, active, at the origin. During a scene build its
    /// components wake when the build ends; otherwise each wakes as it is added.
    static GameObject* Create(std::string name = "GameObject");
    /// A template: belongs to no running scene and never runs; `Instantiate` makes live copies.
    /// It lives as long as the scene that was active when it was made.
    static GameObject* CreateTemplate(std::string name);
    /// The first active object of that name in any loaded scene, or null.
    static GameObject* Find(const std::string& name);
    static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);

    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject() override;

    Transform* transform() const { return transform_; }
    bool activeSelf() const { return activeSelf_; }
    /// False when this object or an ancestor is inactive, for templates and while destroyed.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Runs the lifecycle steps of everything that becomes active or inactive, before
    /// returning.
    void SetActive(bool value);
    bool CompareTag(const std::string& t) const { return tag == t; }
    bool isTemplate() const { return isTemplate_; }
    Scene* scene() const;

    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    /// Searches this object, then its children depth first; inactive objects are skipped
    /// unless `includeInactive`.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  private:
    friend class Engine;
    friend class Transform;
    friend class Component;
    GameObject();
    Component* Attach(std::unique_ptr<Component> c, Component::CloneFn clone, uint8_t frameSteps);
    /// Takes the scene (and template state) of `parent` for this whole subtree.
    void AdoptScene(const GameObject* parent);
    template <class T, class F>
    bool VisitDepthFirst(bool includeInactive, F&& f) const;

    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    int sceneHandle_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool isTemplate_ = false;
    bool destroying_ = false;
    size_t storeIndex_ = 0;
};

// Copying and destruction (free functions, as game code calls them).

/// Copies `original` with its children and component state; handles inside the copied tree
/// are pointed at the copy. The copy is live in the active scene and, when active, has had
/// `Awake` and `OnEnable` before this returns.
GameObject* Instantiate(const GameObject* original);
GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation);
GameObject* Instantiate(const GameObject* original, Transform* parent,
                        bool worldPositionStays = false);
/// Instantiates the component's object and returns the matching component of the copy.
template <class T>
requires std::is_base_of_v<Component, T> T* Instantiate(const T* original, Vector3 position,
                                                        Quaternion rotation);
template <class T>
requires std::is_base_of_v<Component, T> T* Instantiate(const T* original);

/// Destroys at the end of the frame; the object is inactive from now on. Null is ignored.
void Destroy(GameObject* object);
/// Removes the component at the end of the frame (`OnDisable`, `OnDestroy`).
void Destroy(Component* component);
/// Keeps a root object (and its children) alive across scene loads.
void DontDestroyOnLoad(GameObject* object);

// ---- templates ----

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
    static_assert(!std::is_same_v<T, Transform>, "every object has its transform already");
    Component::CloneFn clone = nullptr;
    if constexpr (std::is_copy_constructible_v<T>) {
        clone = [](const Component& c) -> std::unique_ptr<Component> {
            return std::make_unique<T>(static_cast<const T&>(c));
        };
    }
    return static_cast<T*>(Attach(std::make_unique<T>(std::forward<Args>(args)...), clone,
                                  Component::FrameStepsOf<T>()));
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
    return out;
}

template <class T, class F>
bool GameObject::VisitDepthFirst(bool includeInactive, F&& f) const {
    if (!includeInactive && !activeInHierarchy_ && !isTemplate_) return true;
    if (!includeInactive && isTemplate_ && !activeSelf_) return true;
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_)
            if (!f(t)) return false;
    for (Transform* child : transform_->children_)
        if (!child->gameObject()->VisitDepthFirst<T>(includeInactive, f)) return false;
    return true;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    VisitDepthFirst<T>(includeInactive, [&](T* t) {
        found = t;
        return false;
    });
    return found;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    VisitDepthFirst<T>(includeInactive, [&](T* t) {
        out.push_back(t);
        return true;
    });
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (T* c = t->gameObject()->GetComponent<T>()) return c;
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}

template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}

namespace detail {
Component* MatchingComponent(const GameObject* original, const Component* c, GameObject* copy);
}

template <class T>
requires std::is_base_of_v<Component, T> T* Instantiate(const T* original, Vector3 position,
                                                        Quaternion rotation) {
    if (!original) return nullptr;
    GameObject* copy = Instantiate(original->gameObject(), position, rotation);
    return static_cast<T*>(detail::MatchingComponent(original->gameObject(), original, copy));
}

template <class T>
requires std::is_base_of_v<Component, T> T* Instantiate(const T* original) {
    if (!original) return nullptr;
    GameObject* copy = Instantiate(original->gameObject());
    return static_cast<T*>(detail::MatchingComponent(original->gameObject(), original, copy));
}
