#include "game/games/climbing/clear_lane.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "game/games/climbing/enemy_cube.h"

namespace {

constexpr int kLanes = 21;
// Half the cube's width plus half the runner's, with a little room.
constexpr float kMeetDistance = 1.35f;
// How far above the runner a cube that has just passed it still blocks a lane: as high as the
// runner and the cube together reach, with room.
constexpr float kPassing = 2.2f;

}  // namespace

float ClearLane(const Transform& runner, float maxWidth, float lookAhead) {
    const Vector3 at = runner.position();
    std::vector<Vector3> coming;
    for (GameObject* cube : GameObject::FindGameObjectsWithTag("Enemy")) {
        if (!cube->activeInHierarchy() || !cube->GetComponent<EnemyCube>()) continue;
        const Vector3 p = cube->transform()->position();
        const float below = at.y - p.y;
        if (below >= -kPassing && below <= lookAhead) coming.push_back(p);
    }
    float best = at.x;
    float bestScore = -1e9f;
    for (int i = 0; i < kLanes; ++i) {
        const float x = -maxWidth + 2 * maxWidth * float(i) / float(kLanes - 1);
        float score = -0.05f * std::fabs(x - at.x);  // rather stay put when lanes tie
        const float lo = std::min(x, at.x), hi = std::max(x, at.x);
        for (const Vector3& p : coming) {
            const float below = at.y - p.y;
            // A cube about to arrive also blocks the way over to the lane.
            const float gap =
                below < 2.5f ? std::max({lo - p.x, p.x - hi, 0.0f}) : std::fabs(p.x - x);
            if (gap < kMeetDistance)
                score -= 10 * (lookAhead - below + 1) * (kMeetDistance - gap + 0.2f);
        }
        if (score > bestScore) {
            bestScore = score;
            best = x;
        }
    }
    return best;
}
