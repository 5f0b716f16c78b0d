#pragma once
// Reading the os-release file of a Linux system (a list of shell-style assignments).

#include <optional>
#include <string>
#include <string_view>

namespace brevalo {

// The value assigned to key in the text of an os-release file, with its quoting undone:
// "double" quotes (where \" \\ \$ \` stand for the character), 'single' quotes (literal),
// and backslash escapes outside quotes. Comment lines ("#") and blank lines are skipped, a
// line that is no valid assignment (no "=", an open quote, words after a blank) is ignored, and the
// last assignment of the key counts. Nothing when the key is not assigned.
std::optional<std::string> OsReleaseValue(std::string_view fileText, std::string_view key);

}  // namespace brevalo
