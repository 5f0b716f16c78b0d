#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>
#include <string>
#include <string_view>

#include "common/FailureReason.h"
#include "fileutil/FileRelation.h"
#include "fileutil/PathText.h"
#include "fileutil/RetryingPosix.h"

namespace brevalo {

namespace {

struct CloseDir {
    void operator()(DIR* dir) const { closedir(dir); }
};

// Only these say that nothing is (or can be) there; any other failure leaves it open.
bool MeansNothingThere(int err) {
    return err == ENOENT || err == ENOTDIR || err == ENAMETOOLONG;
}

// The answer of a failed stat or listing of path with errno err.
Existence FromFailure(const std::string& path, int err) {
    if (MeansNothingThere(err)) {
        return Existence::Absent();
    }
    return IoError{path, ReasonForErrno(err)};
}

}  // namespace

Existence FileExistsAt(const std::string& path) {
    if (path.empty()) {
        return Existence::Absent();
    }
    struct stat st {};
    if (Retrying([&] { return stat(path.c_str(), &st); }) != 0) {
        return FromFailure(path, errno);
    }
    return Existence::Of(!S_ISDIR(st.st_mode));
}

Existence AnythingAt(const std::string& path) {
    if (path.empty()) {
        return Existence::Absent();
    }
    struct stat st {};
    if (Retrying([&] { return lstat(path.c_str(), &st); }) != 0) {
        return FromFailure(path, errno);
    }
    return Existence::Present();
}

// The name has to turn up in a listing of its directory, compared byte for byte: on a file
// system that ignores letter case a plain stat would also find "BREVALO.INI" for
// "Brevalo.ini". POSIX has no hidden or system marks; a name that starts with a dot is an
// ordinary file here, so dot-files count. A listing that fails part-way is no answer.
Existence IsListedFile(const std::string& path) {
    const std::string_view name = FileNamePart(path);
    if (name.empty()) {
        return Existence::Absent();
    }
    const std::string_view parent = DirectoryPart(path);
    const std::string dir = parent.empty() ? std::string(".") : std::string(parent);
    DIR* opened = nullptr;
    while ((opened = opendir(dir.c_str())) == nullptr && errno == EINTR) {
    }
    std::unique_ptr<DIR, CloseDir> listing(opened);
    if (!listing) {
        return FromFailure(path, errno);
    }
    bool listed = false;
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(listing.get());
        if (entry == nullptr) {
            if (errno == EINTR) {
                continue;
            }
            if (errno != 0) {
                return IoError{path, ReasonForErrno(errno)};
            }
            break;
        }
        if (name == entry->d_name) {
            listed = true;
            break;
        }
    }
    if (!listed) {
        return Existence::Absent();
    }
    struct stat st {};
    if (Retrying([&] { return stat(path.c_str(), &st); }) != 0) {
        // Listed, yet stat says it is gone: removed in between. Anything else is no answer.
        return FromFailure(path, errno);
    }
    return Existence::Of(S_ISREG(st.st_mode));
}

Expected<FileIdentity, IoError> IdentityOf(const std::string& path) {
    struct stat st {};
    if (Retrying([&] { return stat(path.c_str(), &st); }) != 0) {
        const int err = errno;
        return MakeUnexpected(IoError{path, ReasonForErrno(err)});
    }
    FileIdentity identity;
    identity.device = static_cast<std::uint64_t>(st.st_dev);
    identity.file = static_cast<std::uint64_t>(st.st_ino);
    identity.size = static_cast<std::uint64_t>(st.st_size);
    identity.modifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 +
                          static_cast<std::int64_t>(st.st_mtim.tv_nsec);
    return identity;
}

}  // namespace brevalo
