/*
 * Checks in which frame coroutine sequences start, resume and stop. Coroutines on a component add
 * entries, mostly stamped with the frame number, to a log while Frames(n) drives the engine; the
 * tests then compare that log or the engine's count of running sequences. Apart from the
 * inactive-object test, each one runs a single frame before StartSequence, so sequences begin at
 * frame 1 and the expected numbers count from there.
 */
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "tests/engine/core/recorder.h"

namespace {

/// Starts scripted sequences and records the frame on which each step ran.
class Scripted : public Component {
  public:
    // Sequences started on one component share this list, so its order also shows which of them
    // ran first within a frame.
    std::vector<std::string> log;

    Sequence WaitFrames(int n) {
        log.push_back("begin@" + std::to_string(Time::frameCount));
        for (int i = 0; i < n; ++i) {
            co_await NextFrame();
            log.push_back("frame@" + std::to_string(Time::frameCount));
        }
    }
    Sequence WaitSeconds(float s) {
        log.push_back("begin@" + std::to_string(Time::frameCount));
        co_await Seconds(s);
        log.push_back("after@" + std::to_string(Time::frameCount));
    }
    Sequence Nested() {
        log.push_back("outer");
        co_await WaitFrames(1);
        log.push_back("outer-done@" + std::to_string(Time::frameCount));
    }
};

}  // namespace

TEST_F(EngineTest, SequenceRunsToFirstWaitAtOnceThenOncePerFrame) {
    auto* s = GameObject::Create("S")->AddComponent<Scripted>();
    Frames(1);
    s->StartSequence(s->WaitFrames(2));
    EXPECT_EQ(s->log, (std::vector<std::string>{"begin@1"}));
    Frames(2);
    EXPECT_EQ(s->log, (std::vector<std::string>{"begin@1", "frame@2", "frame@3"}));
    EXPECT_EQ(engine.runningSequenceCount(), 0u);
}

TEST_F(EngineTest, SecondsWaitCountsScaledTimeAndZeroStillWaitsAFrame) {
    struct Case {
        float seconds;
        int resumeFrame;
    };
    // Started at frame 1 (time 1/60): 0 s waits one frame, 0.5 s ends when time >= 31/60.
    const Case cases[] = {{0.0f, 2}, {0.1f, 7}, {0.5f, 31}};
    std::vector<Scripted*> runners;
    for (size_t i = 0; i < std::size(cases); ++i)
        runners.push_back(GameObject::Create("S")->AddComponent<Scripted>());
    Frames(1);
    for (size_t i = 0; i < std::size(cases); ++i)
        runners[i]->StartSequence(runners[i]->WaitSeconds(cases[i].seconds));
    // This reaches frame 41, past the latest expected resume at 31. The 0.1 s wait is due at 1/60
    // + 6/60 = 7/60, hence frame 7.
    Frames(40);
    for (size_t i = 0; i < std::size(cases); ++i) {
        // An ASSERT, because the next check indexes log[1] and must not run on a shorter log.
        ASSERT_EQ(runners[i]->log.size(), 2u) << cases[i].seconds;
        EXPECT_EQ(runners[i]->log[1], "after@" + std::to_string(cases[i].resumeFrame))
            << cases[i].seconds;
    }
}

TEST_F(EngineTest, WaitsStandStillUnderTimeScaleZeroButFrameWaitsGoOn) {
    auto* s = GameObject::Create("S")->AddComponent<Scripted>();
    Frames(1);
    s->StartSequence(s->WaitSeconds(0.1f));
    s->StartSequence(s->WaitFrames(1));
    Time::timeScale = 0;
    Frames(100);
    EXPECT_EQ(s->log, (std::vector<std::string>{"begin@1", "begin@1", "frame@2"}));
    Time::timeScale = 1;
    // The frame counter went on to 101 while game time stood at 1/60. The 0.1 s wait is due at
    // 7/60, so it needs six more frames at normal scale and ends at frame 107.
    Frames(6);
    EXPECT_EQ(s->log.back(), "after@107");
}

TEST_F(EngineTest, DeactivationStopsSequencesButDisablingTheComponentDoesNot) {
    GameObject* o = GameObject::Create("S");
    auto* s = o->AddComponent<Scripted>();
    Frames(1);
    s->StartSequence(s->WaitFrames(100));
    s->SetEnabled(false);
    Frames(2);
    EXPECT_EQ(s->log.size(), 3u) << "a disabled component's sequence goes on";
    o->SetActive(false);
    EXPECT_EQ(engine.runningSequenceCount(), 0u);
    o->SetActive(true);
    Frames(3);
    // Still begin@1, frame@2 and frame@3: reactivating the object does not bring a stopped
    // sequence back.
    EXPECT_EQ(s->log.size(), 3u);
}

TEST_F(EngineTest, StopFromInsideASequenceEndsItAtItsNextWait) {
    struct SelfStopper : Component {
        int steps = 0;
        Sequence Run() {
            ++steps;
            StopAllSequences();
            ++steps;  // runs: the stop takes effect when the sequence suspends
            co_await NextFrame();
            ++steps;
        }
    };
    auto* c = GameObject::Create("X")->AddComponent<SelfStopper>();
    Frames(1);
    c->StartSequence(c->Run());
    Frames(3);
    EXPECT_EQ(c->steps, 2);
    EXPECT_EQ(engine.runningSequenceCount(), 0u);
}

TEST_F(EngineTest, NestedSequenceAndStopById) {
    auto* s = GameObject::Create("S")->AddComponent<Scripted>();
    Frames(1);
    s->StartSequence(s->Nested());
    SequenceId id = s->StartSequence(s->WaitFrames(10));
    Frames(1);
    s->StopSequence(id);
    Frames(3);
    // Nested() resumes in the very frame its inner sequence ends, ahead of the sequence started
    // after it, so outer-done@2 comes before the second frame@2. Nothing follows, because the stop
    // by id ended the ten-frame wait.
    EXPECT_EQ(s->log, (std::vector<std::string>{"outer", "begin@1", "begin@1", "frame@2",
                                                "outer-done@2", "frame@2"}));
}

TEST_F(EngineTest, StartingOnAnInactiveObjectLogsAndDoesNothing) {
    GameObject* o = GameObject::Create("Off");
    auto* s = o->AddComponent<Scripted>();
    o->SetActive(false);
    // Calling WaitFrames only creates the sequence; its body would log begin at once if it were
    // started, so the empty log shows that no part of it ran. The id 0 stands for a refused start.
    EXPECT_EQ(s->StartSequence(s->WaitFrames(1)), 0u);
    EXPECT_TRUE(s->log.empty());
    EXPECT_TRUE(Log::Contains("\"Off\" is inactive"));
}
