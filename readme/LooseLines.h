#pragma once
// How liberally a saved ReadMe's fixed lines are read: what other editors leave behind
// (spaces and tabs at the end of a line, the spacing inside a heading) does not stop a file
// from opening. Texts the user typed are never read this way; they stay as they stand.

#include <cstddef>
#include <optional>
#include <string_view>

namespace brevalo {

// The line without the spaces and tabs at its end.
std::string_view WithoutTrailingBlanks(std::string_view line);

// A line that holds nothing but spaces and tabs.
bool IsBlankLine(std::string_view line);

// The line is the fixed line, give or take the spaces and tabs at the end of either.
bool IsFixedLine(std::string_view line, std::string_view fixed);

// The line is the heading (【…】 or <<<…>>>) with any spacing of half-width spaces,
// ideographic (full-width) spaces and tabs, as long as the words between match.
bool IsHeadingLine(std::string_view line, std::string_view heading);

// The length of the line's part that is the 【…】 heading, spaced as above, when the line
// begins with it: the value of a header row follows right after.
std::optional<std::size_t> HeadingPrefix(std::string_view line, std::string_view heading);

}  // namespace brevalo
