#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

/// Frame costs in a fixed histogram (0.1 ms steps up to 100 ms; the longest is exact), so that
/// an hour in a window costs no more memory than a minute.
class FrameCosts {
  public:
    void Add(double ms) {
        ++count_;
        max_ = std::max(max_, ms);
        const auto bin = static_cast<size_t>(std::clamp(ms * 10.0, 0.0, double(kBins - 1)));
        ++bins_[bin];
    }
    uint64_t count() const { return count_; }
    double max() const { return max_; }
    /// The cost below which a share `p` of the frames fell (the top of its step); 0 when empty.
    double Percentile(double p) const {
        if (count_ == 0) return 0;
        const auto want = static_cast<uint64_t>(std::clamp(p, 0.0, 1.0) * double(count_ - 1)) + 1;
        uint64_t seen = 0;
        for (size_t i = 0; i < kBins; ++i) {
            seen += bins_[i];
            if (seen >= want) return std::min(max_, double(i + 1) / 10.0);
        }
        return max_;
    }

  private:
    static constexpr size_t kBins = 1000;
    std::array<uint32_t, kBins> bins_{};
    uint64_t count_ = 0;
    double max_ = 0;
};
