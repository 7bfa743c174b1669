/*
 * Builds the settings panel's graphics card: a title, a readout and four buttons in a row, with a
 * GraphicsChoice on the card that the buttons call with their number.
 */
#include "content/settings_graphics.h"

#include <array>
#include <string>

#include "content/look.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ui/graphics_choice.h"

namespace content {

void BuildGraphicsCard(GameObject* settingsPanel) {
    // Objects
    GameObject* card = look::Box(settingsPanel, "Graphics Card", {0.5f, 0.398f}, {670, 150});
    GameObject* title = look::Node(card, "Title", {0, 1}, {1, 1}, {40, -70}, {-300, -10});
    GameObject* inUse = look::Node(card, "In Use", {1, 1}, {1, 1}, {-300, -70}, {-40, -10});
    const std::array<const char*, 4> names{"Auto", "Low", "Medium", "High"};
    std::array<Button*, 4> buttons{};
    // The centres fall at -234, -78, 78 and 234, so buttons 140 wide stand 16 apart and end at
    // 304, inside the card's half width of 335.
    for (size_t i = 0; i < names.size(); ++i)
        buttons[i] = look::MakeButton(card, std::string(names[i]) + " Button", names[i], {0.5f, 0},
                                      {140, 64}, {-234 + 156 * float(i), 48}, look::kNeutral, 28);

    // Components and values
    look::Card(card, {670, 150}, 34, look::kCard);
    look::Label(title, "Graphics", 42, look::kInk, TextAnchor::MIDDLE_LEFT);
    Text* readout = look::Label(inUse, "", 32, look::kAccent, TextAnchor::MIDDLE_RIGHT);
    auto* choice = card->AddComponent<GraphicsChoice>();
    choice->chosenColor = look::kPrimary;
    choice->otherColor = look::kNeutral;

    // References
    choice->readout = readout;
    for (size_t i = 0; i < buttons.size(); ++i) {
        // Images are listed in the order of names, so a press passes the number of its own image's
        // place: 0 for Auto, 3 for High.
        choice->buttons.push_back(buttons[i]->gameObject()->GetComponent<Image>());
        buttons[i]->onClick.AddListener(choice, &GraphicsChoice::Choose, int(i));
    }
}

}  // namespace content
