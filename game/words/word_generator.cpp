#include "game/words/word_generator.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/input/input.h"
#include "game/core/game_manager.h"
#include "game/words/text_manager.h"

std::string WordGenerator::GenerateWord(int letterCount) {
    std::string word;
    for (int i = 0; i < letterCount; ++i)
        word += GetLetter();
    return word;
}

std::string WordGenerator::GetLetter() {
    if (alphabet.empty()) return {};
    return std::string(1, alphabet[size_t(Random::Range(0, int(alphabet.size())))]);
}

void RealWordGenerator::Start() {
    Initiate();
}

void RealWordGenerator::Initiate() {
    maxLength = int(wordsList.size());
    // Lists are shared assets: one built by a scene load (or an earlier scene) is kept.
    for (const Ref<TextManager>& list : wordsList)
        if (list && !list->constructed()) list->ConstructList();
}

TextManager* RealWordGenerator::List(int index) {
    if (index < 0 || index >= int(wordsList.size()) || !wordsList[size_t(index)]) {
        Log::Error("RealWordGenerator: no word list at index {}; author wordsList", index);
        return nullptr;
    }
    return wordsList[size_t(index)].get();
}

std::string RealWordGenerator::GenerateWord() {
    if (!gm || wordsList.empty()) {
        Log::Error("RealWordGenerator: needs gm and at least one word list");
        return {};
    }
    int i = gm->currentWordLength - 2;
    if (i > int(wordsList.size()) - 1) i = int(wordsList.size()) - 1;
    if (i < 0) i = 0;
    TextManager* list = List(i);
    return list ? list->GetRandomWord() : std::string();
}

std::string RealWordGenerator::GenerateWord(int letterCount) {
    if (letterCount > maxLength) {
        // The piece is 4 to maxLength - 1 letters (4 when that range is empty). With fewer
        // than three lists there is no 4-letter list: the piece then comes from the last list.
        int a = Random::Range(4, maxLength);
        if (maxLength < 3) a = maxLength + 1;
        if (a < 2) return {};  // no lists at all
        TextManager* list = List(a - 2);
        if (!list) return {};
        return list->GetRandomWord() + GenerateWord(letterCount - a);
    }
    if (letterCount >= 2) {
        TextManager* list = List(letterCount - 2);
        return list ? list->GetRandomWord() : std::string();
    }
    if (letterCount == 1) return GetLetter();
    return {};
}

std::string RealWordGenerator::GetRandomLetter() {
    return std::string(1, alphabet[size_t(Random::Range(0, int(alphabet.size())))]);
}

void RealWordGenerator::Update() {
    // Debug keys: A logs a word, bare; D lengthens the words without the usual cap.
    if (Input::GetKeyDown(KeyCode::A)) Log::Debug("{}", GenerateWord());
    if (Input::GetKeyDown(KeyCode::D) && gm) gm->currentWordLength += 1;
}
