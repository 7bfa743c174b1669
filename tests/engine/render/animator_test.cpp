/*
 * Drives an Animator through its named parameters and checks the pose matrix that results after a
 * number of frames. Parameters only store values; an entry in poses with the same name turns a
 * value into movement, which advances as frames run. The last test follows that matrix on into the
 * render matrix of a child object, while the transforms themselves stay as they were.
 */
#include <gtest/gtest.h>

#include "engine/math/mathf.h"
#include "engine/render/animator.h"
#include "engine/render/mesh_renderer.h"
#include "tests/engine/core/recorder.h"

namespace {

class AnimatorTest : public EngineTest {
  protected:
    Animator* anim = GameObject::Create("Figure")->AddComponent<Animator>();
    // The origin sent through the pose matrix comes out as the matrix's translation alone, so a
    // zero result means no offset.
    Vector3 PoseOffset() const { return anim->pose().MultiplyPoint3x4(Vector3::zero()); }
};

TEST_F(AnimatorTest, ParametersKeepTheirValuesByName) {
    anim->SetBool("Fly", true);
    anim->SetFloat("Speed", 1.5f);
    anim->SetTrigger("Push");
    EXPECT_TRUE(anim->GetBool("Fly"));
    EXPECT_FLOAT_EQ(anim->GetFloat("Speed"), 1.5f);
    EXPECT_TRUE(anim->IsTriggerSet("Push"));
    EXPECT_FALSE(anim->GetBool("Missing"));
    EXPECT_EQ(anim->GetFloat("Missing"), 0);
    anim->SetBool("Fly", false);
    EXPECT_FALSE(anim->GetBool("Fly"));
    anim->ResetTrigger("Push");
    EXPECT_FALSE(anim->IsTriggerSet("Push"));
    // A trigger no pose plays stays set.
    anim->SetTrigger("Push");
    Frames(3);
    EXPECT_TRUE(anim->IsTriggerSet("Push"));
}

TEST_F(AnimatorTest, ATriggerPlaysItsPoseOnceAndIsUsedUp) {
    anim->poses = {{"Push", Animator::PoseType::BOB, 1.0f, 1, 0.5f}};
    Frames(2);
    EXPECT_EQ(PoseOffset(), Vector3::zero());
    anim->SetTrigger("Push");
    Frames(15);  // a quarter second: the top of the hop
    EXPECT_FALSE(anim->IsTriggerSet("Push"));
    EXPECT_NEAR(PoseOffset().y, 1, 0.05f);
    // 35 frames in all come to about 0.58 seconds, past the 0.5 given in the pose, so the hop is
    // over and the offset is exactly zero again.
    Frames(20);
    EXPECT_EQ(PoseOffset(), Vector3::zero());
}

TEST_F(AnimatorTest, BoolAndFloatPosesEaseInAndScale) {
    anim->poses = {{"Fly", Animator::PoseType::LEAN, 20},
                   {"Crouch", Animator::PoseType::SQUASH, 0.5f}};
    anim->SetBool("Fly", true);
    anim->SetFloat("Crouch", -1);
    Frames(1);
    Vector3 up = anim->pose().MultiplyVector(Vector3::up());
    // The sine of 20 degrees is about 0.34, so a finished lean would bring x to about -0.34 of the
    // length. The length is a factor because the stretch changes it at the same time.
    EXPECT_GT(up.x, -0.34f * up.magnitude()) << "eases in rather than jumping";
    // Enough further frames for both poses to come within 0.01 of their final values.
    Frames(60);
    up = anim->pose().MultiplyVector(Vector3::up()).normalized();
    // Leaning 20 degrees about the forward axis tips up towards -x.
    EXPECT_NEAR(up.x, -std::sin(20 * Mathf::Deg2Rad), 0.01f);
    // The amount 0.5 times the value -1 is a squash of -0.5, so the up vector grows from 1 to 1.5.
    EXPECT_NEAR(anim->pose().MultiplyVector(Vector3::up()).magnitude(), 1.5f, 0.01f)
        << "a float of -1 stretches instead of squashing";
}

TEST_F(AnimatorTest, RenderersBelowTheAnimatorDrawPosedAboutItsPivot) {
    GameObject* figure = anim->gameObject();
    figure->transform()->localPosition = {5, 0, 0};
    GameObject* arm = CreatePrimitive(PrimitiveType::CUBE, "Arm");
    arm->transform()->SetParent(figure->transform(), false);
    arm->transform()->localPosition = {0, 2, 0};
    auto* rend = arm->GetComponent<MeshRenderer>();
    EXPECT_EQ(rend->RenderMatrix().MultiplyPoint3x4(Vector3::zero()), Vector3(5, 2, 0));
    anim->poses = {{"Lean", Animator::PoseType::LEAN, 90}};
    anim->SetFloat("Lean", 1);
    Frames(120);
    Vector3 p = rend->RenderMatrix().MultiplyPoint3x4(Vector3::zero());
    // The arm rests at (0, 2, 0) from the figure. A quarter turn about the forward axis takes that
    // to (-2, 0, 0), and the figure's own (5, 0, 0) brings it to (3, 0, 0). Turning about the
    // arm's own centre would have left it at (5, 2, 0).
    EXPECT_NEAR(p.x, 3, 0.01f) << "turned about the figure, not the arm";
    EXPECT_NEAR(p.y, 0, 0.01f);
    // The pose enters the render matrix only, so code that reads the transform still sees the
    // unposed place.
    EXPECT_EQ(arm->transform()->position(), Vector3(5, 2, 0));
    // Switched off, the animator no longer poses anything.
    anim->SetEnabled(false);
    EXPECT_EQ(rend->RenderMatrix().MultiplyPoint3x4(Vector3::zero()), Vector3(5, 2, 0));
}

}  // namespace
