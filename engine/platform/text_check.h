#pragma once

#include <string>
#include <string_view>

/// What makes `text` no plain text: empty when it is UTF-8 without control characters (tab,
/// line feed and carriage return allowed); else the first bad byte's offset and value and the
/// count of bad bytes, for a log line ("byte 17 is 0x00; 203 bad bytes").
std::string TextFault(std::string_view text);
