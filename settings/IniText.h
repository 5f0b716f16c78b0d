#pragma once
// The INI reading and editing rules on the raw bytes of a file, without any file access,
// so each rule is tested on its own.

#include <optional>
#include <string>
#include <string_view>

namespace brevalo::ini {

// The raw value of key in section (CP932 bytes), as the Windows private-profile reader
// finds it: names without regard to letter case, blanks around the value and one pair of
// quotation marks removed. Nothing when the section or key is missing.
std::optional<std::string> FindValue(std::string_view fileBytes, std::string_view section,
                                     std::string_view key);

// The file's bytes with key set to value in section: the key's line replaced where it
// stands, a new key appended to the end of its section, a missing section appended to the
// file. Every other line keeps its bytes. Line breaks inside value become spaces.
std::string SetValue(std::string_view fileBytes, std::string_view section, std::string_view key,
                     std::string_view value);

}  // namespace brevalo::ini
