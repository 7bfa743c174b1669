/*
 * Checks that raising an event calls its registered listeners, the newest first, and that swipe
 * and data events also store what they were raised with. Listen builds a listener that adds its
 * name to calls, so the order in that shared list is the order of the calls, and tests clear it
 * where they compare a fresh raise. The last two tests cover range mapping and values that can be
 * reset.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/services/extension_methods.h"
#include "game/services/game_event.h"
#include "game/services/game_event_listener.h"
#include "game/services/shared_values.h"
#include "tests/game/core/game_fixture.h"

class EventChannelTest : public GameTest {
  protected:
    /// A listener on `channel` whose response notes `name`.
    GameEventListener* Listen(GameEvent& channel, const std::string& name) {
        GameObject* o = GameObject::Create(name);
        // Inactive until the channel is set: a listener registers when it becomes enabled, and
        // without a channel it would not register.
        o->SetActive(false);
        auto* l = o->AddComponent<GameEventListener>();
        l->Event = &channel;
        l->Response.AddListener([this, name] { calls.push_back(name); });
        o->SetActive(true);
        return l;
    }
    GameEvent channel;
    std::vector<std::string> calls;
};

TEST_F(EventChannelTest, LastRegisteredIsCalledFirstWhileEnabled) {
    Listen(channel, "A");
    GameEventListener* b = Listen(channel, "B");
    Listen(channel, "C");
    channel.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"C", "B", "A"}));
    calls.clear();
    b->SetEnabled(false);
    channel.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"C", "A"}));
    calls.clear();
    b->gameObject()->SetActive(false);
    b->SetEnabled(true);
    channel.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"C", "A"})) << "enabled but inactive";
    GameEvent empty;
    empty.Raise();  // no listeners: nothing happens
}

TEST_F(EventChannelTest, ListenersMayUnregisterThemselvesDuringARaise) {
    Listen(channel, "A");
    Listen(channel, "B");
    GameEventListener* c = Listen(channel, "C");
    // C unregisters itself and the most recent other listener, B.
    c->Response.AddListener([&] {
        channel.UnregisterListener(c);
        channel.listeners.pop_back();
    });
    channel.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"C", "A"})) << "earlier listeners still called";
    calls.clear();
    channel.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"A"}));
}

// Each registration is an entry of its own, and UnregisterListener removes one entry per call:
// two, then one, then none.
TEST_F(EventChannelTest, TwiceRegisteredIsCalledTwiceAndLeavesTwice) {
    GameEventListener* a = Listen(channel, "A");
    channel.RegisterListener(a);
    channel.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "A"}));
    channel.UnregisterListener(a);
    EXPECT_EQ(channel.listeners.size(), 1u);
    channel.UnregisterListener(a);
    EXPECT_TRUE(channel.listeners.empty());
    channel.UnregisterListener(a);  // not there: nothing

    // Without a channel a listener neither registers nor unregisters.
    GameObject* o = GameObject::Create("Loose");
    auto* loose = o->AddComponent<GameEventListener>();
    loose->SetEnabled(false);
    loose->SetEnabled(true);
    EXPECT_TRUE(channel.listeners.empty());
}

TEST_F(EventChannelTest, SwipesRaiseOnlyWhileTheGameRuns) {
    SwipeEvent swipes;
    Listen(swipes, "A");
    Listen(swipes, "B");
    // A raise while paused is dropped, not kept for later: swipe stays NONE, and after the pause
    // calls holds just the names from the second raise.
    GameManager::isPaused = true;
    swipes.Raise(Swipe::LEFT);
    EXPECT_EQ(swipes.swipe, Swipe::NONE);
    EXPECT_TRUE(calls.empty());
    GameManager::isPaused = false;
    swipes.Raise(Swipe::LEFT);
    EXPECT_EQ(swipes.swipe, Swipe::LEFT);
    EXPECT_EQ(calls, (std::vector<std::string>{"B", "A"}));
    // These pin the numbers behind the names, so reordering the enum fails here.
    EXPECT_EQ(static_cast<int>(Swipe::UP), 0);
    EXPECT_EQ(static_cast<int>(Swipe::RIGHT), 3);
    EXPECT_EQ(static_cast<int>(Swipe::NONE), 4);

    DataEvent data;
    Listen(data, "D");
    data.Raise("hello");
    EXPECT_EQ(data.dataField, "hello");
    EXPECT_EQ(calls.back(), "D");
}

// The value is first held within the source range, so 15 in 0 to 10 counts as 10. The rest is
// proportion: 2.5 is a quarter of 10, which gives 100 + 0.25 * 100 = 125. The target range may
// also run downwards, as from 1 to 0.
TEST(SharedValues, MapClampsThenScales) {
    struct Case {
        float value, fromMin, fromMax, toMin, toMax, expected;
    } const cases[] = {{15, 0, 10, 0, 1, 1},         {-3, 0, 10, 0, 1, 0},
                       {2.5f, 0, 10, 100, 200, 125}, {5, 0, 10, 1, 0, 0.5f},
                       {375, 0, 750, 0, 1, 0.5f},    {10, 0, 10, -1, 1, 1}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(ExtensionMethods::Map(c.value, c.fromMin, c.fromMax, c.toMin, c.toMax),
                        c.expected)
            << c.value;
}

TEST(SharedValues, RuntimeValueStartsAtTheInitialOne) {
    FloatData f(0.25f);
    EXPECT_FLOAT_EQ(f.RuntimeValue, 0.25f);
    f.RuntimeValue = 3;
    f.ResetValue();
    EXPECT_FLOAT_EQ(f.RuntimeValue, 0.25f);
    IntVariable i(7);
    i.RuntimeValue = -1;
    i.ResetValue();
    EXPECT_EQ(i.RuntimeValue, 7);
}
