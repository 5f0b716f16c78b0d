#pragma once
// For the POSIX file calls: a name made or removed in a folder is on the disk only once the
// folder itself is.

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include "fileutil/PathText.h"
#include "fileutil/RetryingPosix.h"

namespace brevalo {

// Flushes the folder that holds path. A folder that cannot be synced (some file systems
// refuse) leaves what was done in it done all the same.
inline void SyncDirectoryOf(const std::string& path) {
    const std::string_view parent = DirectoryPart(path);
    const std::string dir = parent.empty() ? std::string(".") : std::string(parent);
    const int dirFd =
        Retrying([&] { return open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (dirFd >= 0) {
        (void)Retrying([dirFd] { return fsync(dirFd); });
        close(dirFd);
    }
}

}  // namespace brevalo
