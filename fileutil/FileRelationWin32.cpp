// The file tests on Windows, through the file calls of FileCallsWin32.h.

#include <optional>
#include <string>
#include <string_view>

#include "common/FailureReason.h"
#include "fileutil/FileCallsWin32.h"
#include "fileutil/FileRelation.h"
#include "fileutil/PathText.h"
#include "fileutil/WideTextWin32.h"

namespace brevalo {

namespace {

// Only these say that nothing is (or can be) there; any other failure leaves it open.
bool MeansNothingThere(DWORD code) {
    return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ||
           code == ERROR_NO_MORE_FILES || code == ERROR_INVALID_NAME ||
           code == ERROR_FILENAME_EXCED_RANGE;
}

Existence FromFailure(const std::string& path, DWORD code) {
    if (MeansNothingThere(code)) {
        return Existence::Absent();
    }
    return IoError{path, ReasonForWindowsError(code)};
}

// The attributes of path, or the answer when there are none to have.
struct Attributes {
    DWORD bits = INVALID_FILE_ATTRIBUTES;
    std::optional<Existence> failure;
};

Attributes AttributesOf(const std::string& path) {
    const std::wstring wide = WidenUtf8(path);
    if (wide.empty()) {
        return {INVALID_FILE_ATTRIBUTES, Existence::Absent()};
    }
    const DWORD bits = win32::Calls().getFileAttributes(wide.c_str());
    if (bits == INVALID_FILE_ATTRIBUTES) {
        return {bits, FromFailure(path, GetLastError())};
    }
    return {bits, std::nullopt};
}

}  // namespace

Existence FileExistsAt(const std::string& path) {
    const Attributes found = AttributesOf(path);
    if (found.failure) {
        return *found.failure;
    }
    return Existence::Of((found.bits & FILE_ATTRIBUTE_DIRECTORY) == 0);
}

Existence AnythingAt(const std::string& path) {
    const Attributes found = AttributesOf(path);
    if (found.failure) {
        return *found.failure;
    }
    return Existence::Present();
}

// Found as a listing of ordinary files finds it: FindFirstFileW on the name itself, which
// Windows matches without regard to letter case, as it opens files. A name with wildcards
// is not one file, and a match through the short 8.3 name is not this name.
Existence IsListedFile(const std::string& path) {
    const std::string_view name = FileNamePart(path);
    if (name.empty() || name.find_first_of("*?") != std::string_view::npos) {
        return Existence::Absent();
    }
    const std::wstring wide = WidenUtf8(path);
    const std::wstring wideName = WidenUtf8(name);
    if (wide.empty() || wideName.empty()) {
        return Existence::Absent();
    }
    WIN32_FIND_DATAW found{};
    HANDLE search = win32::Calls().findFirstFile(wide.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return FromFailure(path, GetLastError());
    }
    (void)win32::Calls().findClose(search);
    constexpr DWORD kNotListed =
        FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    if ((found.dwFileAttributes & kNotListed) != 0) {
        return Existence::Absent();
    }
    return Existence::Of(CompareStringOrdinal(found.cFileName, -1, wideName.c_str(),
                                              static_cast<int>(wideName.size()),
                                              TRUE) == CSTR_EQUAL);
}

Expected<FileIdentity, IoError> IdentityOf(const std::string& path) {
    const std::wstring wide = WidenUtf8(path);
    if (wide.empty()) {
        return MakeUnexpected(IoError{path, ReasonForWindowsError(ERROR_INVALID_NAME)});
    }
    // Opened for its attributes only, sharing everything, so no writer is held up.
    HANDLE file = win32::Calls().createFile(
        wide.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return MakeUnexpected(IoError{path, ReasonForWindowsError(GetLastError())});
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const BOOL got = win32::Calls().getFileInformation(file, &info);
    const DWORD code = GetLastError();
    (void)win32::Calls().closeHandle(file);
    if (!got) {
        return MakeUnexpected(IoError{path, ReasonForWindowsError(code)});
    }
    const auto wide64 = [](DWORD high, DWORD low) {
        return (static_cast<std::uint64_t>(high) << 32) | low;
    };
    FileIdentity identity;
    identity.device = info.dwVolumeSerialNumber;
    identity.file = wide64(info.nFileIndexHigh, info.nFileIndexLow);
    identity.size = wide64(info.nFileSizeHigh, info.nFileSizeLow);
    // 100-nanosecond ticks.
    identity.modifiedNs = static_cast<std::int64_t>(wide64(info.ftLastWriteTime.dwHighDateTime,
                                                           info.ftLastWriteTime.dwLowDateTime)) *
                          100;
    return identity;
}

}  // namespace brevalo
