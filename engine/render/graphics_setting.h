#pragma once

#include "engine/render/graphics_quality.h"

/// The "Graphics" entry of the settings store ("Auto", "Low", "Medium" or "High").
namespace graphics_setting {

inline constexpr const char* kKey = "Graphics";

/// The stored level; Auto when none is stored, or (with one log line) when the value is not a
/// level.
GraphicsLevel Read();
/// Stores the level and hands it to the running render module.
void Choose(GraphicsLevel level);

}  // namespace graphics_setting
