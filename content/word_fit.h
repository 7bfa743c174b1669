#pragma once

#include <string>
#include <vector>

namespace content {

/// The longest word the games take from a word list, in letters: the word panels hold about
/// 14 capitals (600 canvas pixels at 64-pixel type), and a word of thousands of letters would
/// put as many objects in a rising letters scene.
inline constexpr size_t kLongestWord = 14;

/// `words` without those longer than `kLongestWord` letters (UTF-8 characters), in order. When
/// any go, one warning names the list `name`, the first refused entry and how many went, unless
/// `damaged` says that the file had its line already (no plain text).
std::vector<std::string> FitWords(std::vector<std::string> words, const std::string& name,
                                  bool damaged = false);

}  // namespace content
