#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "engine/core/object.h"

/// An authored, ordered list of callbacks (a button's click, a toggle's change, a listener's
/// response). Entries bound to a component or object are skipped once it is destroyed, and
/// point at the copy when their target is copied by `Instantiate` along with the list.
template <class... Args>
class EventList {
  public:
    /// Calls `method` on `target`.
    template <class T>
    void AddListener(T* target, void (T::*method)(Args...)) {
        entries_.push_back({Ref<Object>(target), [method](Object* o, Args... args) {
                                (static_cast<T*>(o)->*method)(args...);
                            }});
    }
    /// Calls `method` on `target` with a fixed, authored argument (a button bound to
    /// `StartGame(3)`).
    template <class T, class V, class A>
    void AddListener(T* target, void (T::*method)(A), V value) {
        entries_.push_back({Ref<Object>(target), [method, value](Object* o, Args...) {
                                (static_cast<T*>(o)->*method)(value);
                            }});
    }
    /// A free callback, not tied to any object.
    void AddListener(std::function<void(Args...)> fn) {
        entries_.push_back(
            {Ref<Object>(), [fn = std::move(fn)](Object*, Args... args) { fn(args...); }, true});
    }
    void RemoveAllListeners() { entries_.clear(); }
    size_t size() const { return entries_.size(); }

    /// Calls every entry in order. Entries added while it runs wait for the next call.
    void Invoke(Args... args) const {
        const size_t n = entries_.size();
        for (size_t i = 0; i < n && i < entries_.size(); ++i) {
            const Entry& e = entries_[i];
            Object* target = e.target.get();
            if (!target && !e.free) continue;
            auto call = e.call;  // the entry may go away while it runs
            call(target, args...);
        }
    }

  private:
    struct Entry {
        Ref<Object> target;
        std::function<void(Object*, Args...)> call;
        bool free = false;
    };
    std::vector<Entry> entries_;
};
