#pragma once
// Ways to make the file system refuse the replacement of a file that holds old content.
// Tests may run as root, where a read-only directory does not stop a write, so a second way
// does not rely on permissions: a name so long that the temporary beside it cannot exist.

#include <filesystem>
#include <string>
#include <string_view>

#include "fileutil/TempFolder.h"

namespace brevalo::test {

enum class Refusal { ReadOnlyDirectory, NameTooLong };

inline const char* Describe(Refusal refusal) {
    return refusal == Refusal::ReadOnlyDirectory ? "read-only directory" : "name too long";
}

// The base of the file name to use with that refusal; the whole name is base + suffix.
inline std::string BaseNameFor(Refusal refusal, std::string_view suffix) {
    if (refusal == Refusal::ReadOnlyDirectory) {
        return "Brevalo";
    }
    // 250 bytes: a legal name, but "." + name + ".XXXXXX" exceeds the usual limit of 255.
    return std::string(250 - suffix.size(), 'n');
}

// Arranges the refusal after the old file was written. False when this system lets the
// write through anyway, so that case cannot be shown here.
inline bool ArrangeRefusal(const TempFolder& folder, Refusal refusal, const std::string& name) {
    if (refusal == Refusal::ReadOnlyDirectory) {
        std::filesystem::permissions(
            folder.Path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec,
            std::filesystem::perm_options::replace);
        return !CanCreateFileIn(folder.Path(), "probe");
    }
    return !CanCreateFileIn(folder.Path(), "." + name + ".XXXXXX");
}

}  // namespace brevalo::test
