/*
 * Raises events on lists whose listeners are component methods and a lambda, and checks what
 * arrived where. Target logs its calls per object, so a call that lands on the wrong component is
 * seen. The copy test relies on instantiation redirecting a listener from the template's component
 * to its twin in the copy.
 */
#include "engine/core/event_list.h"

#include <gtest/gtest.h>

#include "tests/engine/core/recorder.h"

namespace {

class Target : public Component {
  public:
    std::vector<int> got;
    void Take(int v) { got.push_back(v); }
    void Ping() { got.push_back(-1); }
};

/// A button-like component whose list calls into its own object's other component.
class Clicker : public Component {
  public:
    EventList<> onClick;
};

}  // namespace

TEST_F(EngineTest, EventListCallsInOrderWithBoundValuesAndSkipsDestroyedTargets) {
    auto* a = GameObject::Create("A")->AddComponent<Target>();
    auto* b = GameObject::Create("B")->AddComponent<Target>();
    EventList<int> list;
    list.AddListener(a, &Target::Take);
    list.AddListener(b, &Target::Take, 3);  // authored argument wins over the raised one
    int freeCalls = 0;
    list.AddListener([&](int) { ++freeCalls; });
    list.Invoke(9);
    EXPECT_EQ(a->got, (std::vector<int>{9}));
    EXPECT_EQ(b->got, (std::vector<int>{3}));
    Destroy(b->gameObject());
    // Destruction is carried out at a frame's end, so a frame has to run before the list meets a
    // target that is truly gone.
    Frames(1);
    list.Invoke(4);  // b is gone: skipped, not called
    EXPECT_EQ(a->got, (std::vector<int>{9, 4}));
    EXPECT_EQ(freeCalls, 2);
}

TEST_F(EngineTest, CopiedEventListsCallTheCopy) {
    GameObject* tpl = GameObject::CreateTemplate("Button");
    auto* target = tpl->AddComponent<Target>();
    tpl->AddComponent<Clicker>()->onClick.AddListener(target, &Target::Ping);
    GameObject* copy = Instantiate(tpl);
    copy->GetComponent<Clicker>()->onClick.Invoke();
    EXPECT_EQ(copy->GetComponent<Target>()->got, (std::vector<int>{-1}));
    EXPECT_TRUE(target->got.empty());
}
