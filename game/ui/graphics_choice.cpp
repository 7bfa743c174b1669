/*
 * Passes a chosen graphics level to the setting, and shows the current choice on the buttons and a
 * readout. Choosing does not redraw them; Refresh does.
 */
#include "game/ui/graphics_choice.h"

#include <string>

#include "engine/render/graphics_setting.h"
#include "engine/render/render_module.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

void GraphicsChoice::Choose(int level) {
    // Checked before the cast, so only 0 to 3 become a level.
    if (level < 0 || level > 3) return;
    graphics_setting::Choose(static_cast<GraphicsLevel>(level));
}

void GraphicsChoice::Refresh() {
    const RenderModule* render = RenderModule::Active();
    const GraphicsLevel chosen = render ? render->graphicsLevel() : graphics_setting::Read();
    // Button i stands for level i, so the list's order must match the enum's values.
    for (size_t i = 0; i < buttons.size(); ++i)
        if (Image* b = buttons[i].get())
            b->color = int(i) == int(chosen) ? chosenColor : otherColor;
    Text* t = readout.get();
    if (!t) return;
    std::string shown = "-";
    if (render) {
        // Shows the level in use, while the highlight follows the chosen one; under AUTO the
        // prefix tells them apart.
        shown = GraphicsLevelName(render->graphicsLevelInUse());
        if (chosen == GraphicsLevel::AUTO) shown = "Auto: " + shown;
    }
    if (t->text != shown) t->text = shown;
}
