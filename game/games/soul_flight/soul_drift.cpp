#include "game/games/soul_flight/soul_drift.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "game/core/game_manager.h"

namespace {

bool IsFigure(const Collider* c) {
    return c && c->CompareTag("Player");
}

}  // namespace

void SoulDrift::Update() {
    // Switched off here rather than inside the contact callback, so that both sides of the
    // contact hear of it first.
    if (spent_) {
        gameObject()->SetActive(false);
        return;
    }
    Transform* t = transform();
    Vector3 p = t->position();
    p.z -= speed * GameManager::speedFactor * Time::deltaTime;
    t->SetPosition(p);
    if (spin != 0) t->Rotate({0, spin * Time::deltaTime, 0});
    if (p.z < endZ) gameObject()->SetActive(false);
}

void SoulDrift::FixedUpdate() {
    // A frame may hold further steps (below 50 frames a second): a spent piece leaves before
    // the next one, as it does at 60, so that the other figure cannot touch it too.
    if (spent_) gameObject()->SetActive(false);
}

void SoulDrift::Touched() {
    if (spent_) return;
    spent_ = true;
    onTouch.Invoke();
}

void SoulDrift::OnTriggerEnter(Collider* other) {
    if (IsFigure(other)) Touched();
}

void SoulDrift::OnCollisionEnter(const Collision& collision) {
    // An obstacle that hit a figure is spent too: one block costs one life at most.
    if (IsFigure(collision.collider)) Touched();
}
