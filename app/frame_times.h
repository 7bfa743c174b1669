#pragma once

#include <cstdint>
#include <vector>

/// A bounded summary of frame times in milliseconds: the count, the exact least and greatest
/// time, and a histogram fine enough for percentiles (1 us steps up to 20 ms, then steps of
/// 1 %), so an hour of play costs no more memory than one frame.
class FrameTimes {
  public:
    FrameTimes();
    void Add(double ms);
    uint64_t count() const { return count_; }
    /// The time of the ceil(p * count)-th fastest frame, to within the histogram's step;
    /// 0 when empty.
    double Percentile(double p) const;
    double max() const { return count_ ? max_ : 0; }
    /// How many frames took longer than `ms`, to within the histogram's step.
    uint64_t CountOver(double ms) const;

  private:
    std::vector<uint64_t> buckets_;
    uint64_t count_ = 0;
    double min_ = 0, max_ = 0;
};
