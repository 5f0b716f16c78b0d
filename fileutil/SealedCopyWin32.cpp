#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>

#include "common/FailureReason.h"
#include "fileutil/FileIo.h"
#include "fileutil/IoReasons.h"
#include "fileutil/SealedCopy.h"
#include "fileutil/WideTextWin32.h"

namespace brevalo {

IoStatus WriteSealedCopy(const std::string& from, const std::string& to, std::size_t maxBytes) {
    // The kept files are small (settings and templates): read whole, written in one go.
    auto bytes = ReadWholeFile(from, maxBytes);
    if (!bytes) {
        return bytes.error();
    }
    const std::wstring wide = WidenUtf8(to);
    if (wide.empty()) {
        return IoError{to, ReasonForWindowsError(ERROR_INVALID_NAME)};
    }
    // Not shared while it is written; a copy left from before is overwritten.
    HANDLE out = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (out == INVALID_HANDLE_VALUE) {
        return IoError{to, ReasonForWindowsError(GetLastError())};
    }
    DWORD failure = ERROR_SUCCESS;
    bool stalled = false;  // a write that moved nothing and gave no error
    const char* at = bytes->data();
    std::size_t left = bytes->size();
    while (left > 0 && failure == ERROR_SUCCESS) {
        const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(left, 1u << 20));
        DWORD put = 0;
        if (WriteFile(out, at, ask, &put, nullptr) == FALSE) {
            failure = GetLastError();
        } else if (put == 0) {
            stalled = true;
            break;
        }
        at += put;
        left -= put;
    }
    if (failure == ERROR_SUCCESS && !stalled && FlushFileBuffers(out) == FALSE) {
        failure = GetLastError();
    }
    if (CloseHandle(out) == FALSE && failure == ERROR_SUCCESS) {
        failure = GetLastError();
    }
    if (failure != ERROR_SUCCESS || stalled) {
        DeleteFileW(wide.c_str());
        return IoError{to, stalled ? NoProgressReason() : ReasonForWindowsError(failure)};
    }
    return IoStatus::Success();
}

}  // namespace brevalo
