#pragma once

#include <string>
#include <utility>

#include "common/Expected.h"
#include "common/IoError.h"

namespace brevalo {

// dir with the platform's separator appended unless it already ends in one.
std::string WithTrailingSeparator(std::string dir);

// Where the settings and template files of one program live: a directory (ending in the
// separator) and the executable's base name. The program uses OfRunningExecutable();
// tests point it at a temporary directory.
struct ProgramFolder {
    std::string dir;
    std::string baseName;
    // False when the executable's path could not be read: then no file is named, read or
    // written through this folder (never the current directory in its place). A folder is
    // found only when someone says where it is, so a default ProgramFolder names no file.
    bool found = false;

    // Not found; only At and the finders below make a found one, so a folder written down as
    // {dir, name} cannot silently name nothing.
    ProgramFolder() = default;
    // A folder known to be at dir (ending in the separator).
    static ProgramFolder At(std::string dir, std::string baseName) {
        ProgramFolder folder;
        folder.dir = std::move(dir);
        folder.baseName = std::move(baseName);
        folder.found = true;
        return folder;
    }

    static ProgramFolder OfRunningExecutable();
    // The same, or why the folder is unknown.
    static Expected<ProgramFolder, IoError> FindRunning();
    // The folder of an executable at that path, or not found for a failure.
    static ProgramFolder OfExecutable(const Expected<std::string, IoError>& exePath);
};

// The settings file: the directory + its name, the executable's base name + ".ini". It
// belongs with mdl_INI (which includes this header) but is computed here, beside the folder,
// so that the file test IniExists needs nothing above fileutil.
std::string IniFileName(const ProgramFolder& folder);
std::string IniPath(const ProgramFolder& folder);

}  // namespace brevalo
