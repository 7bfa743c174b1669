/*
 * Pins down when the engine calls each lifecycle method, across scene loading, activation,
 * instantiation, disabling and destruction, and how time scaling affects frames. Recorders log
 * into one shared list, the tests drive the engine with Frames, and TakeCalls hands over the log
 * and empties it. Calls made by setup alone are often thrown away that way before the part under
 * test, so the order of these steps matters.
 */
#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "tests/engine/core/recorder.h"

using Calls = std::vector<std::string>;

namespace {

// A scene with a parent (two components), an active child and an inactive child.
void BuildFamily() {
    GameObject* parent = GameObject::Create("P");
    GameObject* child = GameObject::Create("C");
    GameObject* hidden = GameObject::Create("H");
    child->transform()->SetParent(parent->transform());
    hidden->transform()->SetParent(parent->transform());
    // Switched off before its recorder is attached, so H should not log a single call.
    hidden->SetActive(false);
    AddRecorder(parent, "P1");
    AddRecorder(parent, "P2");
    AddRecorder(child, "C");
    AddRecorder(hidden, "H");
}

}  // namespace

TEST_F(EngineTest, SceneLoadWakesTopDownThenStartsNextFrame) {
    SceneManager::Register("Family", BuildFamily);
    ASSERT_TRUE(engine.LoadFirstScene("Family"));
    EXPECT_EQ(TakeCalls(), (Calls{"P1.Awake", "P1.OnEnable", "P2.Awake", "P2.OnEnable", "C.Awake",
                                  "C.OnEnable"}));
    Frames(1);
    // Each step runs for all components before the next step begins, so every Start comes ahead of
    // the first Update.
    EXPECT_EQ(TakeCalls(), (Calls{"P1.Start", "P2.Start", "C.Start", "P1.Update", "P2.Update",
                                  "C.Update", "P1.LateUpdate", "P2.LateUpdate", "C.LateUpdate"}));
}

TEST_F(EngineTest, ActivatingAnInactiveTreeRunsAwakeOnceAndOnEnableEachTime) {
    GameObject* root = GameObject::Create("R");
    root->SetActive(false);
    GameObject* kid = GameObject::Create("K");
    kid->transform()->SetParent(root->transform());
    AddRecorder(root, "R");
    AddRecorder(kid, "K");
    // K's own flag is still on; its inactive parent alone is enough to hold back Awake.
    EXPECT_TRUE(TakeCalls().empty());

    root->SetActive(true);
    EXPECT_EQ(TakeCalls(), (Calls{"R.Awake", "R.OnEnable", "K.Awake", "K.OnEnable"}));
    root->SetActive(false);
    EXPECT_EQ(TakeCalls(), (Calls{"R.OnDisable", "K.OnDisable"}));
    EXPECT_FALSE(kid->activeInHierarchy());
    root->SetActive(true);
    // Awake is missing here because it already ran at the first activation.
    EXPECT_EQ(TakeCalls(), (Calls{"R.OnEnable", "K.OnEnable"}));
}

TEST_F(EngineTest, InstantiatingATemplateWakesTheCopyBeforeReturning) {
    GameObject* tpl = GameObject::CreateTemplate("T");
    GameObject* part = GameObject::CreateTemplate("Part");
    part->transform()->SetParent(tpl->transform());
    AddRecorder(tpl, "T");
    AddRecorder(part, "Part");
    Frames(2);
    EXPECT_TRUE(TakeCalls().empty()) << "templates never run";

    GameObject* copy = Instantiate(tpl, {1, 2, 3}, Quaternion::identity());
    EXPECT_EQ(TakeCalls(), (Calls{"T.Awake", "T.OnEnable", "Part.Awake", "Part.OnEnable"}));
    EXPECT_EQ(copy->transform()->position(), (Vector3{1, 2, 3}));
    EXPECT_EQ(copy->transform()->childCount(), 1);
    Frames(1);
    // Only the first entry is checked: the copy's root starts ahead of its child.
    EXPECT_EQ(TakeCalls()[0], "T.Start");
}

TEST_F(EngineTest, ObjectsMadeDuringAFrameStartNextFrame) {
    struct Maker : Component {
        bool made = false;
        void Update() override {
            // Limits the test to one new object; otherwise each frame would add another and mix
            // its calls into the second list.
            if (made) return;
            made = true;
            AddRecorder(GameObject::Create("New"), "N");
        }
    };
    GameObject::Create("Maker")->AddComponent<Maker>();
    // Maker starts and updates within this one frame, so New comes into being in the middle of it.
    Frames(1);
    // Awake and OnEnable at creation; nothing else in the frame that made it.
    EXPECT_EQ(TakeCalls(), (Calls{"N.Awake", "N.OnEnable"}));
    Frames(1);
    EXPECT_EQ(TakeCalls(), (Calls{"N.Start", "N.Update", "N.LateUpdate"}));
}

