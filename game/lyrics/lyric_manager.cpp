/*
 * Splits a text into lines on first use and answers lookups by index, with a fallback line instead
 * of an out-of-range read.
 */
#include "game/lyrics/lyric_manager.h"

void LyricManager::ConstructList() {
    const std::string& text = SourceText();
    wordList.clear();
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        // The end of the text closes the last line too, so an empty text still gives one empty
        // line.
        if (i == text.size() || text[i] == '\n') {
            wordList.emplace_back(text, start, i - start);
            start = i + 1;
        }
    }
    isConstructed = true;
}

const std::string& LyricManager::GetLyricAt(int indx) {
    bool isValid = false;
    return GetLyricAt(indx, isValid);
}

const std::string& LyricManager::GetLyricAt(int indx, bool& isValid) {
    if (!isConstructed) ConstructList();
    isValid = indx >= 0 && indx < int(wordList.size());
    return isValid ? wordList[size_t(indx)] : fallbackLine;
}

int LyricManager::lineCount() {
    if (!isConstructed) ConstructList();
    return int(wordList.size());
}
