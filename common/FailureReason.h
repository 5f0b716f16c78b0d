#pragma once
// Why a file operation failed, in the program's own Japanese words. Every errno value and
// Windows error code has one: the common ones a text of their own, the rest the text of
// their class with the code in brackets. The system's own text is never shown: it is in
// the system's language, often English.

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

// The reason for errno err or a Windows error code: the program's text for a common kind,
// else the text of the code's class followed by the code, e.g.
// 「ディスクまたは装置の入出力エラーです（エラー番号 5）」.
std::string ReasonForErrno(int err);
std::string ReasonForWindowsError(std::uint32_t code);

}  // namespace brevalo
