/*
 * Counts times in a bucket array sized once by the constructor, so adding a time never allocates.
 * Add picks the bucket with BucketOf; Percentile walks up from the fastest bucket and turns the
 * one it stops at back into milliseconds with MiddleOf. The two helpers must stay inverses of each
 * other.
 */
#include "app/frame_times.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kLinearMs = 20;
constexpr int kLinearBuckets = 20000;  // 1 us each
constexpr double kGrowth = 1.01;
constexpr int kLogBuckets = 1500;  // 20 ms to beyond ten hours

int BucketOf(double ms) {
    if (ms < kLinearMs) return static_cast<int>(ms * 1000.0);
    // 40 ms gives ln(2) / ln(1.01) = 69.66, so bucket 20069; the last bucket takes everything
    // beyond the range.
    double k = std::log(ms / kLinearMs) / std::log(kGrowth);
    return kLinearBuckets + std::min(static_cast<int>(k), kLogBuckets - 1);
}

double MiddleOf(int bucket) {
    if (bucket < kLinearBuckets) return (bucket + 0.5) / 1000.0;
    return kLinearMs * std::pow(kGrowth, bucket - kLinearBuckets + 0.5);
}

}  // namespace

FrameTimes::FrameTimes() : buckets_(kLinearBuckets + kLogBuckets, 0) {}

void FrameTimes::Add(double ms) {
    if (!(ms >= 0)) ms = 0;  // also NaN
    // Converting an infinite logarithm to int is undefined, so infinity becomes a finite time in
    // the last bucket.
    if (std::isinf(ms)) ms = kLinearMs * std::pow(kGrowth, kLogBuckets);
    ++buckets_[static_cast<size_t>(BucketOf(ms))];
    min_ = count_ == 0 ? ms : std::min(min_, ms);
    max_ = count_ == 0 ? ms : std::max(max_, ms);
    ++count_;
}

double FrameTimes::Percentile(double p) const {
    if (count_ == 0) return 0;
    auto rank = static_cast<uint64_t>(std::ceil(p * static_cast<double>(count_)));
    // With p = 0 the rank would be 0, which even an empty first bucket satisfies.
    rank = std::clamp<uint64_t>(rank, 1, count_);
    uint64_t seen = 0;
    for (size_t i = 0; i < buckets_.size(); ++i) {
        seen += buckets_[i];
        // The exact extremes bound the bucket's middle, so one repeated time reads exactly.
        if (seen >= rank) return std::clamp(MiddleOf(static_cast<int>(i)), min_, max_);
    }
    return max_;
}

uint64_t FrameTimes::CountOver(double ms) const {
    if (count_ == 0 || max_ <= ms) return 0;
    uint64_t over = 0;
    for (size_t i = static_cast<size_t>(BucketOf(ms)) + 1; i < buckets_.size(); ++i)
        over += buckets_[i];
    return over;
}
