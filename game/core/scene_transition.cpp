/*
 * Finds the loading panel's fill image and text, and shows a load's progress as the image's fill
 * amount.
 */
#include "game/core/scene_transition.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

void SceneTransition::initiate() {
    initLoadObj();
    shadingAmnt = 0;
}

void SceneTransition::initLoadObj() {
    GameObject* panel = loadingPanel.get();
    if (!panel) return;
    // The children are found by position, so their order in the panel matters; a missing child
    // leaves its reference empty.
    Transform* fill = panel->transform()->GetChild(1);
    Transform* label = panel->transform()->GetChild(2);
    shading = fill ? fill->gameObject()->GetComponent<Image>() : nullptr;
    text = label ? label->gameObject()->GetComponent<Text>() : nullptr;
}

void SceneTransition::setShading(float amnt) {
    shadingAmnt = amnt;
    loadShading();
}

void SceneTransition::loadShading() {
    if (Image* image = shading.get()) image->fillAmount = shadingAmnt;
}
