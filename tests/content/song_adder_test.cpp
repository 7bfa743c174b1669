#include <gtest/gtest.h>

#include "engine/render/screen.h"
#include "game/core/menu_controller.h"
#include "tests/content/content_fixture.h"

namespace {

class SongAdderTest : public ContentTest {};

// The desktop has no file picker: where the browser's "Add a song" button is, the Songs panel
// says how to add a song instead, on the screen and clear of the Back button.
TEST_F(SongAdderTest, DesktopSongsPanelSaysHowToAddASong) {
    ASSERT_TRUE(Load("Home"));
    Frames(1);
    GameObject::Find("Menu")->GetComponent<MenuController>()->ChangePanel(1);
    Frames(1);
    Transform* panel = GameObject::Find("Songs Panel")->transform();
    EXPECT_FALSE(panel->Find("Add Song Button")) << "a button that could open nothing";
    Transform* how = panel->Find("Add Song Note");
    ASSERT_TRUE(how);
    const std::string text = how->gameObject()->GetComponent<Text>()->text;
    EXPECT_NE(text.find("Drop a song on the window"), std::string::npos) << text;
    EXPECT_NE(text.find("songs/"), std::string::npos) << text;

    const Rect note = how->gameObject()->GetComponent<RectTransform>()->ScreenRect();
    const Rect back =
        panel->Find("Back Button")->gameObject()->GetComponent<RectTransform>()->ScreenRect();
    EXPECT_TRUE(note.xMin() >= back.xMax() || note.xMax() <= back.xMin()) << "beside Back";
    EXPECT_GE(note.xMin(), 0);
    EXPECT_LE(note.xMax(), float(Screen::width()));
}

}  // namespace
