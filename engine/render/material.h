#pragma once

#include <memory>

#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/render/texture.h"

/// How a renderer looks. Each renderer owns its own copy (its material instance), so changing
/// one renderer's colour never changes another's; copies share the texture.
struct Material {
    /// Multiplies the texture. An alpha below 1 blends the object over what is behind it.
    Color color = Color::white();
    /// Null draws plain colour.
    std::shared_ptr<const Texture> mainTexture;
    Vector2 mainTextureScale{1, 1};
    Vector2 mainTextureOffset{0, 0};
    /// Shaded by the scene's light and ambient colour; unlit materials show their colour as is.
    bool lit = true;
    /// Blends even at alpha 1 (textures with transparent parts).
    bool transparent = false;
    /// Draws the back faces too (planes and text seen from behind).
    bool doubleSided = false;

    bool blends() const { return transparent || color.a < 1.0f; }
};
