#pragma once
// A lock file that a running copy of the program holds. The system lets go of it when the
// process ends, however it ends (a kill too), so a lock that can be taken belongs to no
// running process, whatever its number has become since. The file stands only while its
// lock is held (and after a kill on POSIX, until the next taking removes it).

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

    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    // Removes the file and lets go of the lock.
    ~FileLock();

    const std::string& path() const { return m_path; }

private:
    FileLock(std::string path, long long handle) : m_path(std::move(path)), m_handle(handle) {}
    void Release();

    std::string m_path;
    long long m_handle = -1;  // a descriptor on POSIX, a HANDLE on Windows
};

}  // namespace brevalo
