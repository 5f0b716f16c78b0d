/*
 * Unlinks a file on POSIX systems, then syncs its folder, since the removal is a change to the
 * folder.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "common/FailureReason.h"
#include "fileutil/DirectorySyncPosix.h"
#include "fileutil/FileRemoval.h"
#include "fileutil/PathText.h"
#include "fileutil/RetryingPosix.h"

namespace brevalo {

IoStatus RemoveFile(const std::string& path) {
    if (Retrying([&] { return unlink(path.c_str()); }) != 0) {
        // Here the folder is unchanged, so no sync follows.
        if (errno == ENOENT) {
            return IoStatus::Success();
        }
        return IoError{path, ReasonForErrno(errno)};
    }
    SyncDirectoryOf(path);
    return IoStatus::Success();
}

}  // namespace brevalo
