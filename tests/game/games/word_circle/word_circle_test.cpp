/*
 * Checks a word game in which a turning wheel sweeps a wedge over a ring of letters and a tap
 * takes the next letter while the wedge covers it. The fixture builds a scene, runs one frame so
 * that a first word is loaded, and keeps pointers to the components it finds by name. A test then
 * typically loads a word of known length, sets the wheel's angle by hand and taps, directly or
 * through queued input. A hit passes from the wheel to the ring and to the static score and timer
 * values. The word text, the glow and the turning need a frame before they can be checked.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/input/input_module.h"
#include "engine/math/mathf.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/games/word_circle/text_group.h"
#include "game/games/word_circle/ui_text_group.h"
#include "game/games/word_circle/ui_word_circle.h"
#include "game/games/word_circle/word_circle.h"
#include "game/words/text_manager.h"
#include "game/words/word_generator.h"
#include "tests/game/core/game_fixture.h"

namespace {

// Slots start with this colour and font size 40, and the letter to take next gets kGlow and size
// 64. The values must differ, or the glow checks could not tell the slots apart.
const Color kStart{0.2f, 0.3f, 0.4f, 1};
const Color kGlow{1, 0.8f, 0.1f, 1};
// One word per length, so every word of a game is known.
const char* const kWords[] = {"go", "sun", "rain", "cloud", "breeze", "thunder", "rainbows"};

// The ring shows its words in upper case while kWords is in lower case, so expected texts pass
// through here.
std::string ToUpperForTest(std::string s) {
    // std::toupper is undefined for negative values other than EOF, and char may be signed, hence
    // the detour through unsigned char.
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

/// A word circle on a canvas: the ring of eight slots, the turning wheel, the word texts, the
/// game rules and a generator with one word per length.
class WordCircleTest : public GameTest {
  protected:
    // The lists are filled first because Build hands their pointers to the generator. The lookups
    // by name follow LoadFirst because the objects exist only once Build has run.
    WordCircleTest() {
        for (const char* w : kWords) {
            auto list = std::make_unique<TextManager>();
            list->fileAsset = TextAsset::FromText("words", w);
            lists.push_back(std::move(list));
        }
        input = engine.AddModule<InputModule>();
        LoadFirst("Circle", [this] { Build(); });
        gm = GameObject::Find("Game")->GetComponent<GameManager>();
        ring = GameObject::Find("Ring")->GetComponent<UITextGroup>();
        circle = GameObject::Find("Wheel")->GetComponent<UIWordCircle>();
        word = GameObject::Find("Word")->GetComponent<Text>();
        lastWord = GameObject::Find("Last Word")->GetComponent<Text>();
        Frames(1);  // the circle loads its first word before its first frame
    }

    void Build() {
        GameObject* game = GameObject::Create("Game");
        auto* rules = game->AddComponent<GameManager>();
        auto* generator = GameObject::Create("Words")->AddComponent<RealWordGenerator>();
        // The generator gets pointers only, while the fixture's vector owns the lists. They go in
        // by word length, from two letters to eight, so "rain" with its four letters is entry 2.
        for (auto& l : lists)
            generator->wordsList.emplace_back(l.get());
        generator->gm = rules;

        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* wheel = Child(canvas, "Wheel");
        auto* image = wheel->AddComponent<Image>();
        // The wedge is drawn through the image's fillAmount, a quarter of the circle for four
        // letters, so the image has to be of the filled type.
        image->type = Image::Type::FILLED;
        auto* turning = wheel->AddComponent<UIWordCircle>();
        GameObject* ringObject = Child(canvas, "Ring");
        // Nothing in Build fills the group's allTexts. The count of eight in the ring test shows
        // that these children are picked up as its slots.
        for (int i = 0; i < 8; ++i) {
            auto* slot = Child(ringObject, "Slot")->AddComponent<Text>();
            slot->color = kStart;
            slot->fontSize = 40;
        }
        auto* group = ringObject->AddComponent<UITextGroup>();
        group->letterCount = 8;
        group->glowSize = 64;
        group->glowClr = kGlow;
        group->word = Child(canvas, "Word")->AddComponent<Text>();
        group->lastWord = Child(canvas, "Last Word")->AddComponent<Text>();
        turning->grouping = group;
        turning->generator = generator;
        turning->gm = rules;
    }
    static GameObject* Child(GameObject* parent, const char* name) {
        GameObject* o = GameObject::Create(name);
        o->transform()->SetParent(parent->transform(), false);
        o->AddComponent<RectTransform>()->SetRect({0, 0}, {1, 1}, {0, 0}, {0, 0});
        return o;
    }

    /// A fresh word of `length` letters, as the game would load it.
    void StartWord(int length) {
        // The length is set first because the new word is chosen by it. Score, speed and direction
        // are not reset here, so a test that needs known values sets them itself.
        gm->currentWordLength = length;
        circle->LoadNewWord();
    }
    void Turn(float degrees) { circle->transform()->SetLocalEulerAngles({0, 0, degrees}); }
    /// A rotation well inside the window of letter `index`.
    void AimAt(int index) {
        // The window of letter i runs from i to i + 1 wedge widths, and this stops three quarters
        // of the way through. With four letters the width is 90, so index 2 gives 180 + 67.5 =
        // 247.5 degrees. The 22.5 degrees left before the far edge absorb the turning of a frame.
        const float w = circle->currentAngle;
        Turn(Mathf::Repeat(w * float(index) + 0.75f * w, 360));
    }
    std::string Letters() const {
        // GetTextList holds just the slots in use, so the string is as long as the word. A taken
        // letter shows as a space and still counts: "cat" with every letter taken reads as three
        // spaces.
        std::string s;
        for (const Ref<Text>& t : ring->GetTextList())
            s += t->text;
        return s;
    }

    std::vector<std::unique_ptr<TextManager>> lists;
    InputModule* input = nullptr;
    GameManager* gm = nullptr;
    UITextGroup* ring = nullptr;
    UIWordCircle* circle = nullptr;
    Text* word = nullptr;
    Text* lastWord = nullptr;
};

TEST_F(WordCircleTest, RingPlacesSlotsEvenlyCounterClockwiseFromTheRight) {
    ASSERT_EQ(ring->allTexts.size(), 8u);
    ring->LoadWord("rain");
    ASSERT_EQ(ring->LetterCount(), 4);
    EXPECT_EQ(Letters(), "RAIN");
    // StepAngle is in radians and GetLetterAngle in degrees: a quarter turn is PI / 2 here and 90
    // below.
    EXPECT_FLOAT_EQ(ring->StepAngle(), Mathf::PI / 2);
    for (int i = 0; i < 8; ++i) {
        Text* slot = ring->allTexts[size_t(i)].get();
        EXPECT_EQ(slot->gameObject()->activeSelf(), i < 4) << "slot " << i;
        if (i >= 4) continue;
        const float degrees = 90.0f * float(i);
        EXPECT_FLOAT_EQ(ring->GetLetterAngle(i), degrees);
        const auto* rect = slot->gameObject()->GetComponent<RectTransform>();
        const float a = degrees * Mathf::Deg2Rad;
        // Anchors are fractions of the parent. The slots are 0.1 wide and lie on a circle of
        // radius 0.4 about the middle. Slot 0 is centred on (0.9, 0.5), with anchors from (0.85,
        // 0.45) to (0.95, 0.55), and slot 1, at 90 degrees, on (0.5, 0.9).
        const Vector2 centre{0.5f + 0.4f * std::cos(a), 0.5f + 0.4f * std::sin(a)};
        EXPECT_NEAR(rect->anchorMin.x, centre.x - 0.05f, 1e-5) << "slot " << i;
        EXPECT_NEAR(rect->anchorMin.y, centre.y - 0.05f, 1e-5) << "slot " << i;
        EXPECT_NEAR(rect->anchorMax.x, centre.x + 0.05f, 1e-5) << "slot " << i;
        EXPECT_NEAR(rect->anchorMax.y, centre.y + 0.05f, 1e-5) << "slot " << i;
        // The result is a unit vector from the middle towards the slot, so the radius of 0.4 has
        // dropped out.
        const Vector2 dir = ring->GetPositionFromRect(*rect);
        EXPECT_NEAR(dir.x, std::cos(a), 1e-5);
        EXPECT_NEAR(dir.y, std::sin(a), 1e-5);
    }
    // Two letters taken make index 2 the next one, and 2 * 90 = 180 degrees.
    ring->RemoveNextLetter();
    ring->RemoveNextLetter();
    EXPECT_FLOAT_EQ(ring->GetNextLetterAngle(), 180);

    ring->LoadActiveList(10);
    EXPECT_EQ(ring->LetterCount(), 8) << "no more slots than the ring has";
    ring->LoadWord("abcdefghij");
    EXPECT_EQ(Letters(), "ABCDEFGH");
}

TEST_F(WordCircleTest, TakingLettersBuildsTheWordAndTheNextOneGlows) {
    ring->LoadWord("cat");
    // The glow is applied by a frame, not by LoadWord alone.
    Frames(1);
    auto glows = [&](int i) {
        const Text* t = ring->GetTextList()[size_t(i)].get();
        return t->color == kGlow && t->fontSize == 64;
    };
    EXPECT_TRUE(glows(0));
    EXPECT_FALSE(glows(1));
    EXPECT_EQ(ring->GetTextList()[1]->color, kStart);
    EXPECT_EQ(ring->GetTextList()[1]->fontSize, 40);

    const char* const taken[] = {"C", "CA", "CAT"};
    for (int i = 0; i < 3; ++i) {
        // The return value tells whether letters remain after the call, so taking the last one
        // already gives false. A further call changes nothing and leaves the index at 3, one past
        // the last letter.
        EXPECT_EQ(ring->RemoveNextLetter(), i < 2);
        EXPECT_EQ(ring->scoredWord, taken[i]);
    }
    EXPECT_EQ(Letters(), "   ");
    EXPECT_FALSE(ring->RemoveNextLetter()) << "nothing left to take";
    EXPECT_EQ(ring->scoredWord, "CAT");
    EXPECT_EQ(ring->GetNextLetterIndex(), 3);
    Frames(1);
    EXPECT_EQ(word->text, "CAT");
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(glows(i)) << "no slot glows once the word is taken";

    ring->LoadWord("dog");
    // Loading a word moves the finished one to the last-word text and empties scoredWord at once,
    // with no frame in between.
    EXPECT_EQ(lastWord->text, "CAT");
    EXPECT_EQ(ring->scoredWord, "");
    EXPECT_EQ(Letters(), "DOG") << "lower case shown in upper case";
    ring->RemoveNextLetter();
    EXPECT_EQ(ring->scoredWord, "D");
}

TEST_F(WordCircleTest, TapWindowOfTheNextLetter) {
    StartWord(4);
    ASSERT_EQ(Letters(), "RAIN");
    ASSERT_FLOAT_EQ(circle->currentAngle, 90);
    // The wedge covers [r - 90, r]: the first letter, at 0 degrees, is covered from r = 0 on,
    // while the wedge's centre is still below 0 (folded to near 360).
    struct Case {
        // Index 1 sits at 90 degrees and is hit from 90 to 180, both ends included. Index 0 misses
        // at 359 because the wedge then covers 269 to 359, one degree short of a full turn.
        int index;
        float rotation;
        bool hit;
    } const cases[] = {
        {0, 30, true},     {0, 44.9f, true},  {0, 45, true},  {0, 60, true},      {0, 90, true},
        {0, 90.1f, false}, {0, 300, false},   {0, 0, true},   {0, 359, false},    {1, 89.9f, false},
        {1, 90, true},     {1, 135, true},    {1, 180, true}, {1, 180.1f, false}, {1, 300, false},
        {3, 315, true},    {3, 359.9f, true},
    };
    for (const Case& c : cases) {
        // Setting the index directly lets one word serve all cases without taking letters.
        ring->currentLetterIndex = c.index;
        Turn(c.rotation);
        EXPECT_EQ(circle->IsCurrentIndex(), c.hit)
            << "index " << c.index << " at " << c.rotation << " degrees";
    }
}

TEST_F(WordCircleTest, FinishedWordScoresItsLettersAndTheNewLength) {
    // Each letter gives one point and the finished word adds the new length. Two letters grow to
    // three, for 2 + 3 = 5 points; eight is the longest length and stays, for 8 + 8 = 16.
    struct Case {
        int length, newLength;
    } const cases[] = {{2, 3}, {8, 8}};
    for (const Case& c : cases) {
        // Score and speed factor are static, so the first case would otherwise leak into the
        // second.
        GameManager::currentScore = 0;
        GameManager::speedFactor = 1;
        circle->rotFactor = 1;
        StartWord(c.length);
        const std::string finished = kWords[c.length - 2];
        // No frame runs in this loop, so the wheel stays where AimAt puts it. The last tap
        // completes the word and loads the next one within the same call.
        for (int i = 0; i < c.length; ++i) {
            AimAt(i);
            circle->Tap();
        }
        EXPECT_EQ(GameManager::currentScore, c.length + c.newLength) << "length " << c.length;
        EXPECT_EQ(gm->currentWordLength, c.newLength);
        // The speed rises by 5 percent once per word, whether it had two letters or eight. The
        // time limit shrinks by the same factor, from 11 to about 10.48.
        EXPECT_FLOAT_EQ(GameManager::speedFactor, 1.05f);
        EXPECT_EQ(circle->rotFactor, c.length % 2 == 0 ? 1 : -1) << "reversed on every hit";
        EXPECT_EQ(ring->LetterCount(), c.newLength) << "the next word is loaded";
        EXPECT_EQ(Letters(), ToUpperForTest(kWords[c.newLength - 2]));
        EXPECT_EQ(lastWord->text, ToUpperForTest(finished));
        EXPECT_FLOAT_EQ(GameManager::timeLimit, 11 / 1.05f) << "the mode's countdown, sped up";
        EXPECT_FLOAT_EQ(GameManager::timeStart, Time::time);
    }
}

TEST_F(WordCircleTest, HitRefillsTheCountdownAndAMissChangesNothing) {
    StartWord(4);
    Frames(60);  // a second of the countdown gone
    ASSERT_LT(GameManager::GetTimeLeft(), GameManager::timeLimit);
    AimAt(0);
    circle->Tap();
    EXPECT_EQ(GameManager::currentScore, 1);
    EXPECT_FLOAT_EQ(GameManager::GetTimeLeft(), GameManager::timeLimit);
    EXPECT_EQ(circle->rotFactor, -1);

    Frames(30);
    Turn(10);  // letter 1 wants 90 to 180
    // Read after the frames and just before the tap, so a difference could come only from the tap.
    const float timeStart = GameManager::timeStart;
    const std::string letters = Letters();
    circle->Tap();
    EXPECT_EQ(GameManager::currentScore, 1);
    EXPECT_EQ(GameManager::timeStart, timeStart);
    EXPECT_EQ(circle->rotFactor, -1);
    EXPECT_EQ(ring->GetNextLetterIndex(), 1);
    EXPECT_EQ(Letters(), letters);
}

TEST_F(WordCircleTest, TurnsAFixedStepEachFrameAndShowsTheWedge) {
    StartWord(4);
    Frames(1);
    // The wedge is one letter's share of the circle, 1 / 4 for four letters.
    EXPECT_FLOAT_EQ(circle->circle->fillAmount, 0.25f);
    GameManager::speedFactor = 2;
    // Set after the first frame, so the count starts at exactly 100: one frame forward gives 101,
    // and three frames in reverse give 98.
    Turn(100);
    Frames(1);
    EXPECT_NEAR(circle->GetRotation(), 101, 1e-3) << "one degree a frame at speed factor 2";
    circle->rotFactor = -1;
    Frames(3);
    EXPECT_NEAR(circle->GetRotation(), 98, 1e-3);
    // 360 degrees at one degree a frame give 360, and the reversed direction does not make the
    // result negative.
    EXPECT_FLOAT_EQ(circle->RotationTime(), 360);
}

TEST_F(WordCircleTest, SpaceAndAPointerPressEachTap) {
    StartWord(4);
    // Queued input is handled in the next frame, so the wheel must be aimed before that frame
    // runs.
    AimAt(0);
    input->QueueKeyPress(KeyCode::SPACE);
    Frames(1);
    EXPECT_EQ(GameManager::currentScore, 1);
    AimAt(1);
    input->QueueTap({10, 10});
    Frames(1);
    EXPECT_EQ(GameManager::currentScore, 2);
    Frames(2);
    // The frames in between have turned the wheel, so it is aimed afresh for letter 2.
    AimAt(2);
    input->Queue(InputEvent::TouchDown(0, {10, 10}));
    Frames(1);
    EXPECT_EQ(GameManager::currentScore, 3) << "a touch counts once, not also as the pointer";
}

TEST_F(WordCircleTest, ThreeDimensionalTwinShowsANewWordOnSpace) {
    LoadFirst("Twin", [this] {
        auto* rules = GameObject::Create("Game")->AddComponent<GameManager>();
        auto* generator = GameObject::Create("Words")->AddComponent<RealWordGenerator>();
        for (auto& l : lists)
            generator->wordsList.emplace_back(l.get());
        generator->gm = rules;
        // Set before a word is asked for, which makes "sun" the one possible word. The ring has
        // four slots, and the spare one must stay out of the letters.
        rules->currentWordLength = 3;
        GameObject* ringObject = GameObject::Create("Ring");
        for (int i = 0; i < 4; ++i) {
            GameObject* slot = GameObject::Create("Slot");
            slot->transform()->SetParent(ringObject->transform());
            slot->AddComponent<TextMesh>();
        }
        auto* group = ringObject->AddComponent<TextGroup>();
        auto* twin = ringObject->AddComponent<WordCircle>();
        twin->grouping = group;
        twin->generator = generator;
    });
    auto* twin = GameObject::Find("Ring")->GetComponent<WordCircle>();
    Frames(1);
    EXPECT_TRUE(twin->letters.empty()) << "nothing before the first key press";
    input->QueueKeyPress(KeyCode::SPACE);
    Frames(1);
    ASSERT_EQ(twin->letters.size(), 3u);
    std::string shown;
    for (const Ref<TextMesh>& t : twin->letters)
        shown += t->text;
    EXPECT_EQ(shown, "sun") << "case unchanged";
    // A quarter step past the x axis, 1.5 units out.
    const Vector3 p = twin->letters[0]->transform()->position();
    // Three letters stand 120 degrees apart, so a quarter step is 30 degrees and the first letter
    // sits at about (1.30, 0.75).
    EXPECT_NEAR(p.x, 1.5f * std::cos(30 * Mathf::Deg2Rad), 1e-4);
    EXPECT_NEAR(p.y, 1.5f * std::sin(30 * Mathf::Deg2Rad), 1e-4);
}

TEST_F(WordCircleTest, LayingOutTheRingWritesNothingToTheLog) {
    // Building the scene may have logged something, so the log is emptied before the calls that
    // count.
    Log::Clear();
    ring->LoadWord("cat");
    ring->RemoveNextLetter();
    Frames(2);
    EXPECT_TRUE(Log::Lines().empty());
}
