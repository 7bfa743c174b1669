/*
 * Checks how song lines get from a text sheet to the screen. A sheet splits its text into lines, a
 * display writes a line to a front and a back mesh, and two users choose the line: a node that
 * walks the sheet on its own timer, and a spawner that follows the song clock. An index outside
 * the sheet gives a fixed fallback line, which the walking tests use to recognise the end. The
 * timing tests count frames at 60 a second and bars of two seconds, from tempo 120.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/render/text_mesh.h"
#include "game/lyrics/lyric_display.h"
#include "game/lyrics/lyric_manager.h"
#include "game/lyrics/lyric_node.h"
#include "game/lyrics/lyric_particle.h"
#include "game/lyrics/lyric_spawner.h"
#include "game/music/music_timing.h"
#include "game/services/object_pooler.h"
#include "tests/game/music/music_fixture.h"

namespace {

// The caller owns the sheet and has to keep it alive while frames run, since nodes and spawners
// are given only its pointer.
std::unique_ptr<LyricManager> Sheet(std::string text) {
    auto sheet = std::make_unique<LyricManager>();
    sheet->fileAsset = TextAsset::FromText("sheet", std::move(text));
    return sheet;
}

/// A display with its two meshes as children.
LyricDisplay* NewDisplay(GameObject* o) {
    // The meshes are assigned after the component is added. A test that needs them in place when
    // the display starts passes an inactive object and activates it later.
    auto* d = o->AddComponent<LyricDisplay>();
    auto* front = GameObject::Create("Front");
    auto* back = GameObject::Create("Back");
    front->transform()->SetParent(o->transform());
    back->transform()->SetParent(o->transform());
    d->front = front->AddComponent<TextMesh>();
    d->back = back->AddComponent<TextMesh>();
    return d;
}

using LyricsTest = MusicTest;

TEST_F(LyricsTest, SheetSplitsAtLineFeedsOnly) {
    auto sheet = Sheet("first\nsecond\n");
    bool valid = false;
    EXPECT_EQ(sheet->GetLyricAt(0, valid), "first");
    EXPECT_TRUE(valid);
    EXPECT_EQ(sheet->GetLyricAt(1), "second");
    EXPECT_EQ(sheet->GetLyricAt(2, valid), "") << "the final line feed gives an empty line";
    EXPECT_TRUE(valid);
    // The flag is true from the call before, so reading false here proves that the call wrote it.
    // Index 3 is the first one outside, because the empty line after the final line feed is index
    // 2.
    for (int outside : {3, -1, 1000}) {
        EXPECT_EQ(sheet->GetLyricAt(outside, valid), "velmora - side one");
        EXPECT_FALSE(valid);
    }

    auto crlf = Sheet("two words\r\nmore");
    EXPECT_EQ(crlf->GetWordList(), (std::vector<std::string>{"two words\r", "more"}))
        << "spaces and carriage returns stay; the list calls go through the line split";
    // The draw is random, so the test asks only that each result is one of the two lines.
    for (int i = 0; i < 10; ++i) {
        std::string line = crlf->GetRandomWord();
        EXPECT_TRUE(line == "two words\r" || line == "more") << line;
    }

    // An empty text is one empty line, not an empty sheet, so index 0 gives that line and not the
    // fallback.
    auto empty = Sheet("");
    EXPECT_EQ(empty->lineCount(), 1);
    EXPECT_EQ(empty->GetLyricAt(0), "");
}

TEST_F(LyricsTest, DisplayWritesBothMeshesAndBreaksAtColons) {
    LyricDisplay* d = NewDisplay(GameObject::Create("Display"));
    d->WriteText("AB:CD");
    EXPECT_EQ(d->front->text, "AB:CD");
    EXPECT_EQ(d->back->text, "AB:CD");
    d->WriteList({"one", "two"});
    EXPECT_EQ(d->front->text, "one\ntwo\n") << "each string ends with a line break";

    // From here on a colon becomes a line break and white space at the end is cut, which also
    // removes the break after the last string of a list. The space before b stays because it is
    // not at the end.
    d->multiLine = true;
    d->WriteText("AB:CD");
    EXPECT_EQ(d->front->text, "AB\nCD");
    EXPECT_EQ(d->back->text, "AB\nCD");
    d->WriteText("a: b :  ");
    EXPECT_EQ(d->front->text, "a\n b") << "trailing white space goes";
    d->WriteList({"one", "two"});
    EXPECT_EQ(d->front->text, "one\ntwo");
}

TEST_F(LyricsTest, DisplayWrapsLongLinesAtSpaces) {
    // The width of 10 counts characters, and a line of exactly 10 still fits, as "ten chars!"
    // shows. "we were the" would be 11, so the break comes before "the". Runs of spaces shrink to
    // one, those at the ends vanish, and in multi-line mode each part between colons wraps by
    // itself.
    struct Case {
        bool multiLine;
        const char* text;
        const char* shown;
    };
    const Case cases[] = {
        {false, "down lantern road", "down\nlantern\nroad"},
        {false, "we were the brightest", "we were\nthe\nbrightest"},
        {false, "extraordinarily so", "extraordinarily\nso"},  // a long word keeps its line
        {false, "  a  b  ", "a b"},
        {false, "ten chars!", "ten chars!"},
        {true, "one two three:four", "one two\nthree\nfour"},
        {false, "", ""},
    };
    LyricDisplay* d = NewDisplay(GameObject::Create("Display"));
    d->wrapWidth = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        d->multiLine = c.multiLine;
        d->WriteText(c.text);
        EXPECT_EQ(d->front->text, c.shown);
        EXPECT_EQ(d->back->text, c.shown);
    }
}

TEST_F(LyricsTest, DisplaySizesItsFonts) {
    struct Case {
        int textSize;
        float multiplier;
        float characterSize;
    };
    // The two rows with size 512 differ only in the multiplier and must give the same character
    // size.
    const Case cases[] = {{256, 1.5f, 0.03f}, {512, 1.5f, 0.04f}, {512, 7, 0.04f}, {40, 1, 0.02f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.textSize);
        GameObject* o = GameObject::Create("Display");
        // While the object is inactive the sizes can be set before the display starts and reads
        // them.
        o->SetActive(false);
        LyricDisplay* d = NewDisplay(o);
        d->textSize = c.textSize;
        d->multiplier = c.multiplier;
        o->SetActive(true);
        Frames(1);
        EXPECT_FLOAT_EQ(d->front->characterSize, c.characterSize);
        EXPECT_FLOAT_EQ(d->back->characterSize, c.characterSize);
        EXPECT_EQ(d->front->fontSize, c.textSize);
    }
}

TEST_F(LyricsTest, NodeTakesALineEveryBarMinusAFrame) {
    auto sheet = Sheet("Zero\nONE\nTwo");
    GameObject* o = GameObject::Create("Node");
    // Sheet and tempo have to be set before activation, because the node works out its speed and
    // takes its first lines at that moment. Four beats at 120 a minute last 2 seconds.
    o->SetActive(false);
    auto* node = o->AddComponent<LyricNode>();
    node->lyrics = sheet.get();
    node->songTempo = 120;
    o->SetActive(true);
    EXPECT_FLOAT_EQ(node->lyricSpeed, 2.0f);
    EXPECT_EQ(node->GetRecentLyric(), "") << "empty until the first wait ends";
    EXPECT_EQ(node->currentIndex, 2) << "a window of two lines";

    std::vector<std::pair<int, std::string>> changes;
    std::string last = node->GetRecentLyric();
    // Ten seconds leave room for the three changes. Activation takes "zero" and "one", the first
    // wait takes "two" and shows the line before it, so "zero" itself never appears. The next wait
    // runs past the sheet and shows "two", and the one after that shows the fallback.
    for (int frame = 1; frame <= 600; ++frame) {
        Frames(1);
        if (node->GetRecentLyric() != last) {
            last = node->GetRecentLyric();
            changes.push_back({frame, last});
        }
    }
    ASSERT_GE(changes.size(), 3u);
    EXPECT_EQ(changes[0].second, "one") << "the line before the one taken last, lower case";
    EXPECT_EQ(changes[1].second, "two");
    EXPECT_EQ(changes[2].second, "velmora - side one");
    // Two seconds are 120 frames, and the wait is one frame shorter.
    EXPECT_EQ(changes[1].first - changes[0].first, 119) << "two seconds less one frame";
    EXPECT_EQ(changes[2].first - changes[1].first, 119);
}

TEST_F(LyricsTest, LoopingNodeStartsOverAfterOneFallbackLine) {
    auto sheet = Sheet("a\nb");
    GameObject* o = GameObject::Create("Node");
    o->SetActive(false);
    auto* node = o->AddComponent<LyricNode>();
    node->lyrics = sheet.get();
    node->SetLoop(true);
    o->SetActive(true);
    std::vector<std::string> taken;
    // No frame runs here, so only these calls move the walk. Index 2 is past the end and gives the
    // fallback, then the walk returns to index 0, a cycle of three for a sheet of two lines.
    for (int i = 0; i < 5; ++i)
        taken.push_back(node->GetNextLine());
    EXPECT_EQ(taken,
              (std::vector<std::string>{"velmora - side one", "a", "b", "velmora - side one", "a"}))
        << "the walk had already taken a and b";
}

class SpawnerTest : public MusicTest {
  protected:
    /// The lyric pool, a ground display, a clock at tempo 120, all started after the audio
    /// output has run `before` seconds.
    void BuildScene(const std::string& text, float before = 3.1f) {
        Frames(int(before * 60));
        // Made before LoadFirst because the scene code takes its pointer.
        sheet = Sheet(text);
        LoadFirst("Game", [this] {
            GameObject* tpl = GameObject::CreateTemplate("Lyric");
            NewDisplay(tpl);
            auto* pooler = GameObject::Create("Pooler")->AddComponent<ObjectPooler>();
            pooler->allPools.push_back({"lyric", tpl, 2});
            clock = GameObject::Create("Clock")->AddComponent<MusicTiming>();
            ground = NewDisplay(GameObject::Create("Ground"));
            spawner = GameObject::Create("Spawner")->AddComponent<LyricSpawner>();
            spawner->pooler = pooler;
            spawner->groundLyrics = ground;
            spawner->lyrics = sheet.get();
        });
    }
    std::string Ground() const { return ground->front->text; }

    std::unique_ptr<LyricManager> sheet;
    MusicTiming* clock = nullptr;
    LyricDisplay* ground = nullptr;
    LyricSpawner* spawner = nullptr;
};

TEST_F(SpawnerTest, GroundShowsTheLineOfEachBarThenTheFallback) {
    BuildScene("zero\none\ntwo");  // the scene starts 1.1 s into bar 1
    std::vector<std::string> seen;
    for (int frame = 0; frame < 60 * 8; ++frame) {
        Frames(1);
        // Only changes are recorded, so a line that flickered or came back would add an entry and
        // fail the final comparison.
        if (seen.empty() || seen.back() != Ground()) seen.push_back(Ground());
        const float t = clock->songTime;
        // The first line lasts until the bar line at 4 s, and each further one lasts two seconds.
        // After 8 s nothing is compared frame by frame; the list of changes covers the fallback.
        const char* expected = t < 4.0f ? "zero" : t < 6.0f ? "one" : t < 8.0f ? "two" : nullptr;
        if (expected) {
            ASSERT_EQ(Ground(), expected) << t;
        }
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"zero", "one", "two", "velmora - side one"}));
}

TEST_F(SpawnerTest, GroundHoldsDuringAPauseThenSkipsAhead) {
    BuildScene("zero\none\ntwo\nthree\nfour");
    Frames(1);
    ASSERT_EQ(Ground(), "zero");
    GameManager::isPaused = true;
    // The clock goes on during the pause, from about 3.1 to 8.1 s. One frame after it ends the
    // ground jumps straight to "three", without showing "one" and "two" on the way.
    Frames(60 * 5);  // the bar lines at 4, 6 and 8 s pass
    EXPECT_EQ(Ground(), "zero");
    GameManager::isPaused = false;
    Frames(1);
    EXPECT_EQ(Ground(), "three") << "the line of the current bar";
}

TEST_F(SpawnerTest, SpawnedLyricsShowTheLineOfTheirBarAndFaceTheirTarget) {
    BuildScene("zero\none");
    Frames(1);
    GameObject* a = spawner->SpawnLyricAt(Vector3(1, 0, 0));
    // The third argument is a point to look at: (2, 0, 10) lies straight along z from (2, 0, 0),
    // so the forward direction is the z axis.
    GameObject* b = spawner->SpawnLyricAt(Vector3(2, 0, 0), Vector3(2, 0, 10));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->GetComponent<LyricDisplay>()->front->text, "zero");
    EXPECT_EQ(b->GetComponent<LyricDisplay>()->front->text, "zero") << "same bar, same line";
    EXPECT_NEAR(Vector3::Dot(b->transform()->forward(), Vector3(0, 0, 1)), 1.0f, 1e-5f);
    // The song moves from about 3.1 to 4.1 s, just past the bar line at 4.
    Frames(60);  // into the next bar
    EXPECT_EQ(a->GetComponent<LyricDisplay>()->front->text, "zero") << "a spawned line stays";
    // A rotation can be given in place of a target, and 90 degrees about y turns forward from z to
    // x.
    GameObject* c = spawner->SpawnLyricAt(Vector3(0, 0, 0), Quaternion::Euler({0, 90, 0}));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->GetComponent<LyricDisplay>()->front->text, "one");
    EXPECT_NEAR(Vector3::Dot(c->transform()->forward(), Vector3(1, 0, 0)), 1.0f, 1e-5f);
}

TEST_F(LyricsTest, ParticleRisesWithTheSpeedFactorAndGoesAwayAboveTwenty) {
    // Speed 2 times factor 1.5 gives 3 units a second, or 0.05 a frame, so the tolerance of 0.06
    // allows for one frame more or less.
    GameManager::speedFactor = 1.5f;
    GameObject* target = GameObject::Create("Player");
    target->transform()->SetPosition({0, 0, -10});
    GameObject* o = GameObject::Create("Lyric");
    auto* p = o->AddComponent<LyricParticle>();
    p->speed = 2;
    p->player = target->transform();
    Frames(60);
    EXPECT_NEAR(o->transform()->position().y, 3.0f, 0.06f) << "3 units a second";
    // It looks at the target, then turns half round: its back faces the target.
    Vector3 toTarget = (target->transform()->position() - o->transform()->position()).normalized();
    EXPECT_NEAR(Vector3::Dot(o->transform()->forward(), toTarget), -1.0f, 1e-4f);
    // Seven seconds at 3 units a second would reach 21, so the limit of 20 is crossed shortly
    // before the end. The facing is checked earlier, while the particle is still active.
    Frames(60 * 6);
    EXPECT_FALSE(o->activeSelf()) << "switched off above 20";
    EXPECT_GT(o->transform()->position().y, 20.0f);
}

}  // namespace
