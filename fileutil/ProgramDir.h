#pragma once

#include <string>

namespace brevalo {

// The directory of the running executable, always ending in the path separator
// ("\" on Windows, "/" elsewhere); computed afresh on every call.
std::string ProgramDir();

// The running executable's file name without its extension.
std::string ProgramBaseName();

// dir with the platform's separator appended unless it already ends in one.
std::string WithTrailingSeparator(std::string dir);

// Where the settings and template files of one program live: a directory (ending in the
// separator) and the executable's base name. The program uses OfRunningExecutable();
// tests point it at a temporary directory.
struct ProgramFolder {
    std::string dir;
    std::string baseName;

    static ProgramFolder OfRunningExecutable();
};

}  // namespace brevalo
