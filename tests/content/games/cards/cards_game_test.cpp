/*
 * Plays the card game from loading to game over through the real scenes, once with a scripted
 * player and once with the autoplay bot. The scripted test watches the cards each frame, queues
 * taps at their screen positions and then runs the frame that handles them. Results are read from
 * several places that must agree: the game's static counters, the HUD and panel texts, and the
 * save file.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "content/bots/autoplay.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/platform/files.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/text.h"
#include "game/core/game_data.h"
#include "game/core/game_manager.h"
#include "game/core/user_data.h"
#include "game/games/cards/card.h"
#include "game/games/cards/card_manager.h"
#include "tests/content/content_fixture.h"

using CardsGameTest = ContentTest;

namespace {

// Needs a loaded scene whose HUD has a Text at `path`, since each step of the lookup is followed
// unchecked.
std::string HudText(const char* path) {
    return GameObject::Find("HUD")
        ->transform()
        ->Find(path)
        ->gameObject()
        ->GetComponent<Text>()
        ->text;
}

}  // namespace

// A scripted player taps every cap off, through the screen, a quarter of a second after it
// lands, for 20 seconds, then stops; the grid fills up and the countdown ends the game.
TEST_F(CardsGameTest, ScriptedGameFromTheFirstCapToGameOver) {
    ASSERT_TRUE(Load("Cards"));
    Frames(2);
    auto* manager = GameObject::Find("Card Grid")->GetComponent<CardManager>();
    // An ASSERT, because the loops below index cards 0 to 15.
    ASSERT_EQ(manager->cardList.size(), 16u);
    const Vector3 eye = Camera::main()->transform()->position();
    EXPECT_FLOAT_EQ(eye.x, 3);
    EXPECT_FLOAT_EQ(eye.y, 9);
    EXPECT_FLOAT_EQ(eye.z, -11);
    EXPECT_EQ(HudText("Cards"), "16 / 16") << "the counter shows the real counts";

    // For each card, the frame its cap was first seen or last tapped, or -1 while it has none.
    std::vector<int> cappedSince(16, -1);
    int taps = 0;
    int fewestUncapped = 16;
    bool sawPopUp = false;
    bool sawHop = false;
    int frames = 0;
    for (; frames < 60 * 60 && !Showing("Game Over Panel"); ++frames) {
        for (int i = 0; i < 16; ++i) {
            const Card* card = manager->CardAt(i);
            if (!card->IsCapped()) {
                cappedSince[size_t(i)] = -1;
                continue;
            }
            // The wait is 15 frames, a quarter of a second, and then up to the next even frame: a
            // cap first seen at frame 100 is tapped at 116, as 115 is odd. From frame 1200 on
            // nothing is tapped.
            if (cappedSince[size_t(i)] < 0) cappedSince[size_t(i)] = frames;
            // One tap a frame pair: down in one frame, up in the next.
            if (frames < 60 * 20 && frames % 2 == 0 && frames - cappedSince[size_t(i)] >= 15) {
                const Vector3 p = Camera::main()->WorldToScreenPoint(card->transform()->position());
                input->QueueTap({p.x, p.y});
                cappedSince[size_t(i)] = frames;  // tapped: a miss would be tried again
                ++taps;
                // One tap a frame at most, for the lowest card that is due. The cards after it are
                // not looked at until the next frame.
                break;
            }
        }
        Frames(1);
        // Measured only while the player taps; afterwards the grid fills up and the count would
        // fall in any case.
        if (frames < 60 * 20) fewestUncapped = std::min(fewestUncapped, CardManager::passiveCards);
        // A pop-up is recognised by its "Front" text under a parent whose name begins with "Lyric
        // Pop-up"; rfind from position 0 is a prefix test.
        for (TextMesh* t : TextMesh::all())
            if (t->gameObject()->name == "Front" && t->transform()->parent() &&
                t->transform()->parent()->gameObject()->name.rfind("Lyric Pop-up", 0) == 0 &&
                !t->text.empty())
                sawPopUp = true;
        for (int i = 0; i < 16 && !sawHop; ++i) {
            // A hop shows in the drawn matrix and not in the transform, so the two heights are
            // compared.
            Card* card = manager->CardAt(i);
            auto* look = card->GetComponent<MeshRenderer>();
            sawHop = look->RenderMatrix().MultiplyPoint({0, 0, 0}).y >
                     card->transform()->position().y + 0.3f;
        }
        if (frames == 60 * 10) {
            EXPECT_EQ(HudText("Cards"), std::to_string(CardManager::passiveCards) + " / 16");
        }
    }
    ASSERT_TRUE(Showing("Game Over Panel")) << "the countdown ended the game";
    EXPECT_GT(frames, 60 * 21) << "knocked caps kept the game going past 20 s";
    EXPECT_LT(frames, 60 * 40) << "and then the countdown ran out";
    EXPECT_GE(fewestUncapped, 14) << "no cap stayed long while the player tapped";
    EXPECT_TRUE(sawPopUp) << "taps float lyric lines";
    EXPECT_TRUE(sawHop) << "freed cards hop";
    const int score = GameManager::currentScore;
    // Equality rules out both a tap that missed and one that scored twice.
    EXPECT_EQ(score, taps) << "every tap knocked a cap off";
    EXPECT_GE(score, 12);
    EXPECT_TRUE(GameManager::isHighScore);
    EXPECT_EQ(GameManager::gamesOver, 1);

    // Read back from the file, so this proves the result was saved and not just held in memory. A
    // normal game must leave the hard record at 0.
    std::optional<UserData> saved = SavedData();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->highScore, score);
    EXPECT_EQ(saved->highScoreHard, 0);
    EXPECT_EQ(saved->adsCounter, 1);

    Frames(1);
    EXPECT_EQ(PanelText("Score"), "Score " + std::to_string(score));
    EXPECT_EQ(PanelText("High Score"), "New high score! " + std::to_string(score));
    EXPECT_FALSE(PanelText("Description").empty());
    EXPECT_EQ(Log::ErrorCount(), 0);
}

// The bot in the hard scene: it keeps the shorter countdown going for its playing time, then
// lets the game end, and replays.
TEST_F(CardsGameTest, AutoplayKeepsAHardGameGoingThenLetsItEnd) {
    auto* bot = engine.AddModule<content::AutoplayBot>();
    ASSERT_TRUE(Load("CardsHard"));
    int gamesOverAt = -1;
    // The run goes on to 62 seconds, past the latest game over allowed at 58, so the bot has time
    // to press Replay. The second game is then still in play, which keeps gamesOver at 1.
    for (int f = 0; f < 60 * 62; ++f) {
        Frames(1);
        // Keeps the first frame at which the game was over; later frames leave it alone.
        if (gamesOverAt < 0 && GameManager::gamesOver > 0) gamesOverAt = f;
    }
    EXPECT_EQ(GameManager::gamesOver, 1);
    EXPECT_GT(gamesOverAt, 60 * 45) << "it plays for about 45 seconds first";
    EXPECT_LT(gamesOverAt, 60 * 58);
    // A hard game counts towards its own record, so the normal one stays at 0.
    EXPECT_GE(GameData::highScoreHard, 30);
    EXPECT_EQ(GameData::highScore, 0);
    EXPECT_GE(bot->gamesStarted(), 1);
    EXPECT_EQ(Log::ErrorCount(), 0);
}
