#pragma once

/// Points at the physics engine's side of a component. Copying a component (`Instantiate`)
/// must not share that state, so a copied handle starts empty; the copy gets its own when it
/// is enabled.
template <class T>
struct PhysicsHandle {
    T* ptr = nullptr;

    PhysicsHandle() = default;
    PhysicsHandle(const PhysicsHandle&) {}
    PhysicsHandle& operator=(const PhysicsHandle&) { return *this; }
};
