/*
 * Resamples a stream that arrives in blocks, with the same kernel as Resample. Push adds input and
 * emits each output frame whose taps have all arrived; Finish emits the rest. Between calls
 * pending_ holds the input frames from dropped_ up to inFrames_, and next_ is the output frame to
 * make next.
 */
#include "engine/audio/stream_resampler.h"

#include <algorithm>

#include "engine/audio/clip_decoders.h"

StreamResampler::StreamResampler(int channels, int fromRate, int toRate)
    : channels_(channels),
      fromRate_(fromRate),
      toRate_(toRate),
      kernel_(std::make_unique<ResampleKernel>(fromRate, toRate)) {}

StreamResampler::~StreamResampler() = default;

void StreamResampler::Push(std::span<const float> in, std::vector<float>& out) {
    pending_.insert(pending_.end(), in.begin(), in.end());
    inFrames_ += static_cast<int64_t>(in.size()) / channels_;
    Produce(false, out);
}

void StreamResampler::Finish(std::vector<float>& out) {
    Produce(true, out);
}

void StreamResampler::Produce(bool end, std::vector<float>& out) {
    if (fromRate_ == toRate_) {
        out.insert(out.end(), pending_.begin(), pending_.end());
        pending_.clear();
        dropped_ = inFrames_;
        return;
    }
    // Output frame j needs input frames up to first + taps; the stream's end stands for
    // silence after it, as in `Resample`.
    const int64_t total = (inFrames_ * toRate_ + fromRate_ / 2) / fromRate_;
    for (;; ++next_) {
        if (end && next_ >= total) break;
        const auto [first, w] = kernel_->At(next_);
        // From 24000 to 48000 Hz there are 32 taps and frame 0 starts at input -15, so 17 input
        // frames are needed before it comes out.
        if (!end && first + kernel_->taps > inFrames_) break;
        const int k0 = static_cast<int>(std::max<int64_t>(0, -first));
        const int k1 = static_cast<int>(std::min<int64_t>(kernel_->taps, inFrames_ - first));
        for (int c = 0; c < channels_; ++c) {
            float acc = 0;
            for (int k = k0; k < k1; ++k)
                acc += w[k] * pending_[static_cast<size_t>((first + k - dropped_) * channels_ + c)];
            out.push_back(acc);
        }
    }
    // Keep only what later output frames can still reach.
    const int64_t keepFrom = std::max<int64_t>(dropped_, kernel_->At(next_).first);
    // In the same case 100 input frames yield outputs 0 to 167; frame 168 starts at input 69, so
    // 69 frames go and 31 stay.
    const int64_t drop = std::min(keepFrom, inFrames_) - dropped_;
    if (drop > 0) {
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(drop * channels_));
        dropped_ += drop;
    }
}
