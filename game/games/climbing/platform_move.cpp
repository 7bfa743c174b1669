/*
 * Carries a platform up or along -z at the same speed, as one shared flag decides.
 */
#include "game/games/climbing/platform_move.h"

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/text_mesh.h"
#include "game/core/game_manager.h"

void PlatformMove::ApplyTextToMesh() {
    // `ChangeText` only stores the word; the mesh gets it here.
    if (TextMesh* mesh = tmp.get()) mesh->text = displayText;
}

void PlatformMove::Update() {
    if (GameManager::isPaused) return;
    if (isGoingUp) {
        Rise();
        return;
    }
    transform()->SetPosition(transform()->position() +
                             Vector3{0, 0, -1} *
                                 (currentSpeed * Time::deltaTime * GameManager::speedFactor));
}
