#pragma once
// The settings file: an INI file named after the executable, beside it.

#include <string>
#include <string_view>

#include "common/IoStatus.h"
#include "fileutil/ProgramDir.h"

namespace brevalo {

inline constexpr std::string_view kIniSection = "DEFAULT";

// IniPath, the settings file's path (ProgramDir + the executable's base name + ".ini"), is
// declared beside ProgramFolder in fileutil/ProgramDir.h, included above.

// The value of the key in the section, or empty text for a missing file, section or key
// or any failure. At most 1023 CP932 bytes of the value, cut on a character boundary.
std::string ReadIni(std::string_view section, std::string_view key);
std::string ReadIni(const ProgramFolder& folder, std::string_view section, std::string_view key);

// Stores the value under the key; false when the file could not be written.
bool WriteIni(std::string_view section, std::string_view key, std::string_view value);
bool WriteIni(const ProgramFolder& folder, std::string_view section, std::string_view key,
              std::string_view value);
// The same, with the reason of a failure for callers that report it.
IoStatus WriteIniChecked(const ProgramFolder& folder, std::string_view section,
                         std::string_view key, std::string_view value);

// A stored check state: 0, 1 or 2 for the texts "0", "1", "2" (as a number), otherwise -1.
int ParseCheckState(std::string_view value);

}  // namespace brevalo
