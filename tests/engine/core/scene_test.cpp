/*
 * Switches between small registered scenes and checks when the old one ends, what survives and how
 * progress is reported. A load request only takes effect during later frames, so the tests issue
 * it, run frames and then look at the active scene, the call log or the returned operation. The
 * later tests attach work to a scene: each task has a work step and a finish step, and the finish
 * steps run before the scene's build function. HeldWork lets a test stall the last task and
 * records the order of the rest.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/scene.h"
#include "tests/engine/core/recorder.h"

namespace {

// Two roots that differ only in DontDestroyOnLoad, so a scene change shows what that call alone
// does.
void BuildFirst() {
    GameObject* keep = GameObject::Create("Keeper");
    AddRecorder(keep, "Keep");
    DontDestroyOnLoad(keep);
    AddRecorder(GameObject::Create("Local"), "Local");
}

void BuildSecond() {
    AddRecorder(GameObject::Create("Second"), "Second");
}

struct Looper : Component {
    // Static, so the count can still be read after the scene change has destroyed the component.
    static inline int ticks = 0;
    void Start() override { StartSequence(Loop()); }
    Sequence Loop() {
        for (;;) {
            ++ticks;
            co_await NextFrame();
        }
    }
};

}  // namespace

class SceneTest : public EngineTest {
  protected:
    SceneTest() {
        SceneManager::Register("First", BuildFirst);
        SceneManager::Register("Second", BuildSecond);
    }
};

TEST_F(SceneTest, PlainLoadReplacesAtFrameEndAndKeptObjectsSurvive) {
    ASSERT_TRUE(engine.LoadFirstScene("First"));
    Frames(1);
    TakeCalls();
    SceneManager::LoadScene("Second");
    EXPECT_EQ(SceneManager::GetActiveScene().name, "First") << "nothing happens until frame end";
    Frames(1);
    auto calls = TakeCalls();
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Second");
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Local.OnDestroy"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Second.Awake"), calls.end());
    EXPECT_EQ(std::find(calls.begin(), calls.end(), "Keep.OnDestroy"), calls.end());
    EXPECT_NE(GameObject::Find("Keeper"), nullptr);
    EXPECT_EQ(GameObject::Find("Local"), nullptr);
}

TEST_F(SceneTest, AsyncLoadReportsProgressUpToNineTenthsThenDone) {
    ASSERT_TRUE(engine.LoadFirstScene("First"));
    auto op = SceneManager::LoadSceneAsync("Second");
    std::vector<float> seen;
    // The limit of ten frames turns a load that never completes into a failed check instead of an
    // endless loop.
    for (int i = 0; i < 10 && !op->isDone; ++i) {
        Frames(1);
        if (!op->isDone) {
            EXPECT_LE(op->progress, 0.9f);
            EXPECT_EQ(SceneManager::GetActiveScene().name, "First");
        }
        // The frame that completes the load is recorded too, so the last entry is the finished
        // value and the one before it the last value seen while waiting.
        seen.push_back(op->progress);
    }
    ASSERT_TRUE(op->isDone);
    EXPECT_GE(seen.size(), 3u) << "the load takes several frames";
    EXPECT_FLOAT_EQ(seen[seen.size() - 2], 0.9f);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Second");
    EXPECT_NE(GameObject::Find("Keeper"), nullptr);
}

TEST_F(SceneTest, UnknownSceneIsLoggedAndNothingLoads) {
    ASSERT_TRUE(engine.LoadFirstScene("First"));
    SceneManager::LoadScene("Nowhere");
    auto op = SceneManager::LoadSceneAsync("Nowhere");
    Frames(5);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "First");
    EXPECT_TRUE(op->failed);
    // A failed operation does not count as done, so code that waits must look at both flags.
    EXPECT_FALSE(op->isDone);
    // One error for each of the two requests above; the LoadFirstScene call for the unknown name
    // comes after the count.
    EXPECT_EQ(Log::ErrorCount(), 2);
    EXPECT_TRUE(Log::Contains("\"Nowhere\" is not a registered scene"));
    EXPECT_FALSE(engine.LoadFirstScene("Nowhere"));
}

TEST_F(SceneTest, SequencesOfTheOldSceneStopWithIt) {
    SceneManager::Register("Looping", [] { GameObject::Create("L")->AddComponent<Looper>(); });
    ASSERT_TRUE(engine.LoadFirstScene("Looping"));
    Frames(3);
    SceneManager::LoadScene("Second");
    Frames(1);
    // Taken after the switch, so a change in the next three frames could only come from a sequence
    // still running.
    int at = Looper::ticks;
    Frames(3);
    EXPECT_EQ(Looper::ticks, at);
    EXPECT_EQ(engine.runningSequenceCount(), 0u);
}

namespace {

// A scene whose load work the test holds back until it lets it go.
struct HeldWork {
    std::atomic<bool> release{false};
    std::atomic<bool> workedOffMain{false};
    std::vector<std::string> order;  // main thread only
};

// Makes a prepare function that returns count tasks. With count 4, tasks 1 to 3 complete freely
// and the fourth spins until release is set; with count 1 the only task is the held one. held is
// captured by reference and has to outlive the load.
SceneManager::PrepareFn HeldTasks(HeldWork& held, int count) {
    return [&held, count] {
        std::vector<LoadTask> tasks;
        const std::thread::id main = std::this_thread::get_id();
        for (int i = 0; i < count; ++i) {
            // Shared by both steps of one task: the work stores i + 1 and the finish step logs it,
            // so "finish 0" would mean the work had not run.
            auto result = std::make_shared<int>(0);
            tasks.push_back(
                {[&held, result, main, i, count] {
                     // The last task waits; the others are done at once.
                     while (i == count - 1 && !held.release)
                         std::this_thread::yield();
                     if (std::this_thread::get_id() != main) held.workedOffMain = true;
                     *result = i + 1;
                 },
                 [&held, result] { held.order.push_back("finish " + std::to_string(*result)); }});
        }
        return tasks;
    };
}

}  // namespace

TEST_F(SceneTest, AsyncLoadWaitsForItsWorkOnTheLoaderThreadAndFinishesBeforeTheBuild) {
    HeldWork held;
    SceneManager::Register("Worked", [&held] {
        held.order.push_back("build");
        GameObject::Create("Worked Root");
    });
    SceneManager::SetLoadWork("Worked", HeldTasks(held, 4));
    ASSERT_TRUE(engine.LoadFirstScene("First"));
    held.release = true;  // a plain load runs the work at once
    ASSERT_TRUE(engine.LoadFirstScene("Worked"));
    EXPECT_EQ(held.order,
              (std::vector<std::string>{"finish 1", "finish 2", "finish 3", "finish 4", "build"}));

    held.order.clear();
    held.release = false;
    held.workedOffMain = false;
    auto op = SceneManager::LoadSceneAsync("Worked");
    Frames(10);  // of the load's 12 frames: the last would wait for the held task
    EXPECT_FALSE(op->isDone) << "the last task is held";
    EXPECT_TRUE(held.order.empty());
    EXPECT_FLOAT_EQ(op->progress, 0.9f * 3 / 4) << "three of the four tasks are done";
    // The scene loaded earlier has the same name, so isDone and order are what tell the new load
    // apart.
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Worked");
    held.release = true;
    Frames(2);
    EXPECT_FALSE(op->isDone) << "a load with work takes a fixed number of frames";
    Frames(1);
    ASSERT_TRUE(op->isDone);
    EXPECT_TRUE(held.workedOffMain);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_EQ(held.order,
              (std::vector<std::string>{"finish 1", "finish 2", "finish 3", "finish 4", "build"}));
    EXPECT_EQ(Log::ErrorCount(), 0);
    SceneManager::SetLoadWork("Worked", nullptr);
}

TEST_F(SceneTest, PlainLoadRunsTheWorkBeforeTheBuildAtTheFrameEnd) {
    HeldWork held;
    // Released up front, since the frame's end runs the work and would otherwise spin on the last
    // task.
    held.release = true;
    SceneManager::Register("Worked", [&held] { held.order.push_back("build"); });
    SceneManager::SetLoadWork("Worked", HeldTasks(held, 2));
    ASSERT_TRUE(engine.LoadFirstScene("First"));
    SceneManager::LoadScene("Worked");
    EXPECT_TRUE(held.order.empty()) << "nothing before the frame ends";
    Frames(1);
    EXPECT_EQ(held.order, (std::vector<std::string>{"finish 1", "finish 2", "build"}));
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Worked");
    SceneManager::SetLoadWork("Worked", nullptr);
}

TEST_F(SceneTest, ALaterLoadDropsAPendingOneAndItsResults) {
    HeldWork held;
    SceneManager::Register("Worked", [&held] { held.order.push_back("build"); });
    SceneManager::SetLoadWork("Worked", HeldTasks(held, 3));
    ASSERT_TRUE(engine.LoadFirstScene("First"));
    auto op = SceneManager::LoadSceneAsync("Worked");
    Frames(4);
    ASSERT_FALSE(op->isDone);
    // The held task is in hand when the next load replaces this one; let it go shortly.
    std::thread releaser([&held] {
        // The release comes from a second thread because this one goes straight on into LoadScene
        // and the frame while the task still spins.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        held.release = true;
    });
    SceneManager::LoadScene("Second");
    Frames(1);
    releaser.join();
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Second");
    EXPECT_TRUE(held.order.empty()) << "no finish step or build of the dropped load";
    EXPECT_FALSE(op->isDone);
    // The work refers to held, a local of this test, so it is unregistered before held goes away.
    SceneManager::SetLoadWork("Worked", nullptr);
}

// A gate holds a load before its work is even prepared, the old scene playing on, its progress
// showing the gate's share; another scene's load and a plain load pass or wait by the gate's
// word alone.
TEST_F(SceneTest, AGateHoldsALoadBeforeItsWorkUntilItOpens) {
    HeldWork held;
    held.release = true;
    int prepared = 0;
    SceneManager::Register("Worked", [&held] { held.order.push_back("build"); });
    SceneManager::SetLoadWork("Worked", [&] {
        ++prepared;
        return HeldTasks(held, 1)();
    });
    float share = 0;
    bool open = false;
    std::vector<std::string> asked;
    SceneManager::SetLoadGate([&](const std::string& name) {
        asked.push_back(name);
        // A share of 1 lets a load through and the smaller ones used here hold it. First and
        // Second get 1 at once, Worked gets share until open is set.
        return name != "Worked" || open ? 1.0f : share;
    });
    ASSERT_TRUE(engine.LoadFirstScene("First"));
    auto op = SceneManager::LoadSceneAsync("Worked");
    Frames(30);
    EXPECT_FALSE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 0.0f);
    EXPECT_EQ(prepared, 0) << "the work waits for the gate";
    EXPECT_EQ(SceneManager::GetActiveScene().name, "First");
    EXPECT_EQ(asked.size(), 30u) << "asked once a frame";
    share = 0.5f;
    Frames(1);
    const float heldProgress = op->progress;
    EXPECT_GT(heldProgress, 0.1f) << "half of what it waits for is there";
    // A gate covering the whole 0.9 would read 0.45 at half share; staying below leaves room for
    // the tasks' own progress.
    EXPECT_LT(heldProgress, 0.45f);
    EXPECT_EQ(prepared, 0);
    open = true;
    float last = heldProgress;
    for (int i = 0; i < 20 && !op->isDone; ++i) {
        Frames(1);
        EXPECT_GE(op->progress, last) << "the bar never goes back";
        last = op->progress;
    }
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(prepared, 1);
    EXPECT_EQ(held.order, (std::vector<std::string>{"finish 1", "build"}));

    // Closed again to try plain loads. open and share are captured by reference, so the gate sees
    // the change at its next call.
    open = false;
    SceneManager::LoadScene("Second");
    Frames(1);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Second") << "the gate lets other scenes by";
    SceneManager::LoadScene("Worked");
    Frames(3);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Second") << "a plain load waits too";
    open = true;
    Frames(1);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Worked");
    // The gate captures locals of this test and is taken out before they end.
    SceneManager::SetLoadGate(nullptr);
    SceneManager::SetLoadWork("Worked", nullptr);
}
