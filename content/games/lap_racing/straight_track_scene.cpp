/*
 * Builds the free-drive scene: a straight road along +z with kerbs, distance marks, an end line,
 * the player's car and a row of slower shadow cars ahead of it. The objects are created first,
 * then given their components and values, and joined by references last. While the game runs,
 * RoadProgress compares the z of the player's car with that of the shadows and with the road's
 * end, and its onPass event gives back time. The camera follows the player's car and carries the
 * equalizer and the song's line with it.
 */
#include <fmt/format.h>

#include <string>
#include <vector>

#include "content/games/lap_racing/lap_racing.h"
#include "content/games/lap_racing/track_parts.h"
#include "content/look.h"
#include "content/rig/game_scene.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/text.h"
#include "game/core/game_manager.h"
#include "game/core/play_gate.h"
#include "game/games/lap_racing/car_controller.h"
#include "game/games/lap_racing/road_progress.h"
#include "game/games/lap_racing/touch_steer.h"
#include "game/services/camera_tracking.h"

namespace content {
namespace {

constexpr float kRoadEnd = 700;
// Half the road's width, from the centre line to a kerb's inner face. The end line's 16 checks and
// the shadows' three lanes are laid out for a value of 4 and don't follow it by themselves.
constexpr float kHalfWidth = 4;
constexpr int kShadows = 12;
constexpr int kMarkEvery = 100;

const Color kAsphalt = Color::Rgb255(48, 44, 78);
const Color kGround = Color::Rgb255(30, 24, 70);
const Color kShadowLook = {0.75f, 0.8f, 1, 0.35f};

/// A car on the road: a shadow is a frictionless trigger that the player's car passes through.
CarController* RoadCar(GameObject* o, bool isShadow, float launch) {
    auto* body = o->AddComponent<Rigidbody>();
    // Without gravity and with y locked, the car keeps the height it was placed at and needs no
    // floor under it. The frozen rotation keeps a knock against a kerb from turning it.
    body->useGravity = false;
    body->freezeRotation = true;
    body->lockPosition.y = true;
    auto* col = o->AddComponent<BoxCollider>();
    col->size = {0.9f, 0.8f, 1.6f};
    // With a height of 0.8, a centre at 0.4 puts the box's underside level with the car's origin.
    col->center = {0, 0.4f, 0};
    auto* car = o->AddComponent<CarController>();
    car->isShadow = isShadow;
    car->moveSpeed = launch;
    car->activeDrag = 0.12f;
    return car;
}

}  // namespace

void BuildStraightTrack(const std::string& scene) {
    GameSceneSetup setup;
    setup.scene = scene;
    setup.lead = look::kAccent;
    setup.pauseText = "The road waits for you.";
    setup.descriptions = {"the road goes on without you", "one more drive?",
                          "the shadows kept their pace", "so close to the end of the road"};
    GameScene rig = BeginGameScene(setup);

    // Objects
    GameObject* ground = CreatePrimitive(PrimitiveType::PLANE, "Ground");
    GameObject* road = GameObject::Create("Road");
    // Centred at 350 and 740 long, the surface runs from z -20 to 720, so there is road behind the
    // start and past the end line. Its top lies at y 0.
    track::Piece(road, "Surface", PrimitiveType::CUBE, {0, -0.05f, kRoadEnd / 2},
                 {2 * kHalfWidth, 0.1f, kRoadEnd + 40}, kAsphalt);
    // The centre at 4.2 less half the width of 0.4 puts the kerb's inner face exactly on the
    // road's edge.
    GameObject* leftKerb = track::Piece(road, "Left Kerb", PrimitiveType::CUBE,
                                        {-kHalfWidth - 0.2f, 0.2f, kRoadEnd / 2},
                                        {0.4f, 0.4f, kRoadEnd + 40}, look::kWarning);
    GameObject* rightKerb = track::Piece(road, "Right Kerb", PrimitiveType::CUBE,
                                         {kHalfWidth + 0.2f, 0.2f, kRoadEnd / 2},
                                         {0.4f, 0.4f, kRoadEnd + 40}, look::kWarning);
    // Marks stand at 5, 15 and so on up to 695, each 4 long with a gap of 6.
    for (int z = 5; z < int(kRoadEnd); z += 10)
        track::Piece(road, "Centre Mark", PrimitiveType::CUBE, {0, 0.01f, float(z)},
                     {0.15f, 0.02f, 4}, look::kInkSoft);
    std::vector<GameObject*> marks;
    // The end itself is left out, so the marks run from 100 to 600 and none stands beside the end
    // line.
    for (int z = kMarkEvery; z < int(kRoadEnd); z += kMarkEvery)
        marks.push_back(GameObject::Create(fmt::format("Mark {}", z)));
    GameObject* end = GameObject::Create("Road End");
    // Sixteen checks of 0.5 cover the full width of 8, with centres from -3.75 to 3.75. They are
    // placed around their parent, which is moved to the road's end further down.
    for (int i = 0; i < 16; ++i)
        track::Piece(end, "Check", PrimitiveType::CUBE, {-3.75f + 0.5f * float(i), 0.02f, 0},
                     {0.5f, 0.02f, 0.5f}, i % 2 == 0 ? look::kInk : look::kInkDark);
    GameObject* endBanner = GameObject::Create("Road End Text");
    GameObject* car = GameObject::Create("Player Car");
    track::CarModel(car, look::kPrimary, look::kInk);
    std::vector<GameObject*> shadows;
    for (int i = 0; i < kShadows; ++i) {
        GameObject* s = GameObject::Create(fmt::format("Shadow Car {}", i + 1));
        track::CarModel(s, kShadowLook, kShadowLook);
        shadows.push_back(s);
    }
    GameObject* rules = GameObject::Create("Road Rules");

    // The hint is placed on `rig.screen`, so the screen is added before it.
    AddGameScreen(rig);
    GameObject* hint = look::Box(rig.screen, "Hint", {0.5f, 0}, {700, 80}, {0, 90});

    // Components and values
    ground->transform()->localPosition = {0, -0.2f, kRoadEnd / 2};
    ground->transform()->localScale = {10, 1, 80};
    ground->GetComponent<MeshRenderer>()->material.color = kGround;
    // The kerbs are the walls that hold the player's car on the road. With its box 0.9 wide, the
    // car's centre can reach about 3.55 to either side.
    for (GameObject* kerb : {leftKerb, rightKerb})
        kerb->AddComponent<BoxCollider>();
    for (size_t i = 0; i < marks.size(); ++i) {
        // This repeats the step of the loop that created the marks: index 0 is the one at 100,
        // index 5 the one at 600. Change both together, or names and texts will disagree with the
        // places.
        const float z = float(kMarkEvery) * float(i + 1);
        marks[i]->transform()->localPosition = {-kHalfWidth - 1.5f, 1.2f, z};
        auto* mesh = marks[i]->AddComponent<TextMesh>();
        mesh->text = fmt::format("{} m", int(z));
        mesh->fontSize = 40;
        mesh->characterSize = 0.08f;
        mesh->anchor = TextAnchor::MIDDLE_CENTER;
        mesh->color = look::kAccent;
    }
    end->transform()->localPosition = {0, 0, kRoadEnd};
    endBanner->transform()->localPosition = {0, 2.5f, kRoadEnd + 2};
    auto* endText = endBanner->AddComponent<TextMesh>();
    endText->text = "END OF THE ROAD";
    endText->fontSize = 48;
    endText->characterSize = 0.1f;
    endText->anchor = TextAnchor::MIDDLE_CENTER;
    endText->color = look::kInk;

    car->tag = "Player";
    CarController* player = RoadCar(car, false, 9);
    std::vector<Ref<CarController>> shadowCars;
    for (int i = 0; i < kShadows; ++i) {
        GameObject* s = shadows[size_t(i)];
        s->tag = "Shadow";
        // The remainder gives -1, 0, 1 in turn, so the shadows cycle through the left, middle and
        // right lanes at x -2.5, 0 and 2.5.
        const float x = float(i % 3 - 1) * 2.5f;
        // Starting places run from 25 to 575 in steps of 50, which leaves the last shadow 125
        // short of the road's end.
        s->transform()->localPosition = {x, 0, 25 + 50 * float(i)};
        // A shadow keeps the pace it is given: no launch of its own, so Space, which pushes
        // every car on the road, leaves it alone.
        CarController* shadowCar = RoadCar(s, true, 0);
        // RoadCar adds the Rigidbody that is fetched here, so it has to run first.
        s->GetComponent<Rigidbody>()->SetVelocity({0, 0, 3});
        shadowCars.emplace_back(shadowCar);
    }

    GameObject* cameraObject = rig.camera->gameObject();
    // The car starts at the origin, so this is 9 behind it and 5 above. Tilted by 18 degrees, the
    // middle of the view meets the road about 15.4 ahead of the camera, near z 6.4, just in front
    // of the car.
    cameraObject->transform()->localPosition = {0, 5, -9};
    cameraObject->transform()->SetEulerAngles({18, 0, 0});
    auto* follow = cameraObject->AddComponent<CameraTracking>();
    follow->trackingOn = true;
    // A quarter of the way a frame: close enough behind a pushed car that it stays in view.
    follow->smoothSpeed = 0.25f;
    // As a child of the camera it stays in view along the whole road. Its position is therefore
    // measured from the camera, 40 ahead and 4 down. If the scene has no such object, the step is
    // skipped.
    if (GameObject* equalizer = GameObject::Find("Equalizer")) {
        equalizer->transform()->SetParent(cameraObject->transform(), false);
        equalizer->transform()->localPosition = {0, -4, 40};
        equalizer->transform()->localScale = {0.8f, 0.8f, 0.8f};
    }
    if (GameObject* groundLyrics = GameObject::Find("Ground Lyrics")) {
        groundLyrics->transform()->SetParent(cameraObject->transform(), false);
        groundLyrics->transform()->localPosition = {0, 2.2f, 9};
        // Clears any turn of its own, so that the line is aligned with the camera's tilted view.
        groundLyrics->transform()->localRotation = Quaternion::identity();
    }

    auto* progress = rules->AddComponent<RoadProgress>();
    // Taken from the constant that also places the end line, so the game ends where the line is
    // drawn.
    progress->roadEnd = kRoadEnd;
    // Touch (or the mouse): a tap in the middle pushes on, a finger held at a side steers.
    auto* touch = rules->AddComponent<TouchSteer>();
    look::Label(hint, "Tap the middle to push on, hold a side to steer (or Space and the arrows)",
                24, look::kInkSoft);

    FinishGameScene(rig);

    // References
    follow->target = car;
    progress->car = player;
    // The list's order doesn't matter to the score, but it must not be reordered during play:
    // RoadProgress remembers by index which shadows have been passed.
    progress->shadows = shadowCars;
    progress->gm = rig.rules;
    // A car passed gives back half the limit.
    progress->onPass.AddListener(rig.AddReward(PlayReward::Gift::FRACTION_OF_LIMIT),
                                 &PlayReward::Give);
    touch->car = player;
    // The gate is given the player's car as well as the touch control, since the car is driven by
    // keys too. The shadows are not in the list.
    rig.gate->gameInput = {player, touch};
}

}  // namespace content
