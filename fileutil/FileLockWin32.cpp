#include <windows.h>

#include <cstdint>
#include <utility>

#include "common/FailureReason.h"
#include "fileutil/FileLock.h"
#include "fileutil/WideTextWin32.h"

namespace brevalo {

Expected<std::optional<FileLock>, IoError> FileLock::TryTake(const std::string& path) {
    const std::wstring wide = WidenUtf8(path);
    if (wide.empty()) {
        return MakeUnexpected(IoError{path, ReasonForWindowsError(ERROR_INVALID_NAME)});
    }
    // Opened without sharing: the open handle is the lock, closed by the system when the
    // process ends, a TerminateProcess too.
    HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        if (code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION) {
            return std::optional<FileLock>();
        }
        return MakeUnexpected(IoError{path, ReasonForWindowsError(code)});
    }
    return std::optional<FileLock>(
        FileLock(path, static_cast<long long>(reinterpret_cast<std::intptr_t>(file))));
}

Expected<std::optional<FileLock>, IoError> FileLock::TryTakeFolder(const std::string& /*dir*/,
                                                                   const std::string& fallback) {
    // A folder opened without sharing could not even be listed by anyone else.
    return TryTake(fallback);
}

void FileLock::Release() {
    if (m_handle != -1) {
        CloseHandle(reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(m_handle)));
        m_handle = -1;
        // Fails when another taker has it open by now, which leaves the file to that taker.
        const std::wstring wide = WidenUtf8(m_path);
        (void)DeleteFileW(wide.c_str());
    }
}

FileLock::FileLock(FileLock&& other) noexcept
    : m_path(std::move(other.m_path)), m_handle(std::exchange(other.m_handle, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        Release();
        m_path = std::move(other.m_path);
        m_handle = std::exchange(other.m_handle, -1);
    }
    return *this;
}

FileLock::~FileLock() {
    Release();
}

}  // namespace brevalo
