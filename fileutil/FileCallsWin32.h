#pragma once
// The Win32 file calls the Windows file layer makes (FileIoWin32.cpp, FileRelationWin32.cpp,
// FilePiecesWin32.cpp), reached through one table. FileCallsWin32.cpp, alone in its object,
// gives the system's calls; a test program that defines Calls() itself is linked with its own
// instead and can fail any call, as the POSIX fault sweep does in front of the C library.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace brevalo::win32 {

struct FileCalls {
    decltype(&::CreateFileW) createFile;
    decltype(&::GetFileAttributesW) getFileAttributes;
    decltype(&::GetFileType) getFileType;
    decltype(&::GetFileSizeEx) getFileSize;
    decltype(&::GetFileInformationByHandle) getFileInformation;
    decltype(&::GetFinalPathNameByHandleW) getFinalPathName;
    decltype(&::ReadFile) readFile;
    decltype(&::SetFilePointerEx) setFilePointer;
    decltype(&::WriteFile) writeFile;
    decltype(&::SetEndOfFile) setEndOfFile;
    decltype(&::FlushFileBuffers) flushFileBuffers;
    decltype(&::CloseHandle) closeHandle;
    decltype(&::MoveFileExW) moveFile;
    decltype(&::ReplaceFileW) replaceFile;
    decltype(&::DeleteFileW) deleteFile;
    decltype(&::FindFirstFileW) findFirstFile;
    decltype(&::FindNextFileW) findNextFile;
    decltype(&::FindClose) findClose;
};

// The calls in use.
const FileCalls& Calls();

}  // namespace brevalo::win32
