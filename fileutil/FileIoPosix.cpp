#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "fileutil/FileIo.h"
#include "fileutil/FileIoPlatform.h"
#include "fileutil/PathText.h"

namespace brevalo {

namespace {

Unexpected<IoError> Failure(const std::string& path, int err) {
    return MakeUnexpected(IoError{path, std::strerror(err)});
}

IoStatus FailureStatus(const std::string& path, int err) {
    return IoError{path, std::strerror(err)};
}

int Fd(const fileio::TempFile& temp) {
    return static_cast<int>(temp.file);
}

// fsync on macOS stops at the drive's cache; F_FULLFSYNC goes through it where supported.
int SyncToDisk(int fd) {
#ifdef F_FULLFSYNC
    if (fcntl(fd, F_FULLFSYNC) == 0) {
        return 0;
    }
#endif
    return fsync(fd);
}

}  // namespace

Expected<std::string, IoError> ReadWholeFile(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return Failure(path, errno);
    }
    std::string bytes;
    // Sized from the file up front: templates can be megabytes.
    struct stat info {};
    if (fstat(fd, &info) == 0 && info.st_size > 0) {
        bytes.reserve(static_cast<std::size_t>(info.st_size));
    }
    char chunk[65536];
    for (;;) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            const int err = errno;
            close(fd);
            return Failure(path, err);
        }
        if (n == 0) {
            break;
        }
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
    close(fd);
    return bytes;
}

namespace fileio {

Expected<TempFile, IoError> CreateTempBeside(const std::string& target) {
    const std::string_view name = FileNamePart(target);
    if (name.empty()) {
        return Failure(target, EISDIR);
    }

    // Replacing a read-only file would defeat its protection; refuse as an open for
    // writing would.
    mode_t mode = 0;
    struct stat st {};
    if (stat(target.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            return Failure(target, EISDIR);
        }
        if (access(target.c_str(), W_OK) != 0) {
            return Failure(target, errno);
        }
        mode = st.st_mode & 0777;
    } else {
        // mkstemp makes the file 0600; a fresh file gets what open() would give it.
        // Reading the mask means setting it, which is fine on the one thread that writes.
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }

    // A leading dot keeps the half-written file out of listings and out of "*.ini" globs.
    std::string pattern(DirectoryPart(target));
    pattern += '.';
    pattern += name;
    pattern += ".XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const int fd = mkstemp(buffer.data());
    if (fd < 0) {
        return Failure(target, errno);
    }
    (void)fcntl(fd, F_SETFD, FD_CLOEXEC);
    // File systems without Unix modes refuse fchmod; the content matters more than the bits.
    (void)fchmod(fd, mode);
    return TempFile{fd, std::string(buffer.data()), target};
}

IoStatus WriteAll(const TempFile& temp, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = write(Fd(temp), bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return FailureStatus(temp.target, errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return IoStatus::Success();
}

IoStatus FlushAndClose(const TempFile& temp) {
    const int syncResult = SyncToDisk(Fd(temp));
    const int syncError = errno;
    const int closeResult = close(Fd(temp));
    if (syncResult != 0) {
        return FailureStatus(temp.target, syncError);
    }
    if (closeResult != 0) {
        return FailureStatus(temp.target, errno);
    }
    return IoStatus::Success();
}

void CloseQuietly(const TempFile& temp) {
    (void)close(Fd(temp));
}

IoStatus ReplaceTarget(const TempFile& temp) {
    if (std::rename(temp.path.c_str(), temp.target.c_str()) != 0) {
        return FailureStatus(temp.target, errno);
    }
    // The rename lives in the directory; syncing it makes the new name survive a power cut.
    // The new content is in place already, so a directory that cannot be synced (some file
    // systems refuse) is not reported as a failed write.
    const std::string_view parent = DirectoryPart(temp.target);
    const std::string dir = parent.empty() ? std::string(".") : std::string(parent);
    const int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        (void)fsync(dirFd);
        close(dirFd);
    }
    return IoStatus::Success();
}

void RemoveQuietly(const std::string& path) {
    (void)unlink(path.c_str());
}

}  // namespace fileio

}  // namespace brevalo
