#pragma once
// The regular files of one folder, for files the program keeps several of (its drafts).

#include <string>
#include <vector>

namespace brevalo {

// The names of the regular files in dir (no folders), in no particular order.
std::vector<std::string> RegularFileNames(const std::string& dir);

// Removes a file, ignoring errors: for a file the program may lose without harm.
void RemoveFileQuietly(const std::string& path);

}  // namespace brevalo
