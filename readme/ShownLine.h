#pragma once
// A line of a file as a message quotes it, so that the user sees what differs.

#include <cstddef>
#include <string>
#include <string_view>

namespace brevalo {

// The text with what cannot be seen made visible: a space as ␣, a tab as →, an ideographic
// (full-width) space named, a carriage return named.
std::string Visible(std::string_view text);

// Where the line first differs from the reference: the byte offset of the first character
// that is not the same (the line's length when the line is the reference or begins with it).
std::size_t FirstDifference(std::string_view line, std::string_view reference);

// 「…」 around the visible text (SaveMessages quotes values as they are). A long line is cut, on a
// character boundary, but never before the few characters after the byte offset `keep`, so the
// difference stays in view.
std::string QuotedVisibly(std::string_view text, std::size_t keep = 0);

}  // namespace brevalo
