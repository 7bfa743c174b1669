/*
 * Drives the page turner on a small hand-built list instead of the Home scene. Wheel steps and a
 * drag go in as queued input, a frame runs, and the current page, the two buttons and the pages'
 * active flags are compared. The checks build on one another, each starting from the page the last
 * one left.
 */
#include <gtest/gtest.h>

#include "content/home_games.h"
#include "content/look.h"
#include "engine/core/game_object.h"
#include "engine/input/input_module.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "tests/content/content_fixture.h"

using HomePagesTest = ContentTest;

// Three pages over the top half of the screen: the wheel and sideways drags over the list turn
// them, within their bounds; the wheel elsewhere does nothing.
TEST_F(HomePagesTest, WheelAndDragTurnPagesWithinBounds) {
    GameObject* root = look::UiRoot("List Root");
    // The anchors run from half height to the top, so the lower half of the screen lies outside
    // the list.
    GameObject* list = look::Node(root, "List", {0, 0.5f}, {1, 1});
    auto* pages = list->AddComponent<content::GamePages>();
    pages->area = list->GetComponent<RectTransform>();
    Button* back =
        look::MakeButton(root, "Back", "Back", {0, 0}, {150, 60}, {100, 50}, look::kNeutral, 28);
    Button* more =
        look::MakeButton(root, "More", "More", {1, 0}, {150, 60}, {-100, 50}, look::kNeutral, 28);
    pages->previousButton = back;
    pages->nextButton = more;
    for (int i = 0; i < 3; ++i)
        pages->pages.emplace_back(look::Node(list, "Page " + std::to_string(i), {0, 0}, {1, 1}));
    Frames(1);
    // The first point is in the upper half and the second in the lower, with the same x, so height
    // alone decides whether the wheel counts.
    const Vector2 over{375, 1000}, below{375, 300};
    // Moves the pointer before scrolling, since its place decides whether the list takes the
    // wheel. A step of -1 goes a page forward, +1 a page back.
    auto wheel = [&](Vector2 at, float steps) {
        input->QueuePointerMove(at);
        input->Queue(InputEvent::Scroll({0, steps}));
        Frames(1);
        return pages->current();
    };
    EXPECT_FALSE(back->interactable) << "no page before the first";
    EXPECT_TRUE(more->interactable);
    EXPECT_EQ(wheel(over, -1), 1);
    EXPECT_TRUE(back->interactable);
    EXPECT_EQ(wheel(over, -1), 2);
    EXPECT_EQ(wheel(over, -1), 2) << "the last page stays";
    EXPECT_FALSE(more->interactable) << "no page after the last";
    EXPECT_TRUE(back->interactable);
    EXPECT_EQ(wheel(below, 1), 2) << "the wheel away from the list";
    EXPECT_EQ(wheel(over, 1), 1);
    EXPECT_TRUE(pages->pages[1]->activeSelf());
    EXPECT_FALSE(pages->pages[2]->activeSelf());

    // A drag to the left brings the next page in.
    input->QueuePointerDown(over);
    Frames(1);
    // From page 1, a pull of 200 to the left, from x 375 to 175, with the release queued in the
    // same frame.
    input->QueuePointerMove({over.x - 200, over.y});
    input->QueuePointerUp({over.x - 200, over.y});
    Frames(1);
    EXPECT_EQ(pages->current(), 2);
}
