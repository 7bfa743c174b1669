#pragma once

#include <string>

#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/render/mesh.h"

class GameObject;

namespace content::track {

/// A coloured primitive under `parent` (a template when the parent is one), placed locally.
GameObject* Piece(GameObject* parent, const std::string& name, PrimitiveType type, Vector3 at,
                  Vector3 scale, Color color);

/// A small car model under `root` (body, cabin, four wheels), its nose along +z; returns the
/// body, whose renderer carries the car's colour.
GameObject* CarModel(GameObject* root, Color body, Color cabin);

}  // namespace content::track
