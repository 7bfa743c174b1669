/*
 * Turns a level into something visible: a material's colour, or the scale of a list of objects.
 * The scaled objects come from a pool through `SpawnNode`, which adds each to `nodes`; `visualize`
 * then gives them all the same scale.
 */
#include "game/music/vizual.h"

#include <cstdlib>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/render/mesh_renderer.h"
#include "game/services/object_pooler.h"

void ColorVizual::Start() {
    rend = GetComponent<MeshRenderer>();
}

void ColorVizual::visualize(float fxAmnt) {
    if (!rend) return;
    const float a = vizFactor * fxAmnt;
    const float t = Time::StepFraction(Mathf::Clamp01(lerpTime), Time::unscaledFrameSteps);
    // A reference into the material, so the writes below take effect directly. With `a` 0.8, `t`
    // 0.5 and red at 0.2, red becomes 0.5 and green 0.4; blue and alpha stay.
    Color& c = rend->material.color;
    c.r = c.r + (a - c.r) * t;
    c.g = a * t;
}

void SizeVizual::Start() {
    baseSize = Vector3(1, 1, 2);
}

void SizeVizual::visualize(float fxAmnt) {
    const float a = Mathf::Clamp(fxAmnt, minAmount, maxAmount);
    // Axes not chosen keep their base size whatever the level.
    const Vector3 scale(x ? a * baseSize.x : baseSize.x, y ? a * baseSize.y : baseSize.y,
                        z ? a * baseSize.z : baseSize.z);
    for (const Ref<Transform>& node : nodes)
        if (node) node->localScale = scale;
}

void SizeVizual::SpawnNode(Vector3 pos) {
    if (!pooler) {
        Log::Error("SizeVizual: no ObjectPooler set on \"{}\"", name());
        return;
    }
    if (GameObject* object = pooler->SpawnFromPool(nodeTag, pos, Quaternion::identity()))
        nodes.emplace_back(object->transform());
}

void GridVizual::SpawnNodes() {
    // `GridVizual::Start` replaces the base's, so the base size is this object's own scale and not
    // (1, 1, 2).
    baseSize = transform()->localScale;
    const Vector3 c = transform()->position();
    nodes.clear();
    if (tier == 0) {
        SpawnNode(c);
        return;
    }
    // Keeps just the outer ring of the square, 8 * `tier` positions: tier 2 visits 25 cells and
    // spawns on 16.
    for (int i = -tier; i <= tier; ++i)
        for (int j = -tier; j <= tier; ++j)
            if (std::abs(i) == tier || std::abs(j) == tier)
                SpawnNode(c + Vector3(baseSize.x * float(i), 0, baseSize.z * float(j)));
}
