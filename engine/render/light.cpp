/*
 * Lists enabled lights in enabling order; main() takes the first.
 */
#include "engine/render/light.h"

#include <algorithm>

void Light::OnEnable() {
    enabledLights_.push_back(this);
}

void Light::OnDisable() {
    std::erase(enabledLights_, this);
}
