#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

struct ResampleKernel;

/// `Resample` for a sound handed over in pieces: the same filter and the same output, frame for
/// frame, holding only the input that later output still needs.
class StreamResampler {
  public:
    StreamResampler(int channels, int fromRate, int toRate);
    ~StreamResampler();
    /// Appends the output frames that `in` (interleaved) completes to `out`.
    void Push(std::span<const float> in, std::vector<float>& out);
    /// Appends the rest, after the last piece.
    void Finish(std::vector<float>& out);

  private:
    void Produce(bool end, std::vector<float>& out);

    int channels_, fromRate_, toRate_;
    std::unique_ptr<ResampleKernel> kernel_;
    std::vector<float> pending_;  // input frames from `dropped_` on
    int64_t inFrames_ = 0, dropped_ = 0, next_ = 0;
};
