/*
 * Drives the music visualiser with band levels set by hand and checks what its nodes receive, then
 * tests the colour, size and grid nodes one by one. SetBands writes the levels into the analyser,
 * and runViz or a frame passes them on to the recording nodes. The fixture keeps one analyser
 * pointer and one node list, so SetBands acts on the analyser of the latest NewViz call, and the
 * list grows with each call unless a test clears it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "engine/core/time.h"
#include "engine/render/mesh_renderer.h"
#include "game/music/audio_analyzer.h"
#include "game/music/vizual.h"
#include "game/music/vizualizer.h"
#include "game/services/object_pooler.h"
#include "tests/game/music/music_fixture.h"

namespace {

/// Notes every level it is shown.
struct LevelNode : Vizual {
    std::vector<float> shown;
    void visualize(float fxAmnt) override { shown.push_back(fxAmnt); }
};

class VizTest : public MusicTest {
  protected:
    /// A visualiser with `nodeCount` recording nodes over an analyser of `bands` bands whose
    /// levels the test sets by hand (the analyser itself is switched off).
    Vizualizer* NewViz(int nodeCount, AudioAnalyzer::BandCount bands) {
        GameObject* music = GameObject::Create("Music");
        analyzer = music->AddComponent<AudioAnalyzer>();
        analyzer->bandCountNum = bands;
        analyzer->FetchBasicData();
        analyzer->SetEnabled(false);
        GameObject* o = GameObject::Create("Viz");
        // Kept inactive until the nodes and the music object are in place, so the visualiser
        // becomes active with both set. Tests can then read bandsLoaded without running a frame.
        o->SetActive(false);
        auto* viz = o->AddComponent<Vizualizer>();
        for (int i = 0; i < nodeCount; ++i) {
            auto* node = GameObject::Create("Node")->AddComponent<LevelNode>();
            nodes.push_back(node);
            viz->nodes.push_back(node);
        }
        viz->musicObj = music;
        o->SetActive(true);
        return viz;
    }
    void SetBands(std::vector<float> levels) { analyzer->freqBands = std::move(levels); }
    ObjectPooler* NodePool(int size) {
        GameObject* tpl = GameObject::CreateTemplate("Cell");
        GameObject* o = GameObject::Create("Pooler");
        o->SetActive(false);
        auto* pooler = o->AddComponent<ObjectPooler>();
        pooler->allPools.push_back({SizeVizual::defaultNodeTag, tpl, size});
        o->SetActive(true);
        return pooler;
    }

    AudioAnalyzer* analyzer = nullptr;
    std::vector<LevelNode*> nodes;
};

// A rise is taken over whole in one call. A fall starts with a step of 0.005 that grows by a fifth
// each time: 1 - 0.005 = 0.995, less 0.006 is 0.989, less 0.0072 is 0.9818.
TEST_F(VizTest, LevelJumpsUpAndFallsByAGrowingStepPerFrame) {
    Time::unscaledFrameSteps = 1;  // frames of a 60th of a second
    Vizualizer* viz = NewViz(1, AudioAnalyzer::BandCount::Two);
    ASSERT_TRUE(viz->bandsLoaded);
    SetBands({1.0f, 0.0f});
    viz->runViz();
    SetBands({0.0f, 0.0f});
    for (int i = 0; i < 3; ++i)
        viz->runViz();
    const std::vector<float>& shown = nodes[0]->shown;
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_FLOAT_EQ(shown[0], 1.0f);
    EXPECT_FLOAT_EQ(shown[1], 0.995f);
    EXPECT_FLOAT_EQ(shown[2], 0.989f);
    EXPECT_FLOAT_EQ(shown[3], 0.9818f);
    // Falling on, it overshoots below the band for one frame, then rests on it.
    while (nodes[0]->shown.back() >= 0)
        viz->runViz();
    // The loop ended on the first negative level. This call lifts it to the band's 0 and resets
    // the step, so a later fall starts slowly again.
    viz->runViz();
    EXPECT_FLOAT_EQ(nodes[0]->shown.back(), 0.0f);
    EXPECT_FLOAT_EQ(viz->getBuffDecreaseNodes()[0], Vizualizer::startStep);
}

// With more nodes than bands, neighbours share: 16 nodes over 8 bands put two on each. With fewer,
// only the first bands are shown. The fxMultiplier of 2 turns the levels 0.5 to 4 into the
// expected 1 to 8.
TEST_F(VizTest, NodesShareBandsInOrder) {
    struct Case {
        int nodes;
        AudioAnalyzer::BandCount bands;
        std::vector<float> expected;  // band shown by each node
    };
    const Case cases[] = {
        {16, AudioAnalyzer::BandCount::Eight, {1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8}},
        {4, AudioAnalyzer::BandCount::Eight, {1, 2, 3, 4}},
        {8, AudioAnalyzer::BandCount::Eight, {1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nodes);
        // NewViz appends, so without this the indexes below would read the nodes of the previous
        // case.
        nodes.clear();
        Vizualizer* viz = NewViz(c.nodes, c.bands);
        viz->fxMultiplier = 2;
        SetBands({0.5f, 1, 1.5f, 2, 2.5f, 3, 3.5f, 4});
        viz->runViz();
        for (int i = 0; i < c.nodes; ++i)
            EXPECT_FLOAT_EQ(nodes[size_t(i)]->shown.at(0), c.expected[size_t(i)]);
    }
}

TEST_F(VizTest, IdleWithoutMusicObjectAndRestartsFromZeroWhenEnabled) {
    Vizualizer* viz = NewViz(1, AudioAnalyzer::BandCount::Two);
    Ref<GameObject> music = viz->musicObj;
    viz->musicObj = nullptr;
    Frames(3);
    EXPECT_TRUE(nodes[0]->shown.empty());

    viz->musicObj = music;
    SetBands({1.0f, 1.0f});
    Frames(1);
    ASSERT_EQ(nodes[0]->shown.size(), 1u);
    EXPECT_FLOAT_EQ(viz->getBufferNodes()[0], 1.0f);
    // No frame runs between these calls, so the zero comes from switching off and on, not from a
    // gradual fall.
    viz->SetEnabled(false);
    viz->SetEnabled(true);
    EXPECT_FLOAT_EQ(viz->getBufferNodes()[0], 0.0f);

    // A musicObj without an analyser is reported once and left idle.
    viz->musicObj = GameObject::Create("Empty");
    viz->bandsLoaded = false;
    Frames(3);
    EXPECT_EQ(Log::ErrorCount(), 1);
}

TEST_F(VizTest, ColorNodeEasesRedAndSetsGreen) {
    GameObject* o = GameObject::Create("Tile");
    auto* rend = o->AddComponent<MeshRenderer>();
    rend->material.color = Color(0.2f, 0.9f, 0.3f, 0.7f);
    auto* color = o->AddComponent<ColorVizual>();
    color->lerpTime = 0.5f;
    color->vizFactor = 2;
    Frames(1);
    // Red is blended towards a by lerpTime: 0.2 + (0.8 - 0.2) * 0.5 = 0.5. Green is a * lerpTime =
    // 0.4, and its old value of 0.9 leaves no trace.
    color->visualize(0.4f);  // a = 0.8
    EXPECT_FLOAT_EQ(rend->material.color.r, 0.5f);
    EXPECT_FLOAT_EQ(rend->material.color.g, 0.4f);
    EXPECT_FLOAT_EQ(rend->material.color.b, 0.3f);
    EXPECT_FLOAT_EQ(rend->material.color.a, 0.7f);
    color->lerpTime = 3;  // clamped to 1
    color->visualize(0.1f);
    EXPECT_FLOAT_EQ(rend->material.color.r, 0.2f);
    EXPECT_FLOAT_EQ(rend->material.color.g, 0.2f);
}

// The level is held between 0.5 and 1.5 and then multiplies the base size on the chosen axes. At
// 1.2, z becomes 2 * 1.2 = 2.4, which is past 1.5, so the bounds apply to the level and not to the
// resulting scale.
TEST_F(VizTest, SizeNodeScalesChosenAxesWithinItsClamps) {
    auto* size = GameObject::Create("Bars")->AddComponent<SizeVizual>();
    GameObject* bar = GameObject::Create("Bar");
    size->nodes.push_back(bar->transform());
    size->y = true;
    Frames(1);
    EXPECT_EQ(size->baseSize, Vector3(1, 1, 2));
    size->visualize(3);
    EXPECT_EQ(bar->transform()->localScale, Vector3(1, 1.5f, 2));
    size->visualize(0.1f);
    EXPECT_EQ(bar->transform()->localScale, Vector3(1, 0.5f, 2));
    size->x = size->z = true;
    size->visualize(1.2f);
    EXPECT_EQ(bar->transform()->localScale, Vector3(1.2f, 1.2f, 2.4f));
}

// Tier t fills the outer ring of a square 2t + 1 cells wide: 25 - 9 = 16 cells for tier 2. Cells
// lie one base size apart, so with a scale of 2 that ring is 4 from the centre. The pool is set up
// with a size of 4, so the larger tiers need the pooler to hand out more than that.
TEST_F(VizTest, GridNodeSpawnsTheBorderOfASquare) {
    ObjectPooler* pooler = NodePool(4);
    struct Case {
        int tier;
        size_t count;
    };
    for (Case c : {Case{0, 1}, Case{1, 8}, Case{2, 16}}) {
        SCOPED_TRACE(c.tier);
        GameObject* o = GameObject::Create("Grid");
        o->SetActive(false);
        o->transform()->localScale = Vector3(2, 1, 2);
        auto* grid = o->AddComponent<GridVizual>();
        grid->pooler = pooler;
        grid->tier = c.tier;
        o->SetActive(true);
        Frames(1);
        ASSERT_EQ(grid->nodes.size(), c.count);
        EXPECT_EQ(grid->baseSize, Vector3(2, 1, 2));
        std::set<std::pair<float, float>> cells;
        for (const Ref<Transform>& t : grid->nodes) {
            Vector3 p = t->position();
            EXPECT_EQ(p.y, 0.0f);
            EXPECT_EQ(std::max(std::abs(p.x), std::abs(p.z)), 2.0f * float(c.tier));
            cells.insert({p.x, p.z});
        }
        EXPECT_EQ(cells.size(), c.count) << "no cell twice";
        if (c.tier == 1) {
            EXPECT_FALSE(cells.count({0.0f, 0.0f})) << "the centre stays free";
        }
        grid->visualize(1.25f);  // no axis chosen: the scale stays the base size
        EXPECT_EQ(grid->nodes[0]->localScale, Vector3(2, 1, 2));
        for (const Ref<Transform>& t : grid->nodes)
            t->gameObject()->SetActive(false);
        o->SetActive(false);
    }
}

}  // namespace
