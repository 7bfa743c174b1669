#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

class GameManager;
class TextManager;

/// Makes made-up words from a small alphabet of common letters.
class WordGenerator : public Component {
  public:
    /// `letterCount` letters of `GetLetter`, in order; empty for 0 or less.
    virtual std::string GenerateWord(int letterCount);
    /// One letter drawn uniformly from `alphabet`.
    virtual std::string GetLetter();

  protected:
    std::string alphabet = "AEIORSU";
};

/// Draws real words from authored word lists, one list per length: `wordsList[k]` holds the
/// words of k + 2 letters. The scene's `GameManager` word length chooses the list.
class RealWordGenerator : public WordGenerator {
  public:
    std::vector<Ref<TextManager>> wordsList;
    /// The number of lists, set by `Initiate`.
    int maxLength = 0;
    Ref<GameManager> gm;

    /// Lower case, drawn by `GetRandomLetter`; distinct from the inherited upper-case
    /// `alphabet` that `GetLetter` uses.
    static inline const std::string alphabet = "abcdefghijklmnopqrstuvwxyz";

    /// Sets `maxLength` and builds every list not built yet, in order.
    void Initiate();
    /// A word of `gm.currentWordLength` letters; lengths past the last list draw from the
    /// last, lengths below 2 from the first.
    std::string GenerateWord();
    /// A word of `letterCount` letters. Longer than `maxLength`: a word of 4 to `maxLength` - 1
    /// letters followed by the rest, composed the same way; 1: one letter of "AEIORSU"; 0 or
    /// less: empty.
    std::string GenerateWord(int letterCount) override;
    /// One lower-case letter of the 26.
    std::string GetRandomLetter();

    void Start() override;
    /// Development keys: A logs a word, D lengthens the words (with no cap).
    void Update() override;

  private:
    TextManager* List(int index);
};
