/*
 * Checks which per-frame methods the engine calls for a component class, and in what order. The
 * component types append their label and step to the shared Recorder::calls, and TakeCalls empties
 * that list, so each comparison covers just the calls since the last one. Setting the fixed step
 * to the frame length of 1/60 s makes one fixed step fall in each frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/time.h"
#include "tests/engine/core/recorder.h"

using Calls = std::vector<std::string>;

namespace {

// Classes that define different frame steps, some only through a base.
struct OnlyUpdate : Component {
    std::string label;
    explicit OnlyUpdate(std::string l = "") : label(std::move(l)) {}
    void Update() override { Recorder::calls.push_back(label + ".Update"); }
};

struct UpdateAndLate : OnlyUpdate {
    using OnlyUpdate::OnlyUpdate;
    void LateUpdate() override { Recorder::calls.push_back(label + ".LateUpdate"); }
};

// Inherits Update and LateUpdate and adds a fixed step.
struct AllThree : UpdateAndLate {
    using UpdateAndLate::UpdateAndLate;
    void FixedUpdate() override { Recorder::calls.push_back(label + ".FixedUpdate"); }
};

// Its only override is Start, so it belongs in the first frame's list and in no later one.
struct NoSteps : Component {
    void Start() override { Recorder::calls.push_back("N.Start"); }
};

}  // namespace

TEST_F(EngineTest, EachFrameStepRunsForTheClassesThatDefineItInFirstEnableOrder) {
    GameObject* a = GameObject::Create("A");
    a->AddComponent<UpdateAndLate>("L");
    a->AddComponent<NoSteps>();
    GameObject* b = GameObject::Create("B");
    b->AddComponent<OnlyUpdate>("U");
    b->AddComponent<AllThree>("X");
    Time::fixedDeltaTime = 1.0f / 60;
    Frames(1);
    EXPECT_EQ(TakeCalls(), (Calls{"N.Start", "X.FixedUpdate", "L.Update", "U.Update", "X.Update",
                                  "L.LateUpdate", "X.LateUpdate"}));

    // Re-enabling keeps the first-enable place; copies take their class's steps.
    a->SetActive(false);
    a->SetActive(true);
    Instantiate(b);
    Frames(1);
    // X.FixedUpdate appears twice because X and its copy each take one step, with the copies
    // placed after the originals.
    EXPECT_EQ(TakeCalls(),
              (Calls{"X.FixedUpdate", "X.FixedUpdate", "L.Update", "U.Update", "X.Update",
                     "U.Update", "X.Update", "L.LateUpdate", "X.LateUpdate", "X.LateUpdate"}));
}

TEST_F(EngineTest, DestroyedAndDisabledComponentsLeaveEveryStep) {
    GameObject* o = GameObject::Create("O");
    auto* x = o->AddComponent<AllThree>("X");
    o->AddComponent<OnlyUpdate>("U");
    Time::fixedDeltaTime = 1.0f / 60;
    Frames(1);
    TakeCalls();
    x->SetEnabled(false);
    Frames(1);
    EXPECT_EQ(TakeCalls(), (Calls{"U.Update"}));
    x->SetEnabled(true);
    Destroy(x);
    Frames(1);
    EXPECT_EQ(TakeCalls(), (Calls{"U.Update"}));
    // A second frame, now that x has been removed at the end of the last one.
    Frames(1);
    EXPECT_EQ(TakeCalls(), (Calls{"U.Update"}));
}
