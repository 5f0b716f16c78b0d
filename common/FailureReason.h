#pragma once
// Why a file operation failed, in the program's own Japanese words: the common reasons
// have a text of their own, mapped from errno and from Windows error codes; any other
// reason keeps the system's text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace brevalo {

enum class FailureKind {
    NotFound,      // no file of that name
    PathNotFound,  // a folder on the way is missing
    AccessDenied,  // no permission
    ReadOnly,      // a read-only file or medium
    DiskFull,
    IsFolder,  // a folder stands where the file should be
    NameTooLong,
    InUse,  // another program holds the file
};

std::optional<FailureKind> KindOfErrno(int err);
std::optional<FailureKind> KindOfWindowsError(std::uint32_t code);

// The Japanese text of a kind, without a closing "。" (it follows "理由: ").
std::string_view ReasonText(FailureKind kind);

// The reason for errno err or Windows error code: the program's text for a common kind,
// else the system's text, else the bare number.
std::string ReasonForErrno(int err, std::string_view systemText);
std::string ReasonForWindowsError(std::uint32_t code, std::string_view systemText);

}  // namespace brevalo
