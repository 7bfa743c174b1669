#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "game/games/pillars/pillar_move.h"
#include "game/games/pillars/pillar_spawner.h"
#include "game/services/object_pooler.h"
#include "tests/game/music/music_fixture.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kEndZ = -5;

/// A clock at 120 beats per minute (a bar of 2 s), a pool of pillars and score pillars, and a
/// spawner at depth 20.
class PillarTest : public MusicTest {
  protected:
    PillarTest() {
        LoadFirst("Pillars", [this] {
            clock = GameObject::Create("Clock")->AddComponent<MusicTiming>();
            pillar = Template("Pillar");
            score = Template("Score");
            pooler = GameObject::Create("Pools")->AddComponent<ObjectPooler>();
            pooler->allPools = {{"Pillar", pillar, 4}, {"Score", score, 2}};
            GameObject* o = GameObject::Create("Spawner");
            o->transform()->SetPosition({0, 1, 20});
            spawner = o->AddComponent<PillarSpawner>();
            spawner->item = "Pillar";
            spawner->scorePillar = "Score";
            spawner->pooler = pooler;
            spawner->timing = clock;
        });
    }
    ~PillarTest() override { Time::timeScale = 1; }

    static GameObject* Template(const char* name) {
        GameObject* o = GameObject::CreateTemplate(name);
        o->AddComponent<PillarMove>()->zBounds = kEndZ;
        return o;
    }
    /// Every object of a pool, in use or not.
    std::vector<PillarMove*> Copies(const char* tag) const {
        std::vector<PillarMove*> out;
        for (const Ref<GameObject>& o : pooler->poolDictionary.find(tag)->second)
            out.push_back(o->GetComponent<PillarMove>());
        return out;
    }
    /// The game rules' pause as the rules hold it: scaled time stops with it.
    static void SetPaused(bool paused) {
        GameManager::isPaused = paused;
        Time::timeScale = paused ? 0.0f : 1.0f;
    }

    MusicTiming* clock = nullptr;
    GameObject* pillar = nullptr;
    GameObject* score = nullptr;
    ObjectPooler* pooler = nullptr;
    PillarSpawner* spawner = nullptr;
};

TEST_F(PillarTest, LanesFromTheRadius) {
    struct Case {
        float radius;
        std::vector<float> lanes;
    };
    const Case cases[] = {
        {4, {0, 1, -1, 2, -2, 3, -3}},
        {4.9f, {0, 1, -1, 2, -2, 3, -3}},
        {2, {0, 1, -1}},
        {1, {0}},
        {0.5f, {}},
    };
    for (const Case& c : cases) {
        spawner->radius = c.radius;
        PillarSpawner::currentRound = 5;
        spawner->Init();
        EXPECT_EQ(spawner->spawnPoints, c.lanes) << "radius " << c.radius;
        EXPECT_EQ(PillarSpawner::currentRound, 0);
    }
}

TEST_F(PillarTest, RowsGrowAndTheSpeedRisesEveryEightRowsOnDistinctLanes) {
    // The per-frame step before each row, as in play: a step up always comes before the row.
    std::vector<int> perRow;
    std::vector<float> factor;
    for (int row = 1; row <= 40; ++row) {
        spawner->Update();
        spawner->SpawnRow();
        perRow.push_back(spawner->pillarsPerRow);
        factor.push_back(GameManager::speedFactor);
        std::set<float> lanes;
        for (const Ref<GameObject>& p : spawner->lastRow) {
            const Vector3 at = p->transform()->position();
            lanes.insert(at.x);
            EXPECT_FLOAT_EQ(at.z, 20.0f);
            EXPECT_EQ(p->GetComponent<PillarMove>()->timing.get(), clock);
        }
        EXPECT_EQ(lanes.size(), spawner->lastRow.size()) << "row " << row << " shares a lane";
        EXPECT_EQ(int(spawner->lastRow.size()), spawner->pillarsPerRow);
        // Every pillar of the row is switched off again so the pools stay small.
        for (const Ref<GameObject>& p : spawner->lastRow)
            p->SetActive(false);
        for (PillarMove* s : Copies("Score"))
            s->gameObject()->SetActive(false);
    }
    for (int row = 1; row <= 40; ++row) {
        const int expected = row <= 16 ? 1 : row <= 24 ? 2 : row <= 32 ? 3 : 4;
        EXPECT_EQ(perRow[size_t(row - 1)], expected) << "row " << row;
        const int steps = (row - 1) / 8;
        EXPECT_NEAR(factor[size_t(row - 1)], std::pow(1.05f, float(steps)), 1e-4f) << "row " << row;
    }
    EXPECT_EQ(PillarSpawner::currentRound, 4);
}

