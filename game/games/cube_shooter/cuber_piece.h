#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/vector.h"

class Rigidbody;

/// One loose piece of a shattered cube: held still where it was shown until the cube shatters,
/// then free under physics, and back at its place (its rotation as it fell) once hidden.
class CuberPiece : public Component {
  public:
    /// World position when last enabled.
    Vector3 startPos;
    Ref<Rigidbody> rb;

    /// Frees the piece and pushes it forward (world +z) by `amnt` newtons at the world point
    /// `pos`.
    void AddForce(float amnt, Vector3 pos);
    /// Back to `startPos` and held still.
    void ResetPosition();

    void OnEnable() override;
    void OnDisable() override { ResetPosition(); }
};
