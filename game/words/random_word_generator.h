#pragma once

#include <string>
#include <vector>

#include "engine/core/object.h"

/// A data asset holding an authored list of words to draw from.
class RandomWordGenerator : public Object {
  public:
    std::vector<std::string> words;

    /// A uniformly drawn entry of `words`; the empty string when there are none.
    std::string GetRandomWord() const;
};
