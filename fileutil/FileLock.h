#pragma once
// A lock that a running copy of the program holds: of a lock file, or of a folder itself.
// The system lets go of it when the process ends, however it ends (a kill too), so a lock
// that can be taken belongs to no running process, whatever its number has become since. A
// lock file stands only while its lock is held (and after a kill on POSIX, until the next
// taking removes it).

#include <optional>
#include <string>

#include "common/Expected.h"
#include "common/IoError.h"

namespace brevalo {

class FileLock {
public:
    // The lock of path, the file made when missing: no value when another process (or
    // another taking in this one) holds it; an error when it could not be tried.
    static Expected<std::optional<FileLock>, IoError> TryTake(const std::string& path);
    // The lock of the folder dir, taken as TryTake takes a file's. On POSIX the folder itself
    // is locked and nothing is made in it; where the system cannot lock a folder (Windows, or
    // a file system that refuses, such as NFS), the lock file fallback stands in. Every copy
    // of the program on the folder's file system takes the same of the two.
    static Expected<std::optional<FileLock>, IoError> TryTakeFolder(const std::string& dir,
                                                                    const std::string& fallback);

    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    // Removes the lock file, if any, and lets go of the lock.
    ~FileLock();

    const std::string& path() const { return m_path; }

private:
    FileLock(std::string path, long long handle) : m_path(std::move(path)), m_handle(handle) {}
    void Release();

    std::string m_path;
    long long m_handle = -1;  // a descriptor on POSIX, a HANDLE on Windows
};

}  // namespace brevalo