TEST_F(EngineTest, DisabledComponentStartsOnlyOnceEnabled) {
    GameObject* o = GameObject::Create("O");
    Recorder* r = AddRecorder(o, "R");
    r->SetEnabled(false);
    // Drops the Awake, OnEnable and OnDisable logged so far. Start has not run, as no frame has
    // passed.
    TakeCalls();
    Frames(2);
    EXPECT_TRUE(TakeCalls().empty());
    r->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(TakeCalls(), (Calls{"R.OnEnable", "R.Start", "R.Update", "R.LateUpdate"}));
}

TEST_F(EngineTest, ComponentMayDeactivateItsObjectFromOnEnable) {
    struct SelfOff : Component {
        void OnEnable() override { gameObject()->SetActive(false); }
    };
    GameObject* o = GameObject::Create("O");
    o->AddComponent<SelfOff>();
    // By now SelfOff has turned o off while being added, so this recorder joins an inactive
    // object.
    AddRecorder(o, "After");
    EXPECT_FALSE(o->activeInHierarchy());
    EXPECT_TRUE(TakeCalls().empty()) << "the later component never woke";
    Frames(1);
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(EngineTest, DestroyIsDeferredAndHandlesReadEmptyAfterwards) {
    GameObject* o = GameObject::Create("Doomed");
    GameObject* kid = GameObject::Create("Kid");
    kid->transform()->SetParent(o->transform());
    Recorder* r = AddRecorder(o, "D");
    // Handles are taken before the destroy because they turn empty by themselves, while raw
    // pointers such as o would not.
    Ref<GameObject> handle = o;
    Ref<Recorder> compHandle = r;
    Ref<GameObject> kidHandle = kid;
    Frames(1);
    TakeCalls();

    struct Killer : Component {
        Ref<GameObject> target;
        bool sawInactive = false;
        void Update() override {
            if (!target) return;
            Destroy(target.get());
            // Still there until the frame ends, but inactive and not found.
            sawInactive =
                target && !target->activeInHierarchy() && GameObject::Find("Doomed") == nullptr;
        }
    };
    auto* killer = GameObject::Create("Killer")->AddComponent<Killer>();
    killer->target = o;
    Frames(1);  // D updates, then Killer starts and destroys D: no LateUpdate for D
    EXPECT_TRUE(killer->sawInactive);
    EXPECT_FALSE(handle);
    EXPECT_FALSE(compHandle);
    EXPECT_FALSE(kidHandle) << "children go with their parent";
    EXPECT_EQ(TakeCalls(), (Calls{"D.Update", "D.OnDisable", "D.OnDestroy"}));
}

TEST_F(EngineTest, UpdateOrderIsFirstEnableOrder) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    Recorder* ra = AddRecorder(a, "A");
    AddRecorder(b, "B");
    Frames(1);
    ra->SetEnabled(false);
    ra->SetEnabled(true);  // re-enabling keeps its place
    TakeCalls();
    Frames(1);
    // A stays ahead of B; had enabling put it at the back, B.Update would come first.
    EXPECT_EQ(TakeCalls(), (Calls{"A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate"}));
}

TEST_F(EngineTest, TimeScaleZeroStopsScaledTimeAndFixedSteps) {
    struct Fixed : Component {
        int steps = 0;
        void FixedUpdate() override { ++steps; }
    };
    auto* f = GameObject::Create("F")->AddComponent<Fixed>();
    Frames(61);  // the first frame only starts it; 60 frames is 1 s = 50 steps
    EXPECT_EQ(f->steps, 50);
    Time::timeScale = 0;
    float t = Time::time;
    Frames(30);
    EXPECT_EQ(f->steps, 50);
    EXPECT_EQ(Time::time, t);
    EXPECT_FLOAT_EQ(Time::deltaTime, 0);
    // Unscaled time ran on through the pause: 61 + 30 frames of 1/60 s come to about 1.517 s.
    EXPECT_GT(Time::unscaledTime, 1.5f);
}

TEST_F(EngineTest, DeltaTimeIsCapped) {
    // A single 2 s frame, as after a long stall: the scaled delta stops at 0.333 s, while the
    // unscaled value reports the full length.
    engine.RunFrame(2.0);
    EXPECT_FLOAT_EQ(Time::deltaTime, 0.333f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime, 2.0f);
}
