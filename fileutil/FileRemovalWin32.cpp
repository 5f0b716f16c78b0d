/*
 * Turns a UTF-8 path into UTF-16 and deletes the file it names through the Windows call.
 */
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include "common/FailureReason.h"
#include "fileutil/FileRemoval.h"
#include "fileutil/WideTextWin32.h"

namespace brevalo {

IoStatus RemoveFile(const std::string& path) {
    const std::wstring wide = WidenUtf8(path);
    // Empty text stands for an empty path and for invalid UTF-8 alike.
    if (wide.empty()) {
        return IoError{path, ReasonForWindowsError(ERROR_INVALID_NAME)};
    }
    if (!DeleteFileW(wide.c_str())) {
        const DWORD code = GetLastError();
        // A missing folder on the way also counts as removed.
        if (code != ERROR_FILE_NOT_FOUND && code != ERROR_PATH_NOT_FOUND) {
            return IoError{path, ReasonForWindowsError(code)};
        }
    }
    return IoStatus::Success();
}

}  // namespace brevalo
