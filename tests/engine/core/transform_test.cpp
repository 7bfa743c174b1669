/*
 * Checks how a Transform turns local pose into world pose and back, and how parenting, turning,
 * moving and child lookup behave. Each test builds a small hierarchy from GameObject::Create and
 * reads results straight after each change, without running a frame.
 */
#include <gtest/gtest.h>

#include "tests/engine/core/recorder.h"

namespace {

// The tolerance is absolute and applies to each component separately.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

TEST_F(EngineTest, WorldPoseComposesThroughParents) {
    GameObject* p = GameObject::Create("P");
    GameObject* c = GameObject::Create("C");
    c->transform()->SetParent(p->transform());
    p->transform()->localPosition = {10, 0, 0};
    p->transform()->localRotation = Quaternion::Euler(0, 90, 0);
    p->transform()->localScale = {2, 2, 2};
    c->transform()->localPosition = {0, 0, 1};
    // The parent's scale makes the local offset (0, 0, 2), its turn about y makes that (2, 0, 0),
    // and its position brings it to x = 12.
    ExpectNear(c->transform()->position(), {12, 0, 0});
    ExpectNear(c->transform()->forward(), {1, 0, 0});

    c->transform()->SetPosition({10, 5, 0});
    // The world offset from the parent is (0, 5, 0); the turn about y leaves it alone and the
    // scale of 2 halves it.
    ExpectNear(c->transform()->localPosition, {0, 2.5f, 0});
    ExpectNear(c->transform()->InverseTransformPoint(c->transform()->position()), {0, 0, 0});
}

TEST_F(EngineTest, SetParentKeepsWorldPoseByDefault) {
    GameObject* p = GameObject::Create("P");
    p->transform()->localPosition = {1, 2, 3};
    p->transform()->localRotation = Quaternion::Euler(0, 45, 0);
    GameObject* c = GameObject::Create("C");
    c->transform()->localPosition = {5, 5, 5};
    c->transform()->SetParent(p->transform());
    ExpectNear(c->transform()->position(), {5, 5, 5});
    c->transform()->SetParent(nullptr, false);
    // Passing false keeps the local values instead of the world pose. Under the parent, the offset
    // (4, 3, 2) was turned back by 45 degrees, so local x, now world x, is about 1.41.
    EXPECT_NE(c->transform()->position().x, 5.0f);
}

TEST_F(EngineTest, RotateTranslateAndLookAt) {
    Transform* t = GameObject::Create("T")->transform();
    t->Rotate({0, 90, 0});
    t->Translate({0, 0, 2});  // along its own forward, now +x
    ExpectNear(t->position(), {2, 0, 0});
    t->Translate({0, 0, 2}, Space::WORLD);
    ExpectNear(t->position(), {2, 0, 2});
    // LookAt takes a point, not a direction: from (2, 0, 2) this one lies along +z.
    t->LookAt({2, 0, 10});
    ExpectNear(t->forward(), {0, 0, 1});
    EXPECT_NEAR(t->up().y, 1.0f, 1e-4f);
    t->Rotate(Vector3::up(), -90, Space::WORLD);
    ExpectNear(t->forward(), {-1, 0, 0});
}

TEST_F(EngineTest, ChildrenByIndexAndPath) {
    GameObject* root = GameObject::Create("Root");
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    a->transform()->SetParent(root->transform());
    b->transform()->SetParent(a->transform());
    EXPECT_EQ(root->transform()->GetChild(0), a->transform());
    EXPECT_EQ(root->transform()->GetChild(1), nullptr);
    EXPECT_EQ(root->transform()->Find("A/B"), b->transform());
    // Each part of a path matches direct children only, and B is a grandchild here.
    EXPECT_EQ(root->transform()->Find("B"), nullptr);
    b->transform()->SetParent(root->transform());
    EXPECT_EQ(b->transform()->GetSiblingIndex(), 1);
    root->transform()->SetParent(b->transform());  // a cycle: refused with a log line
    EXPECT_EQ(root->transform()->parent(), nullptr);
    // Exactly one error also means that the failed lookups above logged none.
    EXPECT_EQ(Log::ErrorCount(), 1);
}
