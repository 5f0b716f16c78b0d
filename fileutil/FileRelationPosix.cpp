#include <dirent.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <string_view>

#include "fileutil/FileRelation.h"
#include "fileutil/PathText.h"

namespace brevalo {

namespace {

struct CloseDir {
    void operator()(DIR* dir) const { closedir(dir); }
};

}  // namespace

bool FileExistsAt(const std::string& path) {
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool AnythingAt(const std::string& path) {
    struct stat st {};
    return !path.empty() && lstat(path.c_str(), &st) == 0;
}

// The name has to turn up in a listing of its directory, compared byte for byte: on a file
// system that ignores letter case a plain stat would also find "BREVALO.INI" for
// "Brevalo.ini". POSIX has no hidden or system marks; a name that starts with a dot is an
// ordinary file here, so dot-files count.
bool IsListedFile(const std::string& path) {
    const std::string_view name = FileNamePart(path);
    if (name.empty()) {
        return false;
    }
    const std::string_view parent = DirectoryPart(path);
    const std::string dir = parent.empty() ? std::string(".") : std::string(parent);
    std::unique_ptr<DIR, CloseDir> listing(opendir(dir.c_str()));
    if (!listing) {
        return false;
    }
    bool listed = false;
    while (const dirent* entry = readdir(listing.get())) {
        if (name == entry->d_name) {
            listed = true;
            break;
        }
    }
    if (!listed) {
        return false;
    }
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace brevalo
