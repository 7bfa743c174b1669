#pragma once

#include <coroutine>
#include <cstdint>
#include <utility>

class Component;

/// Book-keeping of one running timed sequence, shared by its nested steps.
struct SequenceRun {
    enum class Wait { NONE, NEXT_FRAME, SECONDS };
    uint64_t id = 0;
    Component* owner = nullptr;
    std::coroutine_handle<> root;
    /// The innermost step, the one to resume.
    std::coroutine_handle<> leaf;
    Wait wait = Wait::NONE;
    int waitFrame = 0;
    double resumeAt = 0;
    /// Set while the sequence is running, so that a stop from inside it is deferred until it
    /// next suspends.
    bool running = false;
    bool stopped = false;
};

/// A timed sequence: a coroutine that a component starts with `StartSequence`. It runs at once
/// up to its first wait; `co_await NextFrame()` and `co_await Seconds(s)` suspend it, and
/// `co_await OtherSequence()` runs another sequence as a nested step.
class [[nodiscard]] Sequence {
  public:
    struct promise_type {
        SequenceRun* run = nullptr;
        std::coroutine_handle<> continuation;

        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                promise_type& p = h.promise();
                if (!p.continuation) return std::noop_coroutine();
                if (p.run) p.run->leaf = p.continuation;
                return p.continuation;
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : h_(h) {}
    Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            Reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { Reset(); }

    /// Hands the coroutine over (to the engine's scheduler).
    Handle Release() { return std::exchange(h_, {}); }

    // Awaiting a sequence runs it as a nested step of the awaiting one.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept {
        h_.promise().run = parent.promise().run;
        h_.promise().continuation = parent;
        if (h_.promise().run) h_.promise().run->leaf = h_;
        return h_;
    }
    void await_resume() const noexcept {}

  private:
    void Reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

/// Resumes in the next frame's sequence step.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

/// Resumes in the sequence step of the first frame whose scaled time is at least the current
/// time plus `seconds`. A wait of 0 still waits a frame; with time scale 0 it never ends.
struct Seconds {
    float seconds = 0;
    explicit Seconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

/// Identifies a started sequence, for `Component::StopSequence`. 0 means none.
using SequenceId = uint64_t;
