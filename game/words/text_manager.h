#pragma once

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "game/words/text_asset.h"

/// A word list: a data asset built from an authored text file, split at spaces and line
/// feeds. The list lives as long as the asset, so every scene that references the asset sees
/// the same list; it is built on first use or by `ConstructList`.
class TextManager : public Object {
  public:
    TextManager() = default;
    TextManager(const TextManager&) = delete;
    TextManager& operator=(const TextManager&) = delete;
    ~TextManager() override = default;

    /// Must be set; without it the list is one empty entry (and one log line).
    TextAsset fileAsset;

    /// Splits the whole text at every space and every line feed, in file order. Pieces are
    /// kept as they are: two separators in a row, or one at either end, give an empty entry,
    /// and a carriage return stays on the word before its line feed. Rebuilds on every call.
    virtual void ConstructList();
    /// The pieces of `text` exactly as `ConstructList` splits them.
    static std::vector<std::string> Split(const std::string& text);
    /// Takes a list split from `fileAsset`'s text elsewhere (by a scene load), as if built.
    void UseList(std::vector<std::string> words);
    /// Builds the list first if it has not been built.
    const std::vector<std::string>& GetWordList();
    /// A uniformly drawn entry; builds the list first when it holds no entry.
    std::string GetRandomWord();

    bool constructed() const { return isConstructed; }

  protected:
    /// The text of `fileAsset`, or nothing (logged once per asset) when it is not set.
    const std::string& SourceText();

    std::vector<std::string> wordList;
    bool isConstructed = false;

  private:
    bool reportedMissing_ = false;
};
