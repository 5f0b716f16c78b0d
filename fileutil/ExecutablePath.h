#pragma once
// The platform's answer to "which file is running": one call per platform
// (ProgramDirPosix.cpp, ProgramDirWin32.cpp).

#include <string>

#include "common/Expected.h"
#include "common/IoError.h"

namespace brevalo {

// The absolute path of the running executable file.
Expected<std::string, IoError> RunningExecutablePath();

}  // namespace brevalo
