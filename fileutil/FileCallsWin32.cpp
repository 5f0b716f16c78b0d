// The system's file calls. Nothing else may live in this file: a test program that defines
// Calls() must not pull this object in for another symbol.

#include "fileutil/FileCallsWin32.h"

namespace brevalo::win32 {

const FileCalls& Calls() {
    static const FileCalls kSystem{::CreateFileW,
                                   ::GetFileAttributesW,
                                   ::GetFileType,
                                   ::GetFileSizeEx,
                                   ::GetFileInformationByHandle,
                                   ::GetFinalPathNameByHandleW,
                                   ::ReadFile,
                                   ::SetFilePointerEx,
                                   ::WriteFile,
                                   ::SetEndOfFile,
                                   ::FlushFileBuffers,
                                   ::CloseHandle,
                                   ::MoveFileExW,
                                   ::ReplaceFileW,
                                   ::DeleteFileW,
                                   ::FindFirstFileW,
                                   ::FindNextFileW,
                                   ::FindClose};
    return kSystem;
}

}  // namespace brevalo::win32
