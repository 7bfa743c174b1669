#include "app/state_hash.h"

#include <fmt/format.h>

#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "game/core/run_digest.h"

namespace {

// Millimetres, so that the last bits of a float's rounding do not decide.
std::string Quantised(float v) {
    if (!std::isfinite(v) || std::fabs(v) > 1e12f) return "x";
    return std::to_string(std::llround(static_cast<double>(v) * 1000.0));
}

}  // namespace

uint64_t StateHash(const Engine& engine) {
    uint64_t h = RunDigest::Mix(RunDigest::kStart, fmt::format("{:016x}", RunDigest::value()));
    // The scene it ends in: a hard twin that plays out like its normal game still differs.
    h = RunDigest::Mix(h, SceneManager::GetActiveScene().name + ";");
    for (const GameObject* o : engine.AllObjects()) {
        if (!o || o->isTemplate() || !o->activeInHierarchy()) continue;
        const Vector3 p = o->transform()->position();
        h = RunDigest::Mix(
            h, o->name + "@" + Quantised(p.x) + "," + Quantised(p.y) + "," + Quantised(p.z) + ";");
    }
    return h;
}
