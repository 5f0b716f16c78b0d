#pragma once
// UTF-8 paths and texts to and from the UTF-16 of the Windows W calls.

#include <string>
#include <string_view>

namespace brevalo {

// Empty for empty text and for text that is no valid UTF-8.
std::wstring WidenUtf8(std::string_view utf8);

// length characters of wide (the whole string up to NUL when length is -1) as UTF-8.
std::string NarrowToUtf8(const wchar_t* wide, int length);

}  // namespace brevalo
