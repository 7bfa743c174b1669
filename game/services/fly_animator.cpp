/*
 * Pushes the flying pose into the animator from both lifecycle hooks, through one shared helper.
 */
#include "game/services/fly_animator.h"

#include "engine/render/animator.h"

void FlyAnimator::Awake() {
    SetFlying();
}

void FlyAnimator::OnEnable() {
    SetFlying();
}

void FlyAnimator::SetFlying() {
    if (!anim) return;
    anim->SetBool("Fly", true);
    anim->SetFloat("Speed", lean);
    anim->SetFloat("H", lean);
}
