#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// Screenshots of the rendered frame, in window mode and headless.
class ScreenCapture {
  public:
    /// Writes the frame that is rendered next (this frame, when called before rendering) to
    /// `path` as a PNG file. Headless runs render that one frame offscreen for it. Failures
    /// are logged.
    static void CaptureScreenshot(const std::string& path);
    static bool HasPending() { return !pending_.empty(); }
    /// The requests so far, for the renderer; clears them.
    static std::vector<std::string> TakePending();
    /// Encodes `rgba` (rows from the bottom up, 4 bytes a pixel) as PNG and writes it safely;
    /// false, with one log line, on failure.
    static bool WritePng(const std::string& path, int width, int height,
                         const std::vector<uint8_t>& rgba);
    /// Screenshots asked for that could not be written, since the start of the run.
    static int failedWrites() { return failedWrites_; }
    /// Decodes a PNG file into rows from the bottom up; empty when unreadable.
    static std::vector<uint8_t> ReadPng(const std::string& path, int& width, int& height);

  private:
    static inline std::vector<std::string> pending_;
    static inline int failedWrites_ = 0;
};
