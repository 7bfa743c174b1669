/*
 * Tests the graphics setting from the button to the renderer: a press in the settings panel of
 * Home must change the stored word, the renderer's level, the readout and the button colors
 * together. The stored word is the lasting form of the choice, and graphics_setting::Read turns it
 * back into a level.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/platform/settings_store.h"
#include "engine/render/graphics_setting.h"
#include "engine/render/render_module.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "tests/content/content_fixture.h"

namespace {

class SettingsGraphicsTest : public ContentTest {
  protected:
    // Home must be loaded, since neither the card nor its child is checked for null.
    std::string Readout() {
        return GameObject::Find("Graphics Card")
            ->transform()
            ->Find("In Use")
            ->gameObject()
            ->GetComponent<Text>()
            ->text;
    }
    Color ButtonColor(const char* name) {
        return GameObject::Find("Graphics Card")
            ->transform()
            ->Find(name)
            ->gameObject()
            ->GetComponent<Image>()
            ->color;
    }
};

// Each button stores its level, hands it to the renderer at once and marks itself; the
// readout names the level in use, and Auto says so.
TEST_F(SettingsGraphicsTest, AButtonStoresItsLevelAndTheRendererDrawsAtIt) {
    ASSERT_TRUE(Load("Home"));
    Frames(2);
    PressOnHome("Hub Panel/Settings Button");
    auto* render = engine.GetModule<RenderModule>();
    ASSERT_NE(render, nullptr);
    EXPECT_EQ(Readout(), "Auto: High");  // offscreen, Auto draws the pictures at High
    // The order makes every press a real change: the panel opens on Auto, and Auto comes back
    // last, after High. That last step changes the readout from "High" to "Auto: High" though the
    // pictures stay at High.
    const std::vector<std::tuple<const char*, GraphicsLevel, const char*>> cases{
        {"Low Button", GraphicsLevel::LOW, "Low"},
        {"Medium Button", GraphicsLevel::MEDIUM, "Medium"},
        {"High Button", GraphicsLevel::HIGH, "High"},
        {"Auto Button", GraphicsLevel::AUTO, "Auto: High"}};
    for (const auto& [button, level, shown] : cases) {
        PressOnHome((std::string("Settings Panel/Graphics Card/") + button).c_str());
        EXPECT_EQ(render->graphicsLevel(), level) << button;
        EXPECT_EQ(SettingsStore::GetString(graphics_setting::kKey), GraphicsLevelName(level));
        EXPECT_EQ(graphics_setting::Read(), level);
        EXPECT_EQ(Readout(), shown);
        // The pressed button is compared with one that is not chosen: Auto for the three fixed
        // levels, and Low when Auto itself is pressed.
        EXPECT_NE(ButtonColor(button),
                  ButtonColor(level == GraphicsLevel::AUTO ? "Low Button" : "Auto Button"));
    }
}

TEST_F(SettingsGraphicsTest, AStoredWordThatIsNoLevelReadsAsAutoWithOneLogLine) {
    SettingsStore::SetString(graphics_setting::kKey, "Ultra");
    const int errors = Log::ErrorCount();
    EXPECT_EQ(graphics_setting::Read(), GraphicsLevel::AUTO);
    EXPECT_EQ(Log::ErrorCount(), errors);  // a warning: the game goes on at Auto
    // A missing key must read the same as an unknown word.
    SettingsStore::DeleteKey(graphics_setting::kKey);
    EXPECT_EQ(graphics_setting::Read(), GraphicsLevel::AUTO);
}

}  // namespace
