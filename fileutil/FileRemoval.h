#pragma once
// Removing a file, with the reason when it cannot be removed.

#include <string>

#include "common/IoStatus.h"

namespace brevalo {

// Removes the file (a link itself, not what it leads to) and makes the removal last. A file
// that is not there counts as removed.
IoStatus RemoveFile(const std::string& path);

}  // namespace brevalo
