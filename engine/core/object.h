#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

class Object;

/// Shared by an object and every handle to it; the engine clears `target` when the object
/// is destroyed, so handles read as empty from then on.
struct Lifeline {
    Object* target = nullptr;
};

/// Base of everything a weak handle can point at (scene objects and components).
class Object {
  public:
    Object() : lifeline_(std::make_shared<Lifeline>(Lifeline{this})) {}
    /// A copy is a new object with a handle identity of its own.
    Object(const Object&) : Object() {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() { lifeline_->target = nullptr; }

    const std::shared_ptr<Lifeline>& lifeline() const { return lifeline_; }

  private:
    std::shared_ptr<Lifeline> lifeline_;
};

/// Untyped part of a weak handle. While an `Instantiate` copies a tree, every handle that is
/// constructed is noted so that the copy's internal references can be pointed at the copy.
class RefBase {
  public:
    RefBase() = default;
    RefBase(const RefBase& o) : life_(o.life_) { Note(); }
    RefBase(RefBase&& o) noexcept : life_(std::move(o.life_)) { Note(); }
    RefBase& operator=(const RefBase& o) {
        life_ = o.life_;
        return *this;
    }
    RefBase& operator=(RefBase&& o) noexcept {
        life_ = std::move(o.life_);
        return *this;
    }
    ~RefBase() { Forget(); }

    Object* object() const { return life_ ? life_->target : nullptr; }
    bool operator==(const RefBase& o) const { return object() == o.object(); }

  protected:
    explicit RefBase(const Object* target) {
        if (target) life_ = target->lifeline();
    }
    std::shared_ptr<Lifeline> life_;

  private:
    friend class RemapScope;
    void Note();
    void Forget();
};

/// Weak handle to an object or component of type T. Reads as null once the target has been
/// destroyed. Copying a handle never copies its target.
template <class T>
class Ref : public RefBase {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : RefBase(target) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& o)
        : RefBase(static_cast<T*>(o.get())) {}

    T* get() const {
        Object* o = object();
        return o ? static_cast<T*>(o) : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
};

/// Collects the handles constructed while it is open (the copying of a tree) and points
/// those that aimed at an original at its copy instead.
class RemapScope {
  public:
    RemapScope();
    ~RemapScope();
    RemapScope(const RemapScope&) = delete;
    RemapScope& operator=(const RemapScope&) = delete;

    void Map(const Object& original, const Object& copy);
    /// Rewrites every noted handle whose target was mapped.
    void Apply();

  private:
    friend class RefBase;
    static inline thread_local RemapScope* current_ = nullptr;
    std::vector<RefBase*> refs_;
    std::vector<std::pair<Lifeline*, std::shared_ptr<Lifeline>>> map_;
    RemapScope* outer_ = nullptr;
};
