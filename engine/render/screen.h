#pragma once

/// The size of the screen (the window's drawable area, or the headless frame) in pixels.
class Screen {
  public:
    static int width() { return width_; }
    static int height() { return height_; }
    /// Set by the window when it opens or is resized; headless runs keep 750 x 1334 unless
    /// told otherwise. Sizes below one pixel are refused (and logged).
    static void SetSize(int width, int height);

  private:
    static inline int width_ = 750;
    static inline int height_ = 1334;
};
