#pragma once

#include <string>
#include <vector>

namespace content {

/// Short warm words for the platforms.
const std::vector<std::string>& LoveWords();

}  // namespace content
