#include "common/FailureReason.h"

#include <cerrno>

namespace brevalo {

namespace {

// The classes of the codes without a text of their own.
enum class FailureClass {
    Device,       // the disk, the medium or the device failed
    Interrupted,  // the call was broken off
    Busy,         // the system is short of something for a moment
    Resources,    // too many open files, too little memory
    Exists,       // something of that name is there already
    Link,         // a link that cannot be followed
    Unsupported,  // the file system or the file does not allow it
    Network,      // a network drive went away
    TooLarge,     // a file larger than the file system allows
    Other,
};

std::string_view ClassText(FailureClass c) {
    switch (c) {
        case FailureClass::Device:
            return "ディスクまたは装置の入出力エラーです";
        case FailureClass::Interrupted:
            return "処理が中断されました";
        case FailureClass::Busy:
            return "システムが一時的に応答できません";
        case FailureClass::Resources:
            return "システムの資源（メモリーや開けるファイルの数）が足りません";
        case FailureClass::Exists:
            return "同じ名前のものがすでにあります";
        case FailureClass::Link:
            return "リンクをたどれません（循環しているか、壊れています）";
        case FailureClass::Unsupported:
            return "このファイルやドライブではできない操作です";
        case FailureClass::Network:
            return "ネットワーク上のファイルに届きません";
        case FailureClass::TooLarge:
            return "ファイルがファイルシステムの許す大きさを超えます";
        case FailureClass::Other:
            break;
    }
    return "ファイルの操作に失敗しました";
}

FailureClass ClassOfErrno(int err) {
    switch (err) {
        case EIO:
        case ENXIO:
        case ENODEV:
#ifdef ENOMEDIUM
        case ENOMEDIUM:
#endif
#ifdef EMEDIUMTYPE
        case EMEDIUMTYPE:
#endif
#ifdef EREMOTEIO
        case EREMOTEIO:
#endif
#ifdef EUCLEAN
        case EUCLEAN:
#endif
#ifdef EBADMSG
        case EBADMSG:
#endif
            return FailureClass::Device;
        case EINTR:
#ifdef ECANCELED
        case ECANCELED:
#endif
            return FailureClass::Interrupted;
        case EAGAIN:
#if defined(EWOULDBLOCK) && EWOULDBLOCK != EAGAIN
        case EWOULDBLOCK:
#endif
        case EDEADLK:
        case ENOLCK:
            return FailureClass::Busy;
        case EMFILE:
        case ENFILE:
        case ENOMEM:
        case ENOBUFS:
            return FailureClass::Resources;
        case EEXIST:
        case ENOTEMPTY:
            return FailureClass::Exists;
        case ELOOP:
        case EMLINK:
            return FailureClass::Link;
        case EINVAL:
        case ENOSYS:
        case ENOTSUP:
#if defined(EOPNOTSUPP) && EOPNOTSUPP != ENOTSUP
        case EOPNOTSUPP:
#endif
        case EXDEV:
        case ESPIPE:
        case ENOTTY:
        case EBADF:
            return FailureClass::Unsupported;
#ifdef ESTALE
        case ESTALE:
#endif
        case ETIMEDOUT:
        case ENETDOWN:
        case ENETUNREACH:
        case ENETRESET:
        case ECONNABORTED:
        case ECONNRESET:
        case ENOTCONN:
        case EHOSTUNREACH:
#ifdef EHOSTDOWN
        case EHOSTDOWN:
#endif
            return FailureClass::Network;
        case EFBIG:
        case EOVERFLOW:
            return FailureClass::TooLarge;
        default:
            return FailureClass::Other;
    }
}

FailureClass ClassOfWindowsError(std::uint32_t code) {
    // The codes of winerror.h, by number: the core includes no platform header.
    switch (code) {
        case 21:    // ERROR_NOT_READY
        case 23:    // ERROR_CRC
        case 25:    // ERROR_SEEK
        case 27:    // ERROR_SECTOR_NOT_FOUND
        case 29:    // ERROR_WRITE_FAULT
        case 30:    // ERROR_READ_FAULT
        case 31:    // ERROR_GEN_FAILURE
        case 483:   // ERROR_DEVICE_HARDWARE_ERROR
        case 1006:  // ERROR_FILE_INVALID
        case 1117:  // ERROR_IO_DEVICE
        case 1167:  // ERROR_DEVICE_NOT_CONNECTED
        case 1392:  // ERROR_FILE_CORRUPT
        case 1393:  // ERROR_DISK_CORRUPT
            return FailureClass::Device;
        case 995:   // ERROR_OPERATION_ABORTED
        case 1223:  // ERROR_CANCELLED
            return FailureClass::Interrupted;
        case 170:   // ERROR_BUSY
        case 997:   // ERROR_IO_PENDING
        case 1460:  // ERROR_TIMEOUT
            return FailureClass::Busy;
        case 4:     // ERROR_TOO_MANY_OPEN_FILES
        case 8:     // ERROR_NOT_ENOUGH_MEMORY
        case 14:    // ERROR_OUTOFMEMORY
        case 1450:  // ERROR_NO_SYSTEM_RESOURCES
            return FailureClass::Resources;
        case 80:   // ERROR_FILE_EXISTS
        case 145:  // ERROR_DIR_NOT_EMPTY
        case 183:  // ERROR_ALREADY_EXISTS
            return FailureClass::Exists;
        case 1920:  // ERROR_CANT_ACCESS_FILE
        case 1921:  // ERROR_CANT_RESOLVE_FILENAME
        case 4390:  // ERROR_NOT_A_REPARSE_POINT
            return FailureClass::Link;
        case 1:     // ERROR_INVALID_FUNCTION
        case 6:     // ERROR_INVALID_HANDLE
        case 17:    // ERROR_NOT_SAME_DEVICE
        case 50:    // ERROR_NOT_SUPPORTED
        case 87:    // ERROR_INVALID_PARAMETER
        case 123:   // ERROR_INVALID_NAME
        case 1175:  // ERROR_UNABLE_TO_REMOVE_REPLACED
        case 1176:  // ERROR_UNABLE_TO_MOVE_REPLACEMENT
        case 1177:  // ERROR_UNABLE_TO_MOVE_REPLACEMENT_2
            return FailureClass::Unsupported;
        case 51:    // ERROR_REM_NOT_LIST
        case 53:    // ERROR_BAD_NETPATH
        case 59:    // ERROR_UNEXP_NET_ERR
        case 64:    // ERROR_NETNAME_DELETED
        case 67:    // ERROR_BAD_NET_NAME
        case 1231:  // ERROR_NETWORK_UNREACHABLE
            return FailureClass::Network;
        case 223:  // ERROR_FILE_TOO_LARGE
            return FailureClass::TooLarge;
        default:
            return FailureClass::Other;
    }
}

std::string WithCode(std::optional<FailureKind> kind, FailureClass c, std::string code) {
    if (kind) {
        return std::string(ReasonText(*kind));
    }
    return std::string(ClassText(c)) + "（" + code + "）";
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

std::string ReasonForErrno(int err) {
    return WithCode(KindOfErrno(err), ClassOfErrno(err), "エラー番号 " + std::to_string(err));
}

std::string ReasonForWindowsError(std::uint32_t code) {
    return WithCode(KindOfWindowsError(code), ClassOfWindowsError(code),
                    "エラーコード " + std::to_string(code));
}

}  // namespace brevalo
