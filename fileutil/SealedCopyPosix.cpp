/*
 * Copies a regular file into a newly created one on POSIX systems. The source is opened and
 * checked first, then the old target is unlinked, the bytes are copied and synced, and a copy that
 * failed on the way is removed again.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <vector>

#include "common/FailureReason.h"
#include "fileutil/IoReasons.h"
#include "fileutil/RetryingPosix.h"
#include "fileutil/SealedCopy.h"

namespace brevalo {

namespace {

// 0, or the errno of the first failure (-1 for a write that moves nothing).
int CopyAll(int in, int out) {
    std::vector<char> buffer(1u << 20);
    for (;;) {
        const ssize_t got = Retrying([&] { return read(in, buffer.data(), buffer.size()); });
        if (got < 0) {
            return errno;
        }
        if (got == 0) {
            return 0;
        }
        const char* at = buffer.data();
        std::size_t left = static_cast<std::size_t>(got);
        // A write may take fewer bytes than offered: if 600 of 1,000 go out, at moves on by 600
        // and the remaining 400 are offered again.
        while (left > 0) {
            const ssize_t put = Retrying([&] { return write(out, at, left); });
            if (put < 0) {
                return errno;
            }
            if (put == 0) {
                return -1;
            }
            at += put;
            left -= static_cast<std::size_t>(put);
        }
    }
}

}  // namespace

IoStatus WriteSealedCopy(const std::string& from, const std::string& to, std::size_t maxBytes) {
    // What stands at the path is known only after fstat, so O_NOCTTY keeps a terminal there from
    // becoming the controlling one.
    const int in = Retrying([&] { return open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY); });
    if (in < 0) {
        return IoError{from, ReasonForErrno(errno)};
    }
    struct stat st {};
    if (Retrying([&] { return fstat(in, &st); }) != 0) {
        // Kept first, because close may change errno.
        const int err = errno;
        close(in);
        return IoError{from, ReasonForErrno(err)};
    }
    if (!S_ISREG(st.st_mode)) {
        close(in);
        return IoError{from, NotRegularFileReason()};
    }
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        close(in);
        return IoError{from, TooLargeReason(maxBytes)};
    }
    // A fresh file of the owner's only, whatever a copy left there before.
    if (Retrying([&] { return unlink(to.c_str()); }) != 0 && errno != ENOENT) {
        const int err = errno;
        close(in);
        return IoError{to, ReasonForErrno(err)};
    }
    const int out = Retrying([&] {
        // O_EXCL fails if anything has appeared at this path since the unlink, so the bytes go
        // only into a file created here.
        return open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    });
    if (out < 0) {
        const int err = errno;
        close(in);
        return IoError{to, ReasonForErrno(err)};
    }
    int result = CopyAll(in, out);
    close(in);
    if (result == 0 && Retrying([&] { return fsync(out); }) != 0) {
        result = errno;
    }
    // Close can still report a write error, but an earlier failure keeps its place as the reason.
    if (close(out) != 0 && errno != EINTR && result == 0) {
        result = errno;
    }
    if (result != 0) {
        (void)Retrying([&] { return unlink(to.c_str()); });
        return IoError{to, result < 0 ? NoProgressReason() : ReasonForErrno(result)};
    }
    return IoStatus::Success();
}

}  // namespace brevalo
