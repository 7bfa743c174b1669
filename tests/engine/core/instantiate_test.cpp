/*
 * Exercises copying of object trees, along with name lookup and reparenting. The Linked component
 * holds handles of several kinds, which the first test points both into and out of a template, so
 * that a copy shows which were redirected. The later tests use recorders to see which lifecycle
 * steps a copy, an activation or a change of parent sets off.
 */
#include <gtest/gtest.h>

#include "tests/engine/core/recorder.h"

namespace {

/// Holds one handle inside its own tree and one to an outside object.
class Linked : public Component {
  public:
    Ref<GameObject> inside;
    Ref<Transform> insideTransform;
    Ref<GameObject> outside;
    Ref<Linked> sibling;
    std::vector<Ref<GameObject>> list;
    int value = 0;
};

}  // namespace

TEST_F(EngineTest, InstantiateRemapsInternalReferencesAndKeepsExternalOnes) {
    GameObject* world = GameObject::Create("World");
    GameObject* tpl = GameObject::CreateTemplate("Tpl");
    GameObject* arm = GameObject::CreateTemplate("Arm");
    arm->transform()->SetParent(tpl->transform());
    auto* armLink = arm->AddComponent<Linked>();
    auto* link = tpl->AddComponent<Linked>();
    link->inside = arm;
    link->insideTransform = arm->transform();
    link->outside = world;
    link->sibling = armLink;
    // One entry of each kind: a child inside the tree, an object outside it and the root itself.
    // In the copy they should become copiedArm, world and copy.
    link->list = {arm, world, tpl};
    link->value = 7;

    GameObject* copy = Instantiate(tpl);
    auto* copied = copy->GetComponent<Linked>();
    GameObject* copiedArm = copy->transform()->GetChild(0)->gameObject();
    ASSERT_NE(copied, link);
    EXPECT_EQ(copied->value, 7);
    EXPECT_EQ(copied->inside.get(), copiedArm);
    EXPECT_EQ(copied->insideTransform.get(), copiedArm->transform());
    EXPECT_EQ(copied->outside.get(), world);
    EXPECT_EQ(copied->sibling.get(), copiedArm->GetComponent<Linked>());
    ASSERT_EQ(copied->list.size(), 3u);
    EXPECT_EQ(copied->list[0].get(), copiedArm);
    EXPECT_EQ(copied->list[1].get(), world);
    EXPECT_EQ(copied->list[2].get(), copy);
    // The original is untouched.
    EXPECT_EQ(link->inside.get(), arm);
    EXPECT_EQ(copy->name, "Tpl(Clone)");
    EXPECT_TRUE(copy->activeInHierarchy());
    EXPECT_FALSE(tpl->activeInHierarchy());
}

TEST_F(EngineTest, InstantiateComponentReturnsTheCopysComponentAndKeepsParentPose) {
    GameObject* tpl = GameObject::CreateTemplate("Tpl");
    GameObject* arm = GameObject::CreateTemplate("Arm");
    arm->transform()->SetParent(tpl->transform());
    arm->transform()->localPosition = {0, 1, 0};
    auto* armLink = arm->AddComponent<Linked>();
    armLink->value = 3;
    GameObject* holder = GameObject::Create("Holder");
    holder->transform()->localPosition = {10, 0, 0};

    // Copies the component's own object (not its template root) and places it.
    Linked* c = Instantiate(armLink, {5, 5, 5}, Quaternion::identity());
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c, armLink);
    EXPECT_EQ(c->value, 3);
    EXPECT_EQ(c->transform()->parent(), nullptr);
    // The given pose replaces the arm's own offset of {0, 1, 0}; adding the two would give {5, 6,
    // 5}.
    EXPECT_EQ(c->transform()->position(), (Vector3{5, 5, 5}));

    GameObject* under = Instantiate(tpl, holder->transform());
    EXPECT_EQ(under->transform()->parent(), holder->transform());
    // With no pose given, the template's local position of zero is kept, so the world position is
    // the holder's: 10 + 0 on x.
    EXPECT_EQ(under->transform()->position(), (Vector3{10, 0, 0}));
}

TEST_F(EngineTest, InactiveTemplateCopiesStayAsleepUntilActivated) {
    GameObject* tpl = GameObject::CreateTemplate("Tpl");
    tpl->SetActive(false);
    AddRecorder(tpl, "T");
    GameObject* copy = Instantiate(tpl);
    EXPECT_FALSE(copy->activeInHierarchy());
    EXPECT_TRUE(TakeCalls().empty());
    copy->SetActive(true);
    // The copy took over the inactive flag, so its Awake was held back and runs inside SetActive,
    // with no frame needed.
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"T.Awake", "T.OnEnable"}));
}

TEST_F(EngineTest, FindSkipsInactiveAndDestroyedObjects) {
    GameObject* a = GameObject::Create("Name");
    GameObject* b = GameObject::Create("Name");
    EXPECT_EQ(GameObject::Find("Name"), a);
    a->SetActive(false);
    EXPECT_EQ(GameObject::Find("Name"), b);
    Destroy(b);
    // Hidden from lookup as soon as Destroy is called, though b is only removed in the frame that
    // follows.
    EXPECT_EQ(GameObject::Find("Name"), nullptr);
    Frames(1);
    // What remains is a, since being inactive hides it without removing it.
    EXPECT_EQ(engine.objectCount(), 1u);
}

TEST_F(EngineTest, ReparentingUnderAnInactiveParentDisables) {
    GameObject* off = GameObject::Create("Off");
    off->SetActive(false);
    GameObject* o = GameObject::Create("O");
    AddRecorder(o, "O");
    TakeCalls();
    o->transform()->SetParent(off->transform());
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"O.OnDisable"}));
    o->transform()->SetParent(nullptr);
    // No second Awake: that step ran once when the recorder was added.
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"O.OnEnable"}));
}
