#pragma once
// Checks on UTF-8 text.

#include <string_view>

namespace brevalo {

// True when every byte belongs to a well-formed UTF-8 sequence (no overlong forms, no
// surrogates, nothing past U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

}  // namespace brevalo
