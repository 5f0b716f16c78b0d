#pragma once
// The file tests of the program.

#include <string>

#include "fileutil/ProgramDir.h"

namespace brevalo {

// True when a file (not a directory) exists at the path. Does not open it.
bool FileExistsAt(const std::string& path);

// True when anything at all stands at the path: a file, a folder, a device, a link (even
// one that leads nowhere). Does not open it.
bool AnythingAt(const std::string& path);

// True when an ordinary file of exactly that name is found the way a directory listing
// finds it: directories, and hidden or system files where the platform marks them, do not
// count.
bool IsListedFile(const std::string& path);

// Whether the settings file exists (IniPath, found as IsListedFile does).
bool IniExists();
bool IniExists(const ProgramFolder& folder);

}  // namespace brevalo
