#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "tests/engine/core/recorder.h"

namespace {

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
    for (int i = 0; i < 10 && !op->isDone; ++i) {
        Frames(1);
        if (!op->isDone) {
            EXPECT_LE(op->progress, 0.9f);
            EXPECT_EQ(SceneManager::GetActiveScene().name, "First");
        }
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
    EXPECT_FALSE(op->isDone);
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
    int at = Looper::ticks;
    Frames(3);
    EXPECT_EQ(Looper::ticks, at);
    EXPECT_EQ(engine.runningSequenceCount(), 0u);
}
