#pragma once

namespace ExtensionMethods {

/// Maps `value`, clamped to [fromMin, fromMax], linearly onto [toMin, toMax].
float Map(float value, float fromMin, float fromMax, float toMin, float toMax);

}  // namespace ExtensionMethods
