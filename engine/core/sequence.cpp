#include "engine/core/sequence.h"

#include <cstdlib>

#include "engine/core/log.h"
#include "engine/core/time.h"

void Sequence::promise_type::unhandled_exception() {
    // The game never throws; an exception escaping a sequence is a programming error.
    Log::Error("Sequence: an exception escaped a timed sequence");
    std::abort();
}

void NextFrame::await_suspend(Sequence::Handle h) const noexcept {
    SequenceRun* run = h.promise().run;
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
    run->resumeAt = Time::timeAsDouble + static_cast<double>(seconds);
}
