/*
 * Ties both scene names to one builder, the card drawing and a bot factory in a single entry;
 * filling it builds no scene, as the functions are only stored here.
 */
#include "content/games/rising_letters/rising_letters.h"
#include "content/look.h"
#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace content {

GameEntry RisingLettersGame() {
    GameEntry e;
    e.title = "Rising Letters";
    e.howToPlay = "Spell the word: press the glowing letter as it rises.";
    e.scene = "RisingLetters";
    e.hardScene = "RisingLettersHard";
    e.build = BuildRisingLetters;
    e.drawCardArt = DrawRisingLettersCard;
    // Each call makes a new bot, since a bot keeps the tick of its last press and the spawner it
    // found.
    e.makeBot = [] { return std::unique_ptr<GameBot>(std::make_unique<RisingLettersBot>()); };
    return e;
}

void DrawRisingLettersCard(GameObject* icon) {
    look::Fill(icon, look::kCardLight)->sprite = look::Rounded(96, 96, 22);
    struct Letter {
        const char* text;
        Vector2 min, max;
        bool glow;
    };
    // The boxes are fractions of the icon with y upwards: S sits lowest and N highest, so the
    // letters climb as they spell SUN.
    const Letter letters[] = {{"S", {0.06f, 0.08f}, {0.40f, 0.42f}, false},
                              {"U", {0.56f, 0.22f}, {0.94f, 0.60f}, false},
                              {"N", {0.24f, 0.46f}, {0.68f, 0.90f}, true}};
    for (const Letter& l : letters) {
        GameObject* o = look::Node(icon, l.text, l.min, l.max);
        GameObject* label = look::Node(o, "Label", {0, 0}, {1, 1});
        Text* t =
            look::Label(label, l.text, l.glow ? 52 : 40, l.glow ? look::kAccent : look::kInkSoft);
        t->wrap = false;
    }
}

}  // namespace content
