/*
 * Moves 16-bit frames from a clip's file to the mixer through a ring governed by two growing
 * counters. `Fill` writes from `filled_` up to one ring length past `consumed_`, and `Take` and
 * `Skip` advance `consumed_`. A stream frame's slot is its low 16 bits, and `Take` reads only
 * frames below `filled_`, so the ring needs no initial clearing.
 */
#include "engine/audio/clip_stream.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

namespace {

constexpr uint64_t kMask = ClipStream::kRingFrames - 1;

}  // namespace

ClipStream::ClipStream(std::shared_ptr<const ClipData> clip, int64_t first)
    : clip_(std::move(clip)),
      first_(first),
      channels_(clip_->channels),
      ring_(std::make_unique_for_overwrite<int16_t[]>(size_t(kRingFrames) * size_t(channels_))) {
    fd_ = ::open(clip_->streamPath.c_str(), O_RDONLY | O_CLOEXEC);
    // Not fatal: without a descriptor `ReadRun` writes silence, and the voice keeps its timing.
    if (fd_ < 0) failed_.store(true, std::memory_order_relaxed);
}

ClipStream::~ClipStream() {
    if (fd_ >= 0) ::close(fd_);
}

// The run must cross neither the clip's end nor the ring's end; `Fill` cuts its runs to ensure
// that.
bool ClipStream::ReadRun(int64_t from, int64_t count, uint64_t t) {
    int16_t* dst = ring_.get() + (t & kMask) * uint64_t(channels_);
    const size_t bytes = size_t(count) * size_t(channels_) * sizeof(int16_t);
    auto* p = reinterpret_cast<char*>(dst);
    size_t done = 0;
    if (fd_ >= 0) {
        const off_t offset =
            off_t(clip_->streamOffset + from * channels_ * int64_t(sizeof(int16_t)));
        while (done < bytes) {
            const ssize_t n = ::pread(fd_, p + done, bytes - done, offset + off_t(done));
            if (n > 0) {
                done += size_t(n);
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else {
                break;
            }
        }
    }
    if constexpr (std::endian::native == std::endian::big) {
        for (size_t i = 0; i < done / 2; ++i)
            dst[i] = int16_t(uint16_t(uint16_t(dst[i]) << 8 | uint16_t(dst[i]) >> 8));
    }
    if (done == bytes) return true;
    std::memset(p + done, 0, bytes - done);
    return false;
}

void ClipStream::Fill() {
    // Pairs with the release in `Take` and `Skip`: slots behind this count are no longer being
    // read and may be overwritten.
    const uint64_t consumed = consumed_.load(std::memory_order_acquire);
    // If the mixer has overtaken the filler, the missed frames are passed over.
    uint64_t t = std::max(filled_.load(std::memory_order_relaxed), consumed);
    const uint64_t end = consumed + kRingFrames;
    if (t >= end) return;
    const auto frames = uint64_t(clip_->frames);
    bool ok = true;
    while (t < end) {
        const uint64_t pos = (uint64_t(first_) + t) % frames;
        // With 100000 clip frames, `first_` 90000 and an empty ring, the runs are 10000 frames to
        // the clip's end, then 55536 from its start.
        const uint64_t run = std::min({end - t, frames - pos, kRingFrames - (t & kMask)});
        // `ReadRun` stands before `&& ok` so that it still runs after a failure and overwrites old
        // samples with silence.
        ok = ReadRun(int64_t(pos), int64_t(run), t) && ok;
        t += run;
    }
    if (!ok) failed_.store(true, std::memory_order_relaxed);
    filled_.store(end, std::memory_order_release);
}

int ClipStream::Take(float* out, int frames) {
    const uint64_t consumed = consumed_.load(std::memory_order_relaxed);
    const uint64_t filled = filled_.load(std::memory_order_acquire);
    const int ready =
        filled > consumed ? int(std::min<uint64_t>(uint64_t(frames), filled - consumed)) : 0;
    // At most two runs: up to the ring's end, then from its start.
    int done = 0;
    // From slot 65530, ten frames split into runs of 6 and 4.
    while (done < ready) {
        const uint64_t slot = (consumed + uint64_t(done)) & kMask;
        const int run = int(std::min<uint64_t>(uint64_t(ready - done), kRingFrames - slot));
        const int16_t* src = ring_.get() + slot * uint64_t(channels_);
        float* dst = out + done * channels_;
        for (int i = 0; i < run * channels_; ++i)
            dst[i] = src[i] * (1.0f / 32768.0f);
        done += run;
    }
    std::fill(out + ready * channels_, out + frames * channels_, 0.0f);
    // Advances by the full request even when starved, so late frames are dropped instead of
    // delaying the rest.
    consumed_.store(consumed + uint64_t(frames), std::memory_order_release);
    return frames - ready;
}

void ClipStream::Skip(int64_t frames) {
    if (frames <= 0) return;
    consumed_.store(consumed_.load(std::memory_order_relaxed) + uint64_t(frames),
                    std::memory_order_release);
}
