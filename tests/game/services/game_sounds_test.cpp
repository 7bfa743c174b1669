#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/audio/audio_module.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_module.h"
#include "game/games/lap_racing/boost_tile.h"
#include "game/games/rising_letters/letter_node.h"
#include "game/services/sfx_manager.h"
#include "tests/game/services/sfx_fixture.h"

namespace {

using sfx_test::Constant;
using sfx_test::kCentre;

// Each effect a level of its own, so what is heard names what was played.
class GameSoundsTest : public SfxFixture {
  protected:
    GameSoundsTest() {
        engine.AddModule<PhysicsModule>();
        sounds->audioNames = {"Accept", "Action", "Side", "Click"};
        sounds->audioClips = {Constant(0.25f, "accept"), Constant(0.1f, "action"),
                              Constant(0.05f, "side"), Constant(0.02f, "click")};
        MakeManager();
    }
};

TEST_F(GameSoundsTest, EachGameEventPlaysItsOwnEffect) {
    // A glowing letter pressed: "Side", on the normal source.
    auto* letter = GameObject::Create("Letter")->AddComponent<LetterNode>();
    letter->isGlowing = true;
    letter->OnMouseDown();
    Frames(1);
    EXPECT_NEAR(Heard(), 0.05f * kCentre, 1e-6) << "Side";

    // A boost tile taken: "Accept", on the soft source.
    auto* tile = GameObject::Create("Tile")->AddComponent<BoostTile>();
    GameObject* car = GameObject::Create("Car");
    car->tag = "Player";
    tile->OnTriggerEnter(car->AddComponent<BoxCollider>());
    Frames(1);
    EXPECT_NEAR(Heard(), 0.5f * 0.25f * kCentre, 1e-6) << "Accept, softly";
}

}  // namespace
