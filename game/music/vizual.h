#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/vector.h"

class MeshRenderer;
class ObjectPooler;
class Transform;

/// A node that shows one level of a visualiser.
class Vizual : public Component {
  public:
    virtual void visualize(float fxAmnt) = 0;
};

/// Tints its own material with the level: red eases toward the level, green is set from it.
class ColorVizual : public Vizual {
  public:
    /// Smoothing factor per 60th of a second (in real time), clamped to [0, 1].
    float lerpTime = 0.5f;
    /// Level multiplier.
    float vizFactor = 1;
    Ref<MeshRenderer> rend;

    void visualize(float fxAmnt) override;
    void Start() override;
};

/// Scales a set of objects on the chosen axes with the level, clamped to
/// [`minAmount`, `maxAmount`].
class SizeVizual : public Vizual {
  public:
    static inline const std::string defaultNodeTag = "sizeViz";

    Ref<ObjectPooler> pooler;
    std::string nodeTag = defaultNodeTag;
    std::vector<Ref<Transform>> nodes;
    /// The scale at level 1.
    Vector3 baseSize{1, 1, 1};
    float maxAmount = 1.5f;
    float minAmount = 0.5f;
    bool x = false;
    bool y = false;
    bool z = false;

    void visualize(float fxAmnt) override;
    /// One object from the `nodeTag` pool at `pos`, added to `nodes`.
    void SpawnNode(Vector3 pos);
    virtual void SpawnNodes() {}

    /// Sets `baseSize` to (1, 1, 2).
    void Start() override;
};

/// Spawns its objects on the border of a square around itself, `tier` grid steps out, spaced
/// by its own scale, then scales them like `SizeVizual`.
class GridVizual : public SizeVizual {
  public:
    int tier = 0;

    void SpawnNodes() override;
    void Start() override { SpawnNodes(); }
};
