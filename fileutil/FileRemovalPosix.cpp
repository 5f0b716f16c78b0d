#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "common/FailureReason.h"
#include "fileutil/FileRemoval.h"
#include "fileutil/PathText.h"
#include "fileutil/RetryingPosix.h"

namespace brevalo {

IoStatus RemoveFile(const std::string& path) {
    if (Retrying([&] { return unlink(path.c_str()); }) != 0) {
        if (errno == ENOENT) {
            return IoStatus::Success();
        }
        return IoError{path, ReasonForErrno(errno)};
    }
    // The name is gone from the folder only once the folder is on the disk; a folder that
    // cannot be synced (some file systems refuse) leaves the removal done all the same.
    const std::string_view parent = DirectoryPart(path);
    const std::string dir = parent.empty() ? std::string(".") : std::string(parent);
    const int dirFd =
        Retrying([&] { return open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (dirFd >= 0) {
        (void)Retrying([dirFd] { return fsync(dirFd); });
        close(dirFd);
    }
    return IoStatus::Success();
}

}  // namespace brevalo
