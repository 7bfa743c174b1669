/*
 * Puts a player in front of a camera, presses at the pixel of a world point and checks the
 * velocity that results. The press is projected onto the player's depth, and just the sideways
 * part of the direction to it drives the body. The velocity drops to zero on release.
 */
#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/games/climbing/player_move_drag.h"
#include "tests/game/games/shared/drag_fixture.h"

/// A figure with a body and `PlayerMoveDrag` ten units in front of the camera.
class MoveDragTest : public DragTest {
  protected:
    MoveDragTest() {
        LoadFirst("Slide", [this] {
            MakeCamera({0, 1, -10});
            GameObject* o = At("Player", {0.5f, 0, 0});
            body = o->AddComponent<Rigidbody>();
            o->AddComponent<BoxCollider>();
            mover = o->AddComponent<PlayerMoveDrag>();
        });
        Frames(1);
    }
    Rigidbody* body = nullptr;
    PlayerMoveDrag* mover = nullptr;
};

TEST_F(MoveDragTest, SlidesSidewaysTowardsTheFingerOnly) {
    EXPECT_EQ(mover->rb, body);
    EXPECT_FLOAT_EQ(mover->slideZ, 10);
    EXPECT_EQ(body->velocity(), Vector3::zero()) << "gravity's pull is zeroed too";
    Press(Pixel({2, 3, 0}));
    ExpectNear(mover->touchPosition, {2, 3, 0});
    ExpectNear(mover->direction, {1.5f, 3, 0}, 1e-2f);
    // The finger is 2 - 0.5 = 1.5 units to the side, and 25 times that gives 37.5. The 3 units of
    // height show in the direction but not in the velocity.
    EXPECT_NEAR(body->velocity().x, 1.5f * 25, 0.2f);
    EXPECT_EQ(body->velocity().y, 0);
    EXPECT_EQ(body->velocity().z, 0);
    Frames(5);  // still held: the body has moved towards the finger
    EXPECT_GT(body->transform()->position().x, 0.5f);
    EXPECT_EQ(body->velocity().y, 0);
    Release(Pixel({2, 3, 0}));
    EXPECT_EQ(body->velocity(), Vector3::zero());
}
