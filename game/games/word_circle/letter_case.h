#pragma once

#include <cctype>
#include <string>

/// The word games show and take letters in upper case (the word lists are lower case).
inline std::string ToUpper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}
