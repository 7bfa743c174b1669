/*
 * Lays out the ring-shaped track from plain blocks and discs. Two flat discs, one on top of the
 * other, make the asphalt and the island, and what remains visible between them is the road. Kerbs
 * and lane marks are then set round it by angle, through one helper that places and turns each
 * block.
 */
#include "content/games/lap_racing/ring_track.h"

#include <cmath>
#include <string>

#include "content/games/lap_racing/track_parts.h"
#include "content/look.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/mesh_renderer.h"

namespace content::ring_track {
namespace {

constexpr float kTau = 6.2831855f;
constexpr int kKerbBlocks = 56;
constexpr int kDashes = 36;

const Color kAsphalt = Color::Rgb255(48, 44, 78);
const Color kIsland = Color::Rgb255(70, 48, 128);
const Color kGround = Color::Rgb255(30, 24, 70);
const Color kDash = Color::Rgb255(220, 214, 255, 200);

/// A block on the circle of radius `r` at angle `theta`, turned along the track.
GameObject* OnCircle(GameObject* parent, const std::string& name, float r, float theta, float y,
                     Vector3 scale, Color color) {
    GameObject* o = track::Piece(parent, name, PrimitiveType::CUBE,
                                 {r * std::cos(theta), y, r * std::sin(theta)}, scale, color);
    // This is the direction in which the position changes as the angle grows, so the block's long
    // z side follows the track. At angle 0 it stands at (r, 0) and faces +z.
    o->transform()->SetRotation(Quaternion::LookRotation({-std::sin(theta), 0, std::cos(theta)}));
    return o;
}

}  // namespace

void Build() {
    // Objects
    GameObject* ground = CreatePrimitive(PrimitiveType::PLANE, "Ground");
    GameObject* trackRoot = GameObject::Create("Track");
    // The disc is 20.6 across, so its rim at 10.3 meets the outer side of the outer kerb (10.15
    // plus half of 0.3).
    GameObject* surface = track::Piece(trackRoot, "Surface", PrimitiveType::CYLINDER, {0, 0, 0},
                                       {2 * kOuter + 0.6f, 0.01f, 2 * kOuter + 0.6f}, kAsphalt);
    // Raised by 0.015 to show above the asphalt; its rim at 4.8 ends beneath the inner kerb, which
    // covers 4.7 to 5.
    GameObject* island = track::Piece(trackRoot, "Island", PrimitiveType::CYLINDER, {0, 0.015f, 0},
                                      {2 * kInner - 0.4f, 0.01f, 2 * kInner - 0.4f}, kIsland);
    // The count must stay even, or two blocks of the same colour would meet where the circle
    // closes.
    for (int i = 0; i < kKerbBlocks; ++i) {
        const float theta = kTau * float(i) / float(kKerbBlocks);
        const Color c = i % 2 == 0 ? look::kWarning : look::kInk;
        OnCircle(trackRoot, "Outer Kerb", kOuter + 0.15f, theta, 0.05f, {0.3f, 0.1f, 1.05f}, c);
        OnCircle(trackRoot, "Inner Kerb", kInner - 0.15f, theta + 0.05f, 0.05f, {0.3f, 0.1f, 0.52f},
                 c);
    }
    for (int lane = 1; lane <= 2; ++lane) {
        // The lines split the width of 5 into three equal lanes, at radii of about 6.67 and 8.33.
        const float r = kInner + (kOuter - kInner) * float(lane) / 3;
        // The half step puts the first dash at 5 degrees, which keeps the marks clear of angle 0,
        // where the finish line lies.
        for (int i = 0; i < kDashes; ++i)
            OnCircle(trackRoot, "Lane Mark", r, kTau * (float(i) + 0.5f) / float(kDashes), 0.03f,
                     {0.12f, 0.02f, 0.5f}, kDash);
    }

    // Components and values
    ground->transform()->localPosition = {0, -0.05f, 0};
    ground->transform()->localScale = {12, 1, 12};
    ground->GetComponent<MeshRenderer>()->material.color = kGround;
    surface->GetComponent<MeshRenderer>()->material.lit = false;
    island->GetComponent<MeshRenderer>()->material.lit = false;
}

}  // namespace content::ring_track
