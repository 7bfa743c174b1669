/*
 * Rescales a number from one range to another; 15 from [0, 10] onto [20, 40] clamps to 10 and
 * gives 40.
 */
#include "game/services/extension_methods.h"

namespace ExtensionMethods {

float Map(float value, float fromMin, float fromMax, float toMin, float toMax) {
    float clamped = value < fromMin ? fromMin : (value > fromMax ? fromMax : value);
    return (toMax - toMin) * ((clamped - fromMin) / (fromMax - fromMin)) + toMin;
}

}  // namespace ExtensionMethods
