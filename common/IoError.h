#pragma once

#include <string>

namespace brevalo {

// What went wrong with a file: the path as the user knows it and the system's reason.
struct IoError {
    std::string path;
    std::string reason;
};

}  // namespace brevalo
