/*
 * Turns taps on a capped card into fading, then into a freed card and a point. Colour, cap
 * visibility and the reset of the hit count go through ChangeState, which the enable, start,
 * disable and tap paths share. Tap reaches the manager through `handler`, both to return the
 * card's ID and to find the pool for the lyric pop-up. Turning the card off is a timed sequence
 * that ends by disabling the object, which clears its ID and state.
 */
#include "game/games/cards/card.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/math/mathf.h"
#include "engine/render/animator.h"
#include "engine/render/mesh_renderer.h"
#include "game/core/game_manager.h"
#include "game/games/cards/card_manager.h"
#include "game/games/cards/match_handler.h"
#include "game/lyrics/lyric_display.h"
#include "game/lyrics/lyric_node.h"
#include "game/services/object_pooler.h"

void Card::OnEnable() {
    hits = 0;
    if (Animator* a = anim.get()) a->SetBool("Grounded", true);
    ChangeState(State::Passive);
    // Comes after ChangeState, which overwrites the whole material colour, alpha included.
    SetAlpha(1);
}

void Card::Start() {
    ChangeState(State::Passive);
    if (transform()->childCount() > 0) charShadow = transform()->GetChild(0);
    hits = 0;
}

void Card::OnDisable() {
    hits = 0;
    matchID = -1;
    ChangeState(State::Passive);
}

void Card::ChangeState(State state) {
    currentState = state;
    MeshRenderer* r = rend.get();
    GameObject* c = cap.get();
    if (state == State::Passive) {
        hits = 0;
        if (r) r->material.color = passiveClr;
        if (c) c->SetActive(false);
        return;
    }
    if (r) {
        r->material.color = activeClr;
        r->material.color.a = 1;
    }
    if (c) c->SetActive(true);
}

// With `hitsNeeded` 4, the first hit gives ratio 0.25 and alpha 0.75. The finishing tap skips
// this, since ChangeState sets the passive colour instead.
void Card::RefreshMaterial() {
    // No taps are needed at all when `hitsNeeded` is 0 or less: the card counts as done.
    const float ratio =
        GameManager::hitsNeeded > 0
            ? Mathf::Clamp01(static_cast<float>(hits) / static_cast<float>(GameManager::hitsNeeded))
            : 1.0f;
    // A bare number on purpose: the card's trace is its ratio alone.
    Log::Debug("{}", ratio);
    SetAlpha(1 - ratio);
}

void Card::SetAlpha(float alpha) {
    if (MeshRenderer* r = rend.get()) r->material.color.a = alpha;
}

void Card::EarnPoint() {
    GameManager::AddToScore(1);
}

void Card::Jump() {
    if (Animator* a = anim.get()) a->SetTrigger("JumpUp");
}

void Card::Deactivate() {
    StartSequence(TurnOff());
}

// The wait leaves the card active for `shutOffTime` after "Grounded" goes off; disabling it then
// runs OnDisable.
Sequence Card::TurnOff() {
    if (Animator* a = anim.get()) a->SetBool("Grounded", false);
    co_await Seconds(shutOffTime);
    hits = 0;
    gameObject()->SetActive(false);
}

Sequence Card::Fall() {
    transform()->Translate(Vector3::down() * (fallSpeed * Time::deltaTime), Space::WORLD);
    co_await Seconds(0.1f);
}

void Card::Tap() {
    if (GameManager::isPaused || currentState == State::Passive) return;
    hits += 1;
    if (hits < GameManager::hitsNeeded) {
        RefreshMaterial();
    } else {
        // Going Passive first zeroes the hits and makes further taps return early, before the
        // manager may draw this card for a new cap.
        ChangeState(State::Passive);
        if (MatchHandler* h = handler.get(); h && h->manager)
            h->manager->AddCardToPassiveList(matchID);
        EarnPoint();
        onCapOff.Invoke();
    }
    SpawnLyric();
}

void Card::SpawnLyric() {
    MatchHandler* h = handler.get();
    CardManager* manager = h ? h->manager.get() : nullptr;
    ObjectPooler* pooler = manager ? manager->pooler.get() : nullptr;
    if (!pooler) {
        // Logged once per card, as every tap on a capped card comes through here.
        if (!reportedMissing_)
            Log::Error("Card: \"{}\" has no handler, manager or pooler for its lyric pop-ups",
                       name());
        reportedMissing_ = true;
        return;
    }
    GameObject* popUp = pooler->SpawnFromPool(lyricTag, transform()->position() + Vector3(0, 2, 0),
                                              Quaternion::identity());
    if (!popUp) return;
    LyricDisplay* display = popUp->GetComponent<LyricDisplay>();
    const LyricNode* node = h->GetComponent<LyricNode>();
    if (display) display->WriteText(node ? node->recentLyric : std::string());
}
