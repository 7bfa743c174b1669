#pragma once

#include "engine/core/object.h"
#include "game/games/climbing/enemy_cube.h"

class TextMesh;

/// A platform with a word on it. Platforms rise like cubes until the runner lands on one;
/// then all of them slide back along -z. A new platform makes all of them rise again.
class PlatformMove : public EnemyCube {
  public:
    Ref<TextMesh> tmp;
    /// One flag for every platform.
    static inline bool isGoingUp = true;

    /// Shows the display text on `tmp`; nothing of the game calls it, the scene does.
    void ApplyTextToMesh();

    void OnEnable() override { isGoingUp = true; }
    void Update() override;
};
