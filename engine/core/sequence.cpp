/*
 * Runs timed sequences as coroutines on the main loop. StartSequence takes over the coroutine,
 * records it in a SequenceRun and resumes it up to its first wait. There an awaiter stores the
 * innermost step and the wake-up condition in that run, which ResumeSequences checks later to
 * decide whether to call Resume. Ended runs stay in the list with an empty root, and each end
 * lowers the owner's count once.
 */
#include "engine/core/sequence.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/engine_internal.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

void Sequence::promise_type::unhandled_exception() {
    // The game never throws; an exception escaping a sequence is a programming error.
    Log::Error("Sequence: an exception escaped a timed sequence");
    // Returning from here would go on to final_suspend, and a parent step would resume as if this
    // one had completed.
    std::abort();
}

void NextFrame::await_suspend(Sequence::Handle h) const noexcept {
    SequenceRun* run = h.promise().run;
    // Without a run there is nowhere to record the wait, so the scheduler will not resume this
    // coroutine.
    if (!run) return;
    run->leaf = h;
    run->wait = SequenceRun::Wait::NEXT_FRAME;
    run->waitFrame = Time::frameCount;
}

void Seconds::await_suspend(Sequence::Handle h) const noexcept {
    SequenceRun* run = h.promise().run;
    if (!run) return;
    run->leaf = h;
    run->wait = SequenceRun::Wait::SECONDS;
    run->waitFrame = Time::frameCount;
    // Seconds(0.5) awaited at time 2.0 in frame 10 stores 2.5 and is not due before frame 11,
    // however long that frame was.
    run->resumeAt = Time::timeAsDouble + static_cast<double>(seconds);
}

// ---- the engine's scheduler ----

void Engine::ResumeSequences() {
    // Sequences started while this step runs wait for the next frame.
    const size_t n = sequences_.size();
    for (size_t i = 0; i < n; ++i) {
        SequenceRun& run = *sequences_[i];
        if (!run.root || run.stopped || run.running) continue;
        bool due = false;
        switch (run.wait) {
            case SequenceRun::Wait::NEXT_FRAME:
                due = Time::frameCount > run.waitFrame;
                break;
            case SequenceRun::Wait::SECONDS:
                due = Time::frameCount > run.waitFrame &&
                      Time::timeAsDouble + kEngineTimeSlack >= run.resumeAt;
                break;
            case SequenceRun::Wait::NONE:
                break;
        }
        if (due) Resume(run);
    }
}

void Engine::Resume(SequenceRun& run) {
    // Cleared first, so that only an await reached during this resume can make the run due again.
    run.wait = SequenceRun::Wait::NONE;
    run.running = true;
    run.leaf.resume();
    run.running = false;
    // Control returns here once the root has finished or some step has suspended. Destroying the
    // root also destroys nested steps, since their Sequence objects live in the awaiting frames.
    if (run.root.done() || run.stopped) {
        run.root.destroy();
        run.root = {};
        --run.owner->runningSequences_;
        listsDirty_ = true;
    }
}

SequenceId Engine::StartSequence(Component* owner, Sequence sequence) {
    Sequence::Handle h = sequence.Release();
    if (!h) return 0;
    if (!owner->gameObject_ || !owner->gameObject_->activeInHierarchy_) {
        Log::Warning("Sequence: \"{}\" is inactive; the timed sequence was not started",
                     owner->gameObject_ ? owner->gameObject_->name : std::string("?"));
        // Release gave up the Sequence's ownership, so a refused coroutine has to be destroyed
        // here.
        h.destroy();
        return 0;
    }
    auto run = std::make_unique<SequenceRun>();
    run->id = nextSequenceId_++;
    run->owner = owner;
    run->root = h;
    run->leaf = h;
    h.promise().run = run.get();
    SequenceRun* raw = run.get();
    sequences_.push_back(std::move(run));
    // Counted before Resume, which lowers the count again if the sequence ends without waiting.
    ++owner->runningSequences_;
    Resume(*raw);
    return raw->id;
}

void Engine::StopSequence(Component* owner, SequenceId id) {
    for (auto& run : sequences_) {
        if (run->id != id || run->owner != owner || !run->root) continue;
        if (run->running) {
            // Destroying a coroutine while it executes is undefined behaviour, so Resume does it
            // after control comes back.
            run->stopped = true;
        } else {
            run->root.destroy();
            run->root = {};
            --owner->runningSequences_;
            listsDirty_ = true;
        }
        return;
    }
}

void Engine::StopAllSequences(Component* owner) {
    for (size_t i = 0; i < sequences_.size() && owner->runningSequences_ > 0; ++i) {
        SequenceRun& run = *sequences_[i];
        if (run.owner != owner || !run.root || run.stopped) continue;
        if (run.running) {
            run.stopped = true;  // ends when it next suspends
        } else {
            run.root.destroy();
            run.root = {};
            --owner->runningSequences_;
            listsDirty_ = true;
        }
    }
}

size_t Engine::runningSequenceCount() const {
    size_t n = 0;
    for (const auto& run : sequences_)
        if (run->root && !run->stopped) ++n;
    return n;
}
