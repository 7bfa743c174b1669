/*
 * Puts a generated word on a ring, one character per mesh, when Space goes down.
 */
#include "game/games/word_circle/word_circle.h"

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/text_mesh.h"
#include "game/games/word_circle/text_group.h"
#include "game/words/word_generator.h"

void WordCircle::LoadNewWord() {
    TextGroup* ring = grouping.get();
    RealWordGenerator* words = generator.get();
    if (!ring || !words) {
        Log::Error("WordCircle: \"{}\" needs its ring and word generator set", name());
        return;
    }
    const std::string word = words->GenerateWord();
    // The slots are activated before the list is read, so that the copy below belongs to this
    // word; the loop then stops at the shorter of the two.
    ring->LoadActiveList(static_cast<int>(word.size()));
    letters = ring->GetTextList();
    for (size_t i = 0; i < letters.size() && i < word.size(); ++i)
        if (TextMesh* t = letters[i].get()) t->text = std::string(1, word[i]);
    ring->FormatTexts();
}

void WordCircle::Update() {
    if (Input::GetKeyDown(KeyCode::SPACE)) LoadNewWord();
}
