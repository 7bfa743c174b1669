/*
 * Keeps streams filled from a list that the main thread edits. Once StartThread has been called,
 * Run repeats FillAll every few milliseconds until the destructor sets stop_; mutex_ guards both
 * the list and that flag.
 */
#include "engine/audio/stream_filler.h"

#include <algorithm>
#include <chrono>

#include "engine/audio/clip_stream.h"
#include "engine/core/log.h"

namespace {

// Far below the ring's 1.4 s, so a late wake-up never starves a stream.
constexpr auto kPeriod = std::chrono::milliseconds(5);

}  // namespace

StreamFiller::~StreamFiller() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void StreamFiller::Add(std::shared_ptr<ClipStream> stream) {
    std::lock_guard lock(mutex_);
    streams_.push_back(std::move(stream));
}

void StreamFiller::Remove(const ClipStream* stream) {
    // A later stream may get the same address, and its failure would then go unreported.
    std::erase(reported_, stream);
    std::lock_guard lock(mutex_);
    std::erase_if(streams_, [stream](const auto& s) { return s.get() == stream; });
}

void StreamFiller::StartThread() {
    if (thread_.joinable()) return;
    thread_ = std::thread([this] { Run(); });
}

void StreamFiller::ReportFailures() {
    std::lock_guard lock(mutex_);
    for (const auto& s : streams_) {
        if (!s->failed() || std::ranges::find(reported_, s.get()) != reported_.end()) continue;
        reported_.push_back(s.get());
        Log::Error("Audio: {} cannot be read while it plays; the rest of it is silent", s->path());
    }
}

void StreamFiller::FillAll() {
    {
        std::lock_guard lock(mutex_);
        // The copied pointers keep a stream alive during Fill even if Remove takes it out
        // meanwhile.
        snapshot_ = streams_;
    }
    // Read outside the lock: the main thread never waits for a file.
    for (const auto& s : snapshot_)
        s->Fill();
    snapshot_.clear();
}

void StreamFiller::Run() {
    for (;;) {
        FillAll();
        std::unique_lock lock(mutex_);
        // stop_ is tested before waiting too, so a stop requested during FillAll is not missed; a
        // timeout returns false and starts the next round.
        if (wake_.wait_for(lock, kPeriod, [this] { return stop_; })) return;
    }
}
