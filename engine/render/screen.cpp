/*
 * Keeps the screen size at one pixel or more a side: a refused size changes neither field.
 */
#include "engine/render/screen.h"

#include "engine/core/log.h"

void Screen::SetSize(int width, int height) {
    if (width < 1 || height < 1) {
        Log::Error("Screen: size {} x {} is not a drawable area; keeping {} x {}", width, height,
                   width_, height_);
        return;
    }
    width_ = width;
    height_ = height;
}
