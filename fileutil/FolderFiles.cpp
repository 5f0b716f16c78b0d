/*
 * Lists a folder's regular files by name and removes single files without a report, both through
 * the platform's fileio calls.
 */
#include "fileutil/FolderFiles.h"

#include "fileutil/FileIoPlatform.h"

namespace brevalo {

std::vector<std::string> RegularFileNames(const std::string& dir) {
    std::vector<std::string> names;
    for (auto& [name, age] : fileio::RegularFilesWithAge(dir)) {
        names.push_back(std::move(name));
    }
    return names;
}

void RemoveFileQuietly(const std::string& path) {
    fileio::RemoveQuietly(path);
}

}  // namespace brevalo
