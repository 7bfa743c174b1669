/*
 * Builds simple models out of coloured primitives. CarModel calls Piece for the body, the cabin
 * and the wheels, so the template rule and local placement in Piece hold for the whole car.
 */
#include "content/games/lap_racing/track_parts.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/mesh_renderer.h"

namespace content::track {

GameObject* Piece(GameObject* parent, const std::string& name, PrimitiveType type, Vector3 at,
                  Vector3 scale, Color color) {
    // With no parent, the piece is a live object at the scene's root.
    const bool templ = parent && parent->isTemplate();
    GameObject* o = templ ? GameObject::CreateTemplate(name) : GameObject::Create(name);
    auto* look = o->AddComponent<MeshRenderer>();
    look->mesh = Mesh::Primitive(type);
    look->material.color = color;
    if (parent) o->transform()->SetParent(parent->transform(), false);
    o->transform()->localPosition = at;
    o->transform()->localScale = scale;
    return o;
}

GameObject* CarModel(GameObject* root, Color body, Color cabin) {
    GameObject* shell =
        Piece(root, "Body", PrimitiveType::CUBE, {0, 0.38f, 0}, {0.9f, 0.4f, 1.6f}, body);
    Piece(root, "Cabin", PrimitiveType::CUBE, {0, 0.72f, -0.15f}, {0.7f, 0.32f, 0.8f}, cabin);
    // The tyres borrow the cabin's alpha, so a see-through car fades as one: alpha 0.5 becomes
    // int(127.5), or 127.
    const Color tyre = Color::Rgb255(20, 18, 30, int(cabin.a * 255));
    for (int i = 0; i < 4; ++i) {
        // Wheels 0 and 1 are the front left and right, 2 and 3 the rear pair.
        const float x = i % 2 == 0 ? -0.47f : 0.47f;
        const float z = i < 2 ? 0.5f : -0.5f;
        GameObject* wheel =
            Piece(root, "Wheel", PrimitiveType::CYLINDER, {x, 0.2f, z}, {0.4f, 0.08f, 0.4f}, tyre);
        // Turns the cylinder's axis from y to x, so its 0.08 scale becomes the tyre's width.
        wheel->transform()->SetLocalEulerAngles({0, 0, 90});
    }
    return shell;
}

}  // namespace content::track
