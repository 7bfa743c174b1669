/*
 * Runs a small scripted tour of the engine in two scenes and counts what happened for the run
 * report. The first scene shows meshes, a light, 3D text and a few widgets, while the Director's
 * sequence copies orbs, destroys one and then loads the second scene. The Keeper lives through
 * that load and goes on counting frames, and Arrival notes that the second scene started. All of
 * them write to the static counters in DemoStats, which FillEngineDemoReport copies out.
 */
#include "content/demo/engine_demo.h"

#include <memory>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

namespace content {
namespace {

/// What the demo did, for the run report.
struct DemoStats {
    // The counters are static so that they outlast the components of the first scene, which the
    // load replaces.
    static inline int spawned = 0;
    static inline int destroyed = 0;
    // Reaches 3 in a full run: one after each half-second wait and one after the single-frame
    // wait.
    static inline int sequenceSteps = 0;
    // The highest progress the Director saw while polling; it can stay below 1, because the load
    // stops the sequence that polls.
    static inline float loadProgressMax = 0;
    static inline bool loadDone = false;
    // Also tells the report whether the demo ran at all.
    static inline int keeperFrames = 0;
    static inline int orbsFollowingOwnCore = 0;
};

/// Turns its object every frame.
class Spinner : public Component {
  public:
    float degreesPerSecond = 90;
    // Scaling by the frame's time keeps the speed the same at any frame rate; at 90 degrees a
    // second a turn takes 4 seconds.
    void Update() override { transform()->Rotate({0, degreesPerSecond * Time::deltaTime, 0}); }
};

/// A template part that refers to its own child; copies must refer to their own child.
class Orb : public Component {
  public:
    Ref<Transform> core;
    void Start() override {
        // A copy whose `core` still pointed into the template would fail the child test and go
        // uncounted, so the count equals the number of started copies only when copying redirects
        // the reference.
        if (core && core->IsChildOf(transform())) ++DemoStats::orbsFollowingOwnCore;
    }
};

/// Survives the load of the second scene and counts the frames it lives through.
class Keeper : public Component {
  public:
    void Awake() override { DontDestroyOnLoad(gameObject()); }
    void Update() override { ++DemoStats::keeperFrames; }
};

/// Runs the demo's script as one timed sequence.
class Director : public Component {
  public:
    Ref<GameObject> orbTemplate;
    // Must match a name registered in RegisterEngineDemo.
    std::string nextScene = "EngineDemoSecond";

    void Start() override { StartSequence(Script()); }

  private:
    // A coroutine: each co_await hands control back to the engine until the wait is over, while
    // locals such as `orbs` and `op` live on between the steps.
    Sequence Script() {
        std::vector<Ref<GameObject>> orbs;
        co_await Seconds(0.5f);
        ++DemoStats::sequenceSteps;
        // Places the copies in a row at x = -1.5, 0 and 1.5, all at height 1.
        for (int i = 0; i < 3; ++i) {
            orbs.emplace_back(
                Instantiate(orbTemplate.get(), {i * 1.5f - 1.5f, 1, 0}, Quaternion::identity()));
            ++DemoStats::spawned;
        }
        co_await Seconds(0.5f);
        ++DemoStats::sequenceSteps;
        // Removes the copy at x = -1.5; the other two stay until the scene is replaced.
        Destroy(orbs.front().get());
        ++DemoStats::destroyed;
        co_await NextFrame();
        ++DemoStats::sequenceSteps;
        auto op = SceneManager::LoadSceneAsync(nextScene);
        // Checking `failed` as well lets the sequence end when the load cannot be done, instead of
        // polling it every frame.
        while (!op->isDone && !op->failed) {
            DemoStats::loadProgressMax = std::max(DemoStats::loadProgressMax, op->progress);
            co_await NextFrame();
        }
        // Not reached: the load replaces this scene, which stops the sequence.
    }
};

/// Drives the demo's widgets: the meter empties, the wedge turns, the figure hops on clicks.
class DemoHud : public Component {
  public:
    Ref<Image> meter;
    Ref<Transform> wedge;
    Ref<Text> clicks;
    Ref<Animator> figure;
    int clickCount = 0;

