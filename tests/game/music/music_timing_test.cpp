#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/platform/assets.h"
#include "game/services/game_event.h"
#include "game/services/game_event_listener.h"
#include "tests/game/music/music_fixture.h"

namespace {

class ClockTest : public MusicTest {
  protected:
    /// A clock loaded at `tempo`, not yet run.
    MusicTiming* NewClock(float tempo = 120, AudioSource* src = nullptr) {
        GameObject* o = GameObject::Create("Clock");
        o->SetActive(false);
        auto* clock = o->AddComponent<MusicTiming>();
        clock->tempo = tempo;
        clock->src = src;
        clock->nextBar = &nextBar;
        o->SetActive(true);
        return clock;
    }
    /// Counts the raises of `nextBar` and notes the song time of each.
    void Listen(MusicTiming* clock) {
        GameObject* o = GameObject::Create("Listener");
        o->SetActive(false);
        auto* l = o->AddComponent<GameEventListener>();
        l->Event = &nextBar;
        l->Response.AddListener([this, clock] { raisedAt.push_back(clock->songTime); });
        o->SetActive(true);
    }

    GameEvent nextBar;
    std::vector<float> raisedAt;
};

TEST_F(ClockTest, LengthsFollowTheLoadedTempo) {
    MusicTiming* clock = NewClock(120);
    EXPECT_EQ(MusicTiming::Main.get(), clock);
    EXPECT_FLOAT_EQ(MusicTiming::SecPerBar(), 2.0f);
    EXPECT_FLOAT_EQ(MusicTiming::SecPerBeat(), 0.5f);
    MusicTiming* other = NewClock(96);
    EXPECT_EQ(MusicTiming::Main.get(), other);
    EXPECT_FLOAT_EQ(MusicTiming::loadedTempo, 96.0f);
    EXPECT_FLOAT_EQ(MusicTiming::SecPerBar(), 2.5f);
    // Every length comes from the class-wide tempo, not the instance's own.
    clock->songTime = 3.0f;
    EXPECT_FLOAT_EQ(clock->NextBarTime(), 5.0f);
}

TEST_F(ClockTest, BoundariesAtTempo120) {
    MusicTiming* clock = NewClock(120);
    clock->songTime = 3.2f;
    EXPECT_EQ(clock->RawBarPosition(), 1);
    EXPECT_EQ(clock->BeatPosition(), 6);
    EXPECT_FLOAT_EQ(clock->NextBarTime(), 4.0f);
    EXPECT_FLOAT_EQ(clock->NextSetTime(), 10.0f);
    EXPECT_FLOAT_EQ(clock->NextBeatTime(), 3.5f);
    EXPECT_NEAR(clock->TimeTillNextNote(1), 0.8f, 1e-5f);
    EXPECT_NEAR(clock->TimeTillNextNote(2, 1), 0.8f, 1e-5f) << "next multiple of 4 s";
    EXPECT_NEAR(clock->TimeTillNextNote(1, 4), 0.3f, 1e-5f);

    struct Case {
        float songTime;
        int count;
        int division;
        float expected;
        TempoMarker marker;
    };
    const Case cases[] = {
        {3.7f, 1, 4, 0.3f, TempoMarker::BAR},    // T 4.0, the next bar
        {3.2f, 1, 4, 0.3f, TempoMarker::BEAT},   // T 3.5, the next beat
        {3.3f, 1, 8, 0.2f, TempoMarker::BEAT},   // T 3.5
        {3.5f, 1, 8, 0.25f, TempoMarker::NONE},  // T 3.75, off the beat grid
        {4.0f, 1, 1, 2.0f, TempoMarker::BAR},    // on a boundary: a whole note
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.songTime);
        clock->songTime = c.songTime;
        TempoMarker marker = TempoMarker::NONE;
        EXPECT_NEAR(clock->TimeTillNextNote(c.count, c.division, marker), c.expected, 1e-5f);
        EXPECT_EQ(marker, c.marker);
        marker = TempoMarker::NONE;
        const float note = 1.0f / float(c.division);
        EXPECT_NEAR(clock->TimeTillNextNote(c.count, note, marker), c.expected, 1e-5f);
        EXPECT_EQ(marker, c.marker);
    }
    clock->songTime = 3.7f;
    TempoMarker marker = TempoMarker::NONE;
    EXPECT_NEAR(clock->TimeTillNextNote(1, Note::N4, marker), 0.3f, 1e-5f);
    EXPECT_EQ(marker, TempoMarker::BAR);
}

TEST_F(ClockTest, OffsetsUntilTheNextBarAndSet) {
    MusicTiming* clock = NewClock(120);
    float offset = -1;
    clock->songTime = 6.01f;  // just after a bar line
    EXPECT_FLOAT_EQ(clock->NextSetTime(offset), 14.0f);
    EXPECT_NEAR(offset, 7.99f, 1e-4f) << "just under four bars";
    clock->songTime = 7.99f;  // just before the next one
    clock->NextSetTime(offset);
    EXPECT_NEAR(offset, 6.01f, 1e-4f) << "just over three bars";
    clock->NextBarTime(offset);
    EXPECT_NEAR(offset, 0.01f, 1e-4f);
}