TEST_F(PillarTest, RowsOnTheGridWithAPauseThatTakesOneRowOffIt) {
    // The pillars' arrivals: the song time at which each switched itself off, and its depth.
    struct Arrival {
        float songTime;
        float z;
        bool pausedOnTheWay;
    };
    std::vector<Arrival> arrivals;
    std::vector<PillarMove*> moving;
    std::set<PillarMove*> paused;
    int rows = 0;
    int lastRowBar = -1;
    auto frame = [&] {
        std::vector<PillarMove*> before;
        for (PillarMove* m : Copies("Pillar"))
            if (m->gameObject()->activeSelf()) before.push_back(m);
        const int rowsBefore = spawner->rowCounter + 8 * PillarSpawner::currentRound;
        Frames(1);
        const int rowsAfter = spawner->rowCounter + 8 * PillarSpawner::currentRound;
        if (rowsAfter != rowsBefore) {
            ++rows;
            EXPECT_GT(clock->RawBarPosition(), lastRowBar) << "two rows in one bar";
            lastRowBar = clock->RawBarPosition();
        }
        for (PillarMove* m : before)
            if (!m->gameObject()->activeSelf())
                arrivals.push_back(
                    {clock->songTime, m->transform()->position().z, paused.count(m) > 0});
    };
    auto run = [&](float seconds) {
        for (int i = 0; i < int(std::lround(seconds / kFrame)); ++i)
            frame();
    };
    // The clock's song plays along; the game's pause pauses it, while the DSP clock runs on.
    AudioSource* song = NewSource(Tone(220, 2), "song");
    song->loop = true;
    song->Play();
    clock->src = song;
    run(7.0f);
    ASSERT_TRUE(song->isPlaying());
    // Pause a second into a travel, for two and a half seconds: a bar line passes meanwhile.
    for (PillarMove* m : Copies("Pillar"))
        if (m->gameObject()->activeSelf()) paused.insert(m);
    ASSERT_FALSE(paused.empty());
    const int rowsBeforePause = rows;
    SetPaused(true);
    run(2.5f);
    EXPECT_EQ(rows, rowsBeforePause) << "no rows while paused";
    EXPECT_FALSE(song->isPlaying());
    SetPaused(false);
    run(0.1f);
    EXPECT_EQ(rows, rowsBeforePause + 1) << "the bars that passed give one row";
    EXPECT_TRUE(song->isPlaying());
    run(6.0f);

    ASSERT_GE(arrivals.size(), 5u);
    const float bar = MusicTiming::SecPerBar();
    int onGrid = 0;
    for (const Arrival& a : arrivals) {
        EXPECT_FLOAT_EQ(a.z, kEndZ) << "switched off where the travel ends";
        // Speed 2 at speed factor 1: the grid is one bar.
        const float sinceLine = a.songTime - bar * std::floor(a.songTime / bar + 1e-4f);
        const float offGrid = std::min(sinceLine, bar - sinceLine);
        if (a.pausedOnTheWay) {
            EXPECT_NEAR(sinceLine, 2.5f - bar, 2 * kFrame) << "late by the pause at " << a.songTime;
        } else {
            EXPECT_LE(offGrid, kFrame + 1e-3f) << "arrival at " << a.songTime;
            ++onGrid;
        }
    }
    EXPECT_GE(onGrid, 4);
}

TEST_F(PillarTest, TravelTimesOnTheNoteGrid) {
    struct Case {
        float speed;
        float factor;
        float songTime;
        float moveTime;
    };
    const Case cases[] = {
        {2, 1, 0, 2},            // a bar from a bar line
        {2, 1, 0.5f, 1.5f},      // to the next bar line
        {2, 1.3f, 0, 4 / 3.0f},  // 2.6 rounds to 3: a grid of 2/3 bar
        {2, 1.25f, 0, 2},        // 2.5 rounds to even: still one bar
        {3, 1, 0.2f, 1.1333f},   // 2/3 bar from 0.2 s
        {0.2f, 1, 0.5f, 0},      // a grid of no length: there at once, no division by zero
    };
    GameObject* o = GameObject::Create("Loose");
    o->SetActive(false);
    auto* move = o->AddComponent<PillarMove>();
    move->timing = clock;
    for (const Case& c : cases) {
        move->speed = c.speed;
        GameManager::speedFactor = c.factor;
        clock->songTime = c.songTime;
        move->StartMove();
        EXPECT_NEAR(move->moveTime, c.moveTime, 1e-3f) << c.speed << " x " << c.factor;
        EXPECT_TRUE(std::isfinite(move->moveTime));
    }
}

TEST_F(PillarTest, VelocityPillarsTravelOnWithoutEnd) {
    GameObject* o = GameObject::Create("Drifter");
    o->transform()->SetPosition({1, 0, 2});
    auto* move = o->AddComponent<PillarMove>();
    move->movement = PillarMove::MoveType::VELOCITY;
    move->speed = 3;
    move->timing = clock;
    Frames(1);
    EXPECT_FLOAT_EQ(o->transform()->position().y, 3.5f);
    const float z = o->transform()->position().z;
    Frames(600);
    EXPECT_TRUE(o->activeSelf());
    EXPECT_NEAR(o->transform()->position().z, z - 3 * 600 * kFrame, 1e-2f);
    EXPECT_FLOAT_EQ(o->transform()->position().x, 1.0f);
}

TEST_F(PillarTest, NothingMovesOrSpawnsWhilePaused) {
    // The clock starts at 0, so the first bar it sees after it started is bar 2.
    Frames(260);
    ASSERT_FALSE(spawner->lastRow.empty());
    GameObject* p = spawner->lastRow.front().get();
    const Vector3 at = p->transform()->position();
    const int rows = spawner->rowCounter;
    SetPaused(true);
    Frames(300);
    EXPECT_EQ(p->transform()->position(), at);
    EXPECT_EQ(spawner->rowCounter, rows);
    EXPECT_TRUE(p->activeSelf());
}

}  // namespace
