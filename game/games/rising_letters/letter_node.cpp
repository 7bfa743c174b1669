/*
 * Moves one pooled letter and keeps its look and collider in step with the glow flag. TurnOnGlow
 * switches the collider at once, while colour and depth follow in the next unpaused Update.
 * Activation and deactivation both reset glow, collider and depth, so a reused letter starts
 * plain.
 */
#include "game/games/rising_letters/letter_node.h"

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/render/text_mesh.h"
#include "game/core/game_manager.h"
#include "game/services/sfx_manager.h"

void LetterNode::Init() {
    // The base colour must be read only once: a letter reused after glowing still has the glow
    // colour when OnEnable calls this again.
    if (initialised_) return;
    initialised_ = true;
    if (!tm) tm = GetComponent<TextMesh>();
    if (tm) startClr = tm->color;
    box = GetComponent<BoxCollider>();
}

void LetterNode::Awake() {
    Init();
}

void LetterNode::OnEnable() {
    // A pooled clone may be switched on before it has woken.
    Init();
    speedVariety = Random::Range(-speedVariation, speedVariation);
    // OnDisable leaves the colour alone, so the glow of the previous use is removed here.
    if (tm) tm->color = startClr;
    isGlowing = false;
    SetCollider(false);
    SetDepth(startZ);
}

void LetterNode::OnDisable() {
    isGlowing = false;
    SetCollider(false);
    SetDepth(startZ);
}

float LetterNode::ScaledSpeed() const {
    if (isGlowing) return speed * GameManager::speedFactor;
    // With speed 1, an offset of -0.5 and a speed factor of 2, a plain letter rises at 1 unit per
    // second and a glowing one at 2.
    return (speed + speedVariety) * GameManager::speedFactor;
}

void LetterNode::TurnOnGlow() {
    isGlowing = true;
    SetCollider(true);
}

void LetterNode::ScorePoint() {
    GameManager::AddToScore(1);
}

void LetterNode::MoveNode() {
    transform()->Translate(Vector3::up() * (ScaledSpeed() * Time::deltaTime));
}

void LetterNode::CheckLimits() {
    Transform* t = transform();
    Vector3 p = t->position();
    if (p.y < yLimit) return;
    // Any overshoot past `yLimit` is dropped; x and depth are kept.
    p.y = startY;
    t->SetPosition(p);
}

void LetterNode::SetText(const std::string& text) {
    if (tm) tm->text = text;
}

std::string LetterNode::GetText() const {
    return tm ? tm->text : std::string();
}

void LetterNode::Update() {
    if (GameManager::isPaused) return;
    MoveNode();
    CheckLimits();
    if (!tm) return;
    // Depth changes only together with the colour, so `glowClr` has to differ from `startClr` for
    // the letter to come forward.
    if (isGlowing && tm->color != glowClr) {
        tm->color = glowClr;
        SetDepth(glowZ);
    } else if (!isGlowing && tm->color != startClr) {
        tm->color = startClr;
        SetDepth(startZ);
    }
}

void LetterNode::OnMouseDown() {
    // Only the glowing letter's collider is on; the check keeps a stray call harmless too.
    if (!isGlowing) return;
    if (SFXManager* sfx = SFXManager::Instance()) sfx->PlaySFX("Side");
    ScorePoint();
    gameObject()->SetActive(false);
}

void LetterNode::SetDepth(float z) {
    Transform* t = transform();
    Vector3 p = t->position();
    p.z = z;
    t->SetPosition(p);
}

void LetterNode::SetCollider(bool on) {
    if (box) box->SetEnabled(on);
}