    void Update() override {
        // Repeat wraps the falling value back into 0 to 1, so the meter drains in 4 seconds and
        // starts again full: at 3 seconds it is 0.25, and at 5 seconds 1 - 1.25 = -0.25 wraps to
        // 0.75.
        if (meter) meter->fillAmount = Mathf::Repeat(1.0f - Time::time * 0.25f, 1.0f);
        // A quarter turn a second, so a full turn takes as long as the meter takes to drain.
        if (wedge) wedge->Rotate({0, 0, 90 * Time::deltaTime});
    }
    void Clicked() {
        ++clickCount;
        if (clicks) clicks->text = "Clicks: " + std::to_string(clickCount);
        // The name must match a pose given to the figure's Animator in BuildDemoLook, as must
        // "Fly" below.
        if (figure) figure->SetTrigger("Hop");
    }
    void SetFlying(bool on) {
        if (figure) figure->SetBool("Fly", on);
    }
};

// Gives an object its rectangle: the anchors are fractions of the parent, and the offsets move the
// corners from there in UI units. With anchors {0, 1} and {1, 1} and offsets {30, -150} and {-30,
// -40}, the heading spans the parent's width less 30 on each side and is 110 high, 40 below the
// top.
RectTransform* Place(GameObject* o, Vector2 anchorMin, Vector2 anchorMax, Vector2 offsetMin,
                     Vector2 offsetMax) {
    auto* rt = o->AddComponent<RectTransform>();
    rt->SetRect(anchorMin, anchorMax, offsetMin, offsetMax);
    return rt;
}

// Only creates and parents the object; it has no rectangle until Place is called on it.
GameObject* UiChild(GameObject* parent, const std::string& name) {
    GameObject* o = GameObject::Create(name);
    o->transform()->SetParent(parent->transform(), false);
    return o;
}

Text* Label(GameObject* o, const std::string& text, int size, TextAnchor alignment, Color color) {
    auto* t = o->AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->alignment = alignment;
    t->color = color;
    // Text must not catch the pointer, or a label lying over a button would take the button's
    // clicks.
    t->raycastTarget = false;
    return t;
}

/// The camera, light, ground, see-through ball, 3D text and a small UI.
void BuildDemoLook(GameObject* boxes[5], GameObject* orbTemplate) {
    // Objects
    GameObject* camera = GameObject::Create("Main Camera");
    GameObject* sun = GameObject::Create("Sun");
    GameObject* ground = CreatePrimitive(PrimitiveType::PLANE, "Ground");
    GameObject* glass = CreatePrimitive(PrimitiveType::SPHERE, "Glass Ball");
    GameObject* title = GameObject::Create("Lyric Line");
    GameObject* figure = GameObject::Create("Figure");
    GameObject* figureBody = CreatePrimitive(PrimitiveType::CYLINDER, "Body");
    GameObject* figureHead = CreatePrimitive(PrimitiveType::SPHERE, "Head");
    GameObject* canvas = GameObject::Create("Canvas");
    GameObject* heading = UiChild(canvas, "Heading");
    GameObject* meterBack = UiChild(canvas, "Meter Back");
    GameObject* meter = UiChild(meterBack, "Meter");
    GameObject* wedgeRing = UiChild(canvas, "Wedge Ring");
    GameObject* wedge = UiChild(wedgeRing, "Wedge");
    GameObject* button = UiChild(canvas, "Play Button");
    GameObject* buttonLabel = UiChild(button, "Label");
    GameObject* clicks = UiChild(canvas, "Clicks");
    GameObject* toggle = UiChild(canvas, "Fly Toggle");
    GameObject* check = UiChild(toggle, "Check");
    GameObject* toggleLabel = UiChild(canvas, "Fly Label");

    // Components and values
    camera->tag = "MainCamera";
    camera->transform()->localPosition = {0, 2.2f, -6.5f};
    camera->transform()->LookAt({0, 0.4f, 3});
    auto* cam = camera->AddComponent<Camera>();
    cam->fieldOfView = 60;
    cam->backgroundColor = Color::Rgb255(24, 28, 58);

    sun->transform()->SetEulerAngles({50, -30, 0});
    sun->AddComponent<Light>()->intensity = 0.9f;

    ground->transform()->localPosition = {0, -1, 12};
    ground->transform()->localScale = {3, 1, 3};
    auto* groundRend = ground->GetComponent<MeshRenderer>();
    auto checker = Texture::Checker(64, 8, Color::Rgb255(70, 80, 110), Color::Rgb255(90, 100, 135));
    checker->filterMode = Texture::Filter::BILINEAR;  // smooth towards the horizon
    groundRend->material.mainTexture = checker;
    // The ground is scaled by 3 along x and z, so 9 repeats come to 3 for each unit of scale.
    groundRend->material.mainTextureScale = {9, 9};

    const Color palette[5] = {Color::Rgb255(235, 87, 87), Color::Rgb255(242, 153, 74),
                              Color::Rgb255(242, 201, 76), Color::Rgb255(111, 207, 151),
                              Color::Rgb255(86, 204, 242)};
    // The boxes arrive already placed and spinning from BuildEngineDemo, which must pass five of
    // them; only their look is added here.
    for (int i = 0; i < 5; ++i) {
        auto* r = boxes[i]->AddComponent<MeshRenderer>();
        r->mesh = Mesh::Primitive(PrimitiveType::CUBE);
        r->material.color = palette[i];
        boxes[i]->transform()->localScale = {0.8f, 0.8f, 0.8f};
    }
    // The look goes on the template itself, so the copies the Director makes later carry it too.
    auto* orbRend = orbTemplate->AddComponent<MeshRenderer>();
    orbRend->mesh = Mesh::Primitive(PrimitiveType::SPHERE);
    orbRend->material.color = Color::Rgb255(187, 107, 217);
    orbTemplate->transform()->localScale = {0.5f, 0.5f, 0.5f};

    glass->transform()->localPosition = {0, 0.1f, 1.2f};
    glass->transform()->localScale = {1.6f, 1.6f, 1.6f};
    // The alpha of 0.4 is what makes the ball see-through.
    glass->GetComponent<MeshRenderer>()->material.color = {0.55f, 0.85f, 1, 0.4f};

    title->transform()->localPosition = {0, 2.4f, 4};
    auto* line = title->AddComponent<TextMesh>();
    line->text = "sing it back\nto me";
    line->fontSize = 64;
    line->characterSize = 0.1f;
    line->anchor = TextAnchor::MIDDLE_CENTER;
    line->alignment = TextAlignment::CENTER;
    line->color = Color::Rgb255(255, 236, 179);

    // The figure stands at y = -1, the height of the ground. Body and head are its children,
    // placed relative to that point, so moving the root moves both.
    figure->transform()->localPosition = {-2.2f, -1, 1.5f};
    figureBody->transform()->SetParent(figure->transform(), false);
    figureBody->transform()->localPosition = {0, 0.45f, 0};
    figureBody->transform()->localScale = {0.5f, 0.45f, 0.5f};
    figureBody->GetComponent<MeshRenderer>()->material.color = Color::Rgb255(155, 81, 224);
    figureHead->transform()->SetParent(figure->transform(), false);
    figureHead->transform()->localPosition = {0, 1.15f, 0};
    figureHead->transform()->localScale = {0.45f, 0.45f, 0.45f};
    figureHead->GetComponent<MeshRenderer>()->material.color = Color::Rgb255(255, 214, 170);
    auto* anim = figure->AddComponent<Animator>();
    // Two poses share the name "Fly", so one bool drives the bob and the lean together; "Hop" is
    // fired as a trigger by a click.
    anim->poses = {{"Fly", Animator::PoseType::BOB, 0.25f, 1.5f},
                   {"Fly", Animator::PoseType::LEAN, 12},
                   {"Hop", Animator::PoseType::SQUASH, 0.3f, 2, 0.3f}};
    anim->SetBool("Fly", true);

    canvas->AddComponent<Canvas>();
    Place(heading, {0, 1}, {1, 1}, {30, -150}, {-30, -40});
    Label(heading, "Lyric Arcade", 72, TextAnchor::MIDDLE_CENTER, Color::white());

    Place(meterBack, {0.1f, 1}, {0.9f, 1}, {0, -200}, {0, -170});
    meterBack->AddComponent<Image>()->color = {0, 0, 0, 0.45f};
    // Inset by 4 on every side, so the back shows as a border: the 30 high bar leaves a meter 22
    // high.
    Place(meter, {0, 0}, {1, 1}, {4, 4}, {-4, -4});
    auto* meterImage = meter->AddComponent<Image>();
    meterImage->color = Color::Rgb255(111, 207, 151);
    // DemoHud changes only `fillAmount`, which needs the filled type to show as a shrinking bar.
    meterImage->type = Image::Type::FILLED;
    meterImage->fillMethod = Image::FillMethod::HORIZONTAL;
    meterImage->raycastTarget = false;

    // A square of 210 by 210, with its edges 40 from the right and the bottom of the canvas; it
    // must stay square for the disc to look round.
    Place(wedgeRing, {1, 0}, {1, 0}, {-250, 40}, {-40, 250});
    auto* ring = wedgeRing->AddComponent<Image>();
    ring->sprite = Texture::Disc(128);
    ring->color = {1, 1, 1, 0.25f};
    Place(wedge, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto* wedgeImage = wedge->AddComponent<Image>();
    // The wedge uses the ring's own disc and fills its whole rectangle, so its edge lies exactly
    // on the ring's.
    wedgeImage->sprite = ring->sprite;
    wedgeImage->color = Color::Rgb255(242, 201, 76);
    wedgeImage->type = Image::Type::FILLED;
    wedgeImage->fillMethod = Image::FillMethod::RADIAL_360;
    wedgeImage->fillOrigin = static_cast<int>(Image::Origin360::RIGHT);
    // A quarter of the circle, 90 degrees.
    wedgeImage->fillAmount = 0.25f;
    wedgeImage->raycastTarget = false;

    // Centred across the canvas, 300 wide and 110 high, with its lower edge 60 above the bottom.
    Place(button, {0.5f, 0}, {0.5f, 0}, {-150, 60}, {150, 170});
    auto* buttonImage = button->AddComponent<Image>();
    buttonImage->color = Color::Rgb255(235, 87, 87);
    auto* play = button->AddComponent<Button>();
    Place(buttonLabel, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    Label(buttonLabel, "Play", 56, TextAnchor::MIDDLE_CENTER, Color::white());

    Place(clicks, {0, 0}, {0.5f, 0}, {40, 190}, {0, 240});
    Text* clicksText = Label(clicks, "Clicks: 0", 32, TextAnchor::MIDDLE_LEFT, Color::white());

    Place(toggle, {0, 0}, {0, 0}, {40, 60}, {120, 140});
    toggle->AddComponent<Image>()->color = Color::white();
    Place(check, {0, 0}, {1, 1}, {12, 12}, {-12, -12});
    auto* checkImage = check->AddComponent<Image>();
    checkImage->color = Color::Rgb255(39, 174, 96);
    // The check lies over the toggle's box, so it must let clicks through to the box.
    checkImage->raycastTarget = false;
    auto* fly = toggle->AddComponent<Toggle>();
    fly->graphic = checkImage;
    // The label is a child of the canvas, not of the toggle, and takes no pointer, so only the 80
    // by 80 box reacts to clicks.
    Place(toggleLabel, {0, 0}, {0.5f, 0}, {135, 60}, {0, 140});
    Label(toggleLabel, "Fly", 40, TextAnchor::MIDDLE_LEFT, Color::white());

    auto* hud = canvas->AddComponent<DemoHud>();

    // References
    hud->meter = meterImage;
    // DemoHud tests each of these before use, so a widget left out here just stays still.
    hud->wedge = wedge->transform();
    hud->clicks = clicksText;
    hud->figure = anim;
    play->onClick.AddListener(hud, &DemoHud::Clicked);
    fly->onValueChanged.AddListener(hud, &DemoHud::SetFlying);
}

/// In the second scene: notes that the load completed.
class Arrival : public Component {
  public:
    // Completion is noted on this side of the load, because the Director's sequence no longer runs
    // once its scene is replaced.
    void Start() override {
        DemoStats::loadDone = true;
        Log::Info("EngineDemo: arrived in \"{}\"", SceneManager::GetActiveScene().name);
    }
};

void BuildEngineDemo() {
    // Objects
    GameObject* director = GameObject::Create("Director");
    GameObject* keeper = GameObject::Create("Keeper");
    GameObject* orb = GameObject::CreateTemplate("Orb");
    GameObject* orbCore = GameObject::CreateTemplate("Core");
    GameObject* boxes[5];
    for (int i = 0; i < 5; ++i) {
        GameObject* box = GameObject::Create("Spinner");
        // Five boxes 1.2 apart, centred on x = 0 from -2.4 to 2.4, turning at 45, 90, 135, 180 and
        // 225 degrees a second.
        box->transform()->localPosition = {i * 1.2f - 2.4f, 0, 4};
        box->AddComponent<Spinner>()->degreesPerSecond = 45.0f * float(i + 1);
        boxes[i] = box;
    }
    BuildDemoLook(boxes, orb);

    // Components, values and references
    orbCore->transform()->SetParent(orb->transform());
    // The reference is to the template's own child; each copy's Orb checks in Start that it got
    // one of its own.
    orb->AddComponent<Orb>()->core = orbCore->transform();
    orb->AddComponent<Spinner>();
    keeper->AddComponent<Keeper>();
    // The template must be set before the Director's first wait of half a second ends, when the
    // script starts copying it.
    director->AddComponent<Director>()->orbTemplate = orb;
}

// Brings its own camera and light, since those of the first scene go with it; the Keeper is the
// object meant to carry over.
void BuildEngineDemoSecond() {
    GameObject* arrival = GameObject::Create("Arrival");
    arrival->AddComponent<Arrival>();
    GameObject* spinner = CreatePrimitive(PrimitiveType::CUBE, "Spinner");
    spinner->AddComponent<Spinner>();
    spinner->GetComponent<MeshRenderer>()->material.color = Color::Rgb255(111, 207, 151);
    GameObject* camera = GameObject::Create("Main Camera");
    camera->tag = "MainCamera";
    camera->transform()->localPosition = {0, 1, -4};
    camera->transform()->LookAt(Vector3::zero());
    camera->AddComponent<Camera>()->backgroundColor = Color::Rgb255(24, 28, 58);
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({50, -30, 0});
    sun->AddComponent<Light>();
    GameObject* caption = GameObject::Create("Caption");
    caption->transform()->localPosition = {0, 1.4f, 0};
    auto* text = caption->AddComponent<TextMesh>();
    text->text = "second scene";
    text->fontSize = 48;
    text->characterSize = 0.1f;
    text->anchor = TextAnchor::MIDDLE_CENTER;
}

}  // namespace

void RegisterEngineDemo() {
    // Registered directly with the scene manager, not through the logging helper in content.cpp,
    // so the "Scene:" line is not written for these two.
    SceneManager::Register("EngineDemo", BuildEngineDemo);
    SceneManager::Register("EngineDemoSecond", BuildEngineDemoSecond);
}

void FillEngineDemoReport(std::map<std::string, double>& values) {
    // The Keeper exists only in the first scene, so starting straight in the second one also adds
    // nothing to the report.
    if (DemoStats::keeperFrames == 0) return;  // the demo did not run
    values["demoSpawned"] = DemoStats::spawned;
    values["demoDestroyed"] = DemoStats::destroyed;
    values["demoSequenceSteps"] = DemoStats::sequenceSteps;
    values["demoLoadProgressMax"] = DemoStats::loadProgressMax;
    values["demoLoadDone"] = DemoStats::loadDone ? 1 : 0;
    values["demoKeeperFrames"] = DemoStats::keeperFrames;
    // Equal to `demoSpawned` when every copy refers to its own core: 3 of 3 in a full run.
    values["demoOrbsWithOwnCore"] = DemoStats::orbsFollowingOwnCore;
}

}  // namespace content
