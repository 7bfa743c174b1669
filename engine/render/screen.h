#pragma once

/// The size of the screen (the window's drawable area, or the headless frame) in pixels.
class Screen {
  public:
    static int width();
    static int height();
    /// Set by the window when it opens or is resized; headless runs keep 750 x 1334 unless
    /// told otherwise.
    static void SetSize(int width, int height);
};
