#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "common/FailureReason.h"
#include "fileutil/FileLock.h"
#include "fileutil/RetryingPosix.h"

namespace brevalo {

Expected<std::optional<FileLock>, IoError> FileLock::TryTake(const std::string& path) {
    // flock, not fcntl's locks: those belong to the process, so any close of the file in it
    // would let go, and a second taking in the same process would always succeed.
    for (int attempt = 0; attempt < 20; ++attempt) {
        const int fd =
            Retrying([&] { return open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644); });
        if (fd < 0) {
            return MakeUnexpected(IoError{path, ReasonForErrno(errno)});
        }
        if (Retrying([&] { return flock(fd, LOCK_EX | LOCK_NB); }) != 0) {
            const int err = errno;
            close(fd);
            if (err == EWOULDBLOCK) {
                return std::optional<FileLock>();
            }
            return MakeUnexpected(IoError{path, ReasonForErrno(err)});
        }
        // The holder before removes the file before letting go: a lock taken on a file no
        // longer under that name is no lock of the name, and the name is tried afresh.
        struct stat held {};
        struct stat named {};
        if (fstat(fd, &held) == 0 && stat(path.c_str(), &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
            return std::optional<FileLock>(FileLock(path, fd));
        }
        close(fd);
    }
    return MakeUnexpected(IoError{path, ReasonForErrno(EBUSY)});
}

Expected<std::optional<FileLock>, IoError> FileLock::TryTakeFolder(const std::string& dir,
                                                                   const std::string& fallback) {
    // No file is made or removed: a store's lock then adds nothing for the folder's flush.
    const std::string path = dir.empty() ? std::string(".") : dir;
    const int fd = Retrying([&] { return open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (fd >= 0) {
        if (Retrying([&] { return flock(fd, LOCK_EX | LOCK_NB); }) == 0) {
            return std::optional<FileLock>(FileLock(std::string(), fd));
        }
        const int err = errno;
        close(fd);
        if (err == EWOULDBLOCK) {
            return std::optional<FileLock>();
        }
    }
    // NFS makes flock a record lock, which needs a file open for writing.
    return TryTake(fallback);
}

void FileLock::Release() {
    if (m_handle >= 0) {
        if (!m_path.empty()) {
            (void)unlink(m_path.c_str());  // while still held, so no taker keeps a removed file
        }
        close(static_cast<int>(m_handle));
        m_handle = -1;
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
