/*
 * Gathers the child text meshes once, then for each word switches on as many leading slots as it
 * has letters and spreads them around `referencePoint`. `texts` holds the active slots and is
 * rebuilt before letters are written, since the circle's spacing comes from its size.
 */
#include "game/games/word_circle/text_group.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/render/text_mesh.h"

void TextGroup::Init() {
    allTexts.clear();
    for (TextMesh* t : gameObject()->GetComponentsInChildren<TextMesh>())
        allTexts.emplace_back(t);
    LoadActiveList(letterCount);
    referencePoint = Vector3::zero();
}

void TextGroup::LoadActiveList(int count) {
    ClearActiveList();
    texts.clear();
    for (size_t k = 0; k < allTexts.size(); ++k) {
        TextMesh* slot = allTexts[k].get();
        if (!slot) continue;
        // A missing slot still uses up its index, so fewer than `count` slots may become active.
        const bool active = static_cast<int>(k) < count;
        if (active) texts.push_back(allTexts[k]);
        slot->gameObject()->SetActive(active);
    }
}

void TextGroup::ClearActiveList() {
    for (const Ref<TextMesh>& slot : texts)
        if (TextMesh* t = slot.get()) t->gameObject()->SetActive(false);
    texts.clear();
}

const std::vector<Ref<TextMesh>>& TextGroup::LoadWord(const std::string& word) {
    LoadActiveList(static_cast<int>(word.size()));
    for (size_t i = 0; i < texts.size() && i < word.size(); ++i)
        if (TextMesh* t = texts[i].get()) t->text = std::string(1, word[i]);
    FormatTexts();
    return texts;
}

void TextGroup::FormatTexts() {
    const size_t n = texts.size();
    if (n == 0) return;
    for (size_t i = 0; i < n; ++i) {
        TextMesh* slot = texts[i].get();
        if (!slot) continue;
        // Four letters are 90 degrees apart, so slot 0 sits at 22.5 degrees and slot 1 at 112.5.
        const float theta =
            (360.0f / static_cast<float>(n)) * 0.017453292f * (static_cast<float>(i) + 0.25f);
        slot->transform()->SetPosition(referencePoint +
                                       Vector3{std::cos(theta), std::sin(theta), 0} * radius);
    }
}
