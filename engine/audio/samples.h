#pragma once

#include <memory>
#include <utility>
#include <vector>

/// Leaves new elements uninitialised: a decoder writes every sample, so zero-filling the
/// buffer first would only touch every sample twice.
template <class T>
struct NoZeroAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = NoZeroAllocator<U>;
    };
    NoZeroAllocator() = default;
    template <class U>
    NoZeroAllocator(const NoZeroAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};
/// Interleaved float samples, as clips and decoders keep them.
using Samples = std::vector<float, NoZeroAllocator<float>>;
