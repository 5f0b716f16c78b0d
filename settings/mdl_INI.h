#pragma once
// The settings file: an INI file named after the executable, beside it.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "common/CheckState.h"
#include "common/Expected.h"
#include "common/IoStatus.h"
#include "fileutil/ProgramDir.h"

namespace brevalo {

inline constexpr std::string_view kIniSection = "DEFAULT";

// IniPath, the settings file's path (ProgramDir + the executable's base name + ".ini"), is
// declared beside ProgramFolder in fileutil/ProgramDir.h, included above.

// The settings file holds eleven short lines; this leaves room for anything a user adds,
// and a bigger file (or a device in its place) is refused rather than read without end.
inline constexpr std::size_t kMaxIniBytes = 1024u * 1024;

// The value of the key in the section of a settings file's bytes, as the Windows reader
// gives it: at most 1023 CP932 bytes of the value, cut on a character boundary, ending at a
// zero byte; nothing when the section or key is missing.
std::optional<std::string> FindIniValue(std::string_view fileBytes, std::string_view section,
                                        std::string_view key);

// The settings file's bytes to update: empty when there is no file; a failure when a file
// is there that cannot be read, or when the program's folder is unknown.
Expected<std::string, IoError> ReadIniBytesForUpdate(const ProgramFolder& folder);

// A stored check state: the state the number 0, 1 or 2 names, otherwise nothing.
std::optional<CheckState> ParseCheckState(std::string_view value);

}  // namespace brevalo
