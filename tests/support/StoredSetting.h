#pragma once
// A key's value as the settings file holds it now, found by the rules Load reads every key
// with (the file's bytes, then FindIniValue): empty for a missing file, section or key, and
// for a file that cannot be read. Unlike Load it gives a check state's text as it stands.

#include <string>
#include <string_view>

#include "fileutil/FileIo.h"
#include "settings/mdl_INI.h"

namespace brevalo::test {

inline std::string StoredSetting(const ProgramFolder& folder, std::string_view key,
                                 std::string_view section = kIniSection) {
    if (!folder.found) {
        return {};
    }
    const auto bytes = ReadWholeFile(IniPath(folder), kMaxIniBytes);
    if (!bytes) {
        return {};
    }
    return FindIniValue(*bytes, section, key).value_or(std::string());
}

}  // namespace brevalo::test
