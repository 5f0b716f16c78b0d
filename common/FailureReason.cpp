#include "common/FailureReason.h"

#include <cerrno>

namespace brevalo {

namespace {

std::string WithFallback(std::optional<FailureKind> kind, std::string_view systemText,
                         std::string_view number) {
    if (kind) {
        return std::string(ReasonText(*kind));
    }
    if (!systemText.empty()) {
        return std::string(systemText);
    }
    return "不明なエラー（" + std::string(number) + "）";
}

}  // namespace

std::optional<FailureKind> KindOfErrno(int err) {
    switch (err) {
        case ENOENT:
            return FailureKind::NotFound;
        case ENOTDIR:
            return FailureKind::PathNotFound;
        case EACCES:
        case EPERM:
            return FailureKind::AccessDenied;
        case EROFS:
            return FailureKind::ReadOnly;
        case ENOSPC:
#ifdef EDQUOT
        case EDQUOT:
#endif
            return FailureKind::DiskFull;
        case EISDIR:
            return FailureKind::IsFolder;
        case ENAMETOOLONG:
            return FailureKind::NameTooLong;
        case EBUSY:
#ifdef ETXTBSY
        case ETXTBSY:
#endif
            return FailureKind::InUse;
        default:
            return std::nullopt;
    }
}

std::optional<FailureKind> KindOfWindowsError(std::uint32_t code) {
    // The codes of winerror.h, by number: the core includes no platform header.
    switch (code) {
        case 2:  // ERROR_FILE_NOT_FOUND
            return FailureKind::NotFound;
        case 3:    // ERROR_PATH_NOT_FOUND
        case 161:  // ERROR_BAD_PATHNAME
            return FailureKind::PathNotFound;
        case 5:  // ERROR_ACCESS_DENIED
            return FailureKind::AccessDenied;
        case 19:    // ERROR_WRITE_PROTECT
        case 6009:  // ERROR_FILE_READ_ONLY
            return FailureKind::ReadOnly;
        case 39:   // ERROR_HANDLE_DISK_FULL
        case 112:  // ERROR_DISK_FULL
            return FailureKind::DiskFull;
        case 267:  // ERROR_DIRECTORY, as the file calls report a folder in the way
            return FailureKind::IsFolder;
        case 206:  // ERROR_FILENAME_EXCED_RANGE
            return FailureKind::NameTooLong;
        case 32:    // ERROR_SHARING_VIOLATION
        case 33:    // ERROR_LOCK_VIOLATION
        case 1224:  // ERROR_USER_MAPPED_FILE
            return FailureKind::InUse;
        default:
            return std::nullopt;
    }
}

std::string_view ReasonText(FailureKind kind) {
    switch (kind) {
        case FailureKind::NotFound:
            return "ファイルが見つかりません";
        case FailureKind::PathNotFound:
            return "フォルダーが見つかりません";
        case FailureKind::AccessDenied:
            return "アクセスが拒否されました（権限がありません）";
        case FailureKind::ReadOnly:
            return "読み取り専用のため書き込めません";
        case FailureKind::DiskFull:
            return "ディスクの空き容量が足りません";
        case FailureKind::IsFolder:
            return "同じ名前のフォルダーがあります";
        case FailureKind::NameTooLong:
            return "ファイル名またはパスが長すぎます";
        case FailureKind::InUse:
            return "ほかのプログラムがファイルを使用中です";
    }
    return {};
}

std::string ReasonForErrno(int err, std::string_view systemText) {
    return WithFallback(KindOfErrno(err), systemText, "errno " + std::to_string(err));
}

std::string ReasonForWindowsError(std::uint32_t code, std::string_view systemText) {
    return WithFallback(KindOfWindowsError(code), systemText,
                        "Windows エラー " + std::to_string(code));
}

}  // namespace brevalo
