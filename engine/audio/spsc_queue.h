#pragma once

#include <array>
#include <atomic>
#include <cstddef>

/// A fixed-capacity queue for exactly one producer thread and one consumer thread. Neither side
/// ever blocks or allocates, so the audio callback may use it. `Capacity` is a power of two.
template <class T, size_t Capacity>
class SpscQueue {
    static_assert((Capacity & (Capacity - 1)) == 0, "capacity is a power of two");

  public:
    /// Producer side. False (and nothing stored) when the queue is full.
    bool Push(const T& item) {
        const size_t head = head_.load(std::memory_order_relaxed);
        if (head - tail_.load(std::memory_order_acquire) == Capacity) return false;
        items_[head & (Capacity - 1)] = item;
        head_.store(head + 1, std::memory_order_release);
        return true;
    }
    /// Consumer side. False when there is nothing to take.
    bool Pop(T& item) {
        const size_t tail = tail_.load(std::memory_order_relaxed);
        if (tail == head_.load(std::memory_order_acquire)) return false;
        item = items_[tail & (Capacity - 1)];
        tail_.store(tail + 1, std::memory_order_release);
        return true;
    }

  private:
    std::array<T, Capacity> items_{};
    // Apart, so that the two threads do not share a cache line for their counters.
    alignas(64) std::atomic<size_t> head_{0};
    alignas(64) std::atomic<size_t> tail_{0};
};
