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

// The settings file: the directory + the executable's base name + ".ini". It belongs with
// mdl_INI (which includes this header) but is computed here, beside the folder, so that the
// file test IniExists needs nothing above fileutil.
std::string IniPath();
std::string IniPath(const ProgramFolder& folder);

}  // namespace brevalo
