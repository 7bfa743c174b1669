/*
 * Swaps a pooled cube between two looks: a bullet or home contact shatters it and starts a
 * sequence that waits, restores the whole look and disables the object. Enabling it again clears
 * the shattered flag for the next use.
 */
#include "game/games/cube_shooter/cuber.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "game/core/game_manager.h"
#include "game/games/cube_shooter/cuber_piece.h"
#include "game/music/music_timing.h"
#include "game/services/sfx_manager.h"

void Cuber::OnEnable() {
    ToggleCuber(true);
    isShattered = false;
}

void Cuber::ToggleCuber(bool isWhole) {
    // Hide first, so the two looks are never shown (or solid) together.
    if (GameObject* shown = isWhole ? shatteredCuber.get() : wholeCuber.get())
        shown->SetActive(false);
    if (GameObject* look = isWhole ? wholeCuber.get() : shatteredCuber.get()) look->SetActive(true);
}

void Cuber::Shatter(Vector3 point) {
    ToggleCuber(false);
    isShattered = true;
    // The pieces must be shown before they are pushed: their OnEnable makes them kinematic, which
    // would undo an earlier push.
    for (const Ref<CuberPiece>& piece : pieces)
        if (CuberPiece* p = piece.get()) p->AddForce(1.0f, point);
    const MusicTiming* clock = MusicTiming::Main.get();
    // Without a clock the wait is 0 seconds.
    const float d = clock ? clock->TimeTillNextNote(2, 1) : 0.0f;
    StartSequence(DelayedDisable(d));
}

Sequence Cuber::DelayedDisable(float disableTime) {
    co_await Seconds(disableTime);
    // Hiding the pieces runs their OnDisable, which puts them back for the next use.
    ToggleCuber(true);
    gameObject()->SetActive(false);
}

void Cuber::OnCollisionEnter(const Collision& collision) {
    // Shatter sets the flag at once, so a second bullet contact can't score again.
    if (isShattered || !collision.collider) return;
    GameObject* other = collision.collider->gameObject();
    if (other->tag == kBulletTag) {
        if (SFXManager* sfx = SFXManager::Instance()) sfx->PlaySFX("Action");
        Shatter(collision.GetContact(0).point);
        GameManager::AddToScoreSingle();
        other->SetActive(false);
        onBulletHit.Invoke();
    }
    if (other->tag == kHomeTag) {
        Shatter(collision.GetContact(0).point);
        GameManager::currentLives = 0;
        other->SetActive(false);
    }
}
