/*
 * Compares the sign's text with the platform's word each late update and rewrites it only when
 * they differ.
 */
#include "content/games/climbing/word_sign.h"

#include "engine/render/text_mesh.h"
#include "game/games/climbing/platform_move.h"

namespace content {

void WordSign::LateUpdate() {
    PlatformMove* move = platform.get();
    const TextMesh* sign = move ? move->tmp.get() : nullptr;
    if (sign && sign->text != move->displayText) move->ApplyTextToMesh();
}

}  // namespace content