TEST_F(ClockTest, BarPositionCapturesItsStartingBarLazily) {
    MusicTiming* clock = NewClock(120);
    EXPECT_EQ(clock->startingBar, 0) << "loaded before any song time";
    clock->songTime = 1.0f;
    EXPECT_EQ(clock->BarPosition(), 0);
    EXPECT_EQ(clock->startingBar, 0) << "bar 0 keeps the capture open";
    clock->songTime = 11.0f;  // bar 5
    EXPECT_EQ(clock->BarPosition(), 0);
    EXPECT_EQ(clock->startingBar, 5);
    clock->songTime = 13.0f;
    EXPECT_EQ(clock->BarPosition(), 1);
    clock->LoadTiming();
    EXPECT_EQ(clock->startingBar, 6) << "a reload captures the current bar";
}

TEST_F(ClockTest, RaisesTheBarEventOncePerBarAndOnceAfterASkip) {
    MusicTiming* clock = NewClock(120);
    Listen(clock);
    Frames(600);  // 10 s: bars 1 to 5 begin
    ASSERT_EQ(raisedAt.size(), 5u);
    for (size_t i = 0; i < raisedAt.size(); ++i)
        EXPECT_NEAR(raisedAt[i], 2.0f * float(i + 1), 1.0f / 120) << "the frame of the line";
    EXPECT_EQ(clock->lastBar, 5);

    engine.RunFrame(7.0);  // one long frame crosses bars 6, 7 and 8
    EXPECT_EQ(raisedAt.size(), 6u);
    EXPECT_EQ(clock->lastBar, 8);
    Frames(1);
    EXPECT_EQ(raisedAt.size(), 6u);
}

TEST_F(ClockTest, AScenesFirstFrameRaisesOnceForTheBarsBeforeIt) {
    Frames(600);  // the audio output has run 10 s before the scene
    MusicTiming* clock = NewClock(120);
    Listen(clock);
    Frames(1);
    EXPECT_EQ(raisedAt.size(), 1u);
    EXPECT_EQ(clock->lastBar, 5);
    EXPECT_EQ(clock->BarPosition(), 0);
    Frames(120);
    EXPECT_EQ(clock->BarPosition(), 1);
    EXPECT_EQ(raisedAt.size(), 2u);
}

TEST_F(ClockTest, PausingFreezesTheSongButNotTheClock) {
    AudioSource* src = NewSource(Tone(440, 30));
    src->Play();
    MusicTiming* clock = NewClock(120, src);
    Listen(clock);
    Frames(60);
    ASSERT_TRUE(src->isPlaying());
    const int played = src->timeSamples();

    GameManager::isPaused = true;
    Frames(170);  // paused until 3.8 s: bar 1 still begins
    EXPECT_FALSE(src->isPlaying());
    EXPECT_TRUE(AudioListener::pause);
    EXPECT_EQ(raisedAt.size(), 1u);
    EXPECT_NEAR(clock->songTime, 3.8333f, 1e-3f) << "nothing subtracts the paused time";
    EXPECT_NEAR(src->timeSamples(), played, 800) << "the song stood still";

    GameManager::isPaused = false;
    Frames(1);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_FALSE(AudioListener::pause);

    // A game that ends paused leaves no listener pause behind when its scene goes.
    GameManager::isPaused = true;
    Frames(1);
    ASSERT_TRUE(AudioListener::pause);
    Destroy(clock->gameObject());
    Frames(1);
    EXPECT_FALSE(AudioListener::pause);
}

TEST_F(ClockTest, AnUnpausedClockLiftsAnInheritedListenerPause) {
    AudioSource* src = NewSource(Tone(440, 30));
    src->Play();
    AudioListener::pause = true;
    NewClock(120, src);
    Frames(1);
    EXPECT_FALSE(AudioListener::pause);
    EXPECT_TRUE(src->isPlaying());
}

// Five minutes of a real song with pauses: after every frame the clock's bar is the bar of
// the audio output's own frame count, so the bar events never drift from the tempo.
TEST_F(ClockTest, BarEventsNeverDriftOverFiveMinutesWithPauses) {
    ClipLoad load = AudioClip::Load(Assets::Path("songs/lantern_road.wav"));
    ASSERT_TRUE(load.ok()) << load.error;
    AudioSource* src = NewSource(load.clip, "Song");
    src->loop = true;
    src->Play();
    Frames(37);  // the scene starts at an arbitrary moment of the output
    MusicTiming* clock = NewClock(96, src);
    Listen(clock);

    const double secPerBar = 240.0 / 96.0;
    int raises = 0, lastExpected = 0;
    for (int frame = 0; frame < 5 * 60 * 60; ++frame) {
        GameManager::isPaused = frame % 2400 >= 2000;  // 6.7 s of every 40 s paused
        Frames(1);
        clock->BarPosition();  // read every frame, as the lyric spawner does
        const int expected = int(std::floor(AudioSettings::dspTime() / secPerBar));
        if (expected > lastExpected) ++raises, lastExpected = expected;
        ASSERT_EQ(clock->lastBar, expected) << "frame " << frame;
        ASSERT_EQ(int(raisedAt.size()), raises) << "frame " << frame;
    }
    EXPECT_EQ(raises, 120);
    EXPECT_EQ(clock->BarPosition(), 119) << "counting from the first bar line it saw";
}

}  // namespace
