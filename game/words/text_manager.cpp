/*
 * Builds a word list from its text on demand and draws from it. ConstructList splits the text and
 * hands the pieces to UseList, which stores them and marks the list as built.
 */
#include "game/words/text_manager.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/core/run_digest.h"

const std::string& TextManager::SourceText() {
    // Static, because the caller receives a reference that must outlive this call.
    static const std::string empty;
    if (fileAsset.loaded) return fileAsset.text;
    if (!reportedMissing_) {
        Log::Error("TextManager: no text file set (\"{}\"); author the list's fileAsset",
                   fileAsset.name);
        reportedMissing_ = true;
    }
    return empty;
}

std::vector<std::string> TextManager::Split(const std::string& text) {
    std::vector<std::string> words;
    size_t start = 0;
    // Runs one step past the end to close the last piece: "a b" gives two entries, and an empty
    // text gives one empty entry.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == ' ' || text[i] == '\n') {
            words.emplace_back(text, start, i - start);
            start = i + 1;
        }
    }
    return words;
}

void TextManager::ConstructList() {
    UseList(Split(SourceText()));
}

void TextManager::UseList(std::vector<std::string> words) {
    wordList = std::move(words);
    isConstructed = true;
}

const std::vector<std::string>& TextManager::GetWordList() {
    if (!isConstructed) ConstructList();
    return wordList;
}

std::string TextManager::GetRandomWord() {
    // An empty list is built again even if marked as built, since UseList accepts one.
    if (!isConstructed || wordList.empty()) ConstructList();
    if (wordList.empty()) return {};
    const std::string& word = wordList[size_t(Random::Range(0, int(wordList.size())))];
    RunDigest::Add("word", word);
    return word;
}
