#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "engine/math/vector.h"

class CuberPiece;
class GameObject;

/// A pooled cube with two looks, whole and shattered. A bullet that touches it shatters it
/// where it hit, scores a point and goes back to its pool; reaching the player's home
/// shatters it there and takes every life. A shattered cube waits for the next two-bar line
/// of the music clock, puts its pieces back and switches itself off (back to its pool).
/// Contacts reach it from colliders under its own rigid body (the whole look's collider).
class Cuber : public Component {
  public:
    static constexpr const char* kBulletTag = "Bullet";
    static constexpr const char* kHomeTag = "Home";

    Ref<GameObject> wholeCuber;
    Ref<GameObject> shatteredCuber;
    /// The pieces under `shatteredCuber`.
    std::vector<Ref<CuberPiece>> pieces;
    /// Shattered since last enabled; later contacts are ignored.
    bool isShattered = false;
    /// Called after a bullet's hit has scored (for the scene's rewards).
    EventList<> onBulletHit;

    /// Shows the whole look when `isWhole`, the pieces otherwise; never both.
    void ToggleCuber(bool isWhole);
    void Shatter(Vector3 point);
    /// Reassembles and switches the cube off after `disableTime` seconds of game time.
    Sequence DelayedDisable(float disableTime);

    void OnEnable() override;
    void OnCollisionEnter(const Collision& collision) override;
};
