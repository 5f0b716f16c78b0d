#include "fileutil/ProgramDir.h"

#include "fileutil/ExecutablePath.h"
#include "fileutil/PathText.h"

namespace brevalo {

std::string WithTrailingSeparator(std::string dir) {
    // An empty text means the current directory; a separator would turn it into the root.
    if (!dir.empty() && !IsPathSeparator(dir.back())) {
        dir.push_back(kPathSeparator);
    }
    return dir;
}

// Without an executable path both parts are empty, so the files are looked for in the
// current directory rather than in some guessed place.
ProgramFolder ProgramFolder::OfRunningExecutable() {
    auto exe = RunningExecutablePath();
    if (!exe) {
        return {};
    }
    return ProgramFolder{WithTrailingSeparator(std::string(DirectoryPart(*exe))),
                         std::string(WithoutLastExtension(FileNamePart(*exe)))};
}

std::string IniPath(const ProgramFolder& folder) {
    return folder.dir + folder.baseName + ".ini";
}

std::string IniPath() {
    return IniPath(ProgramFolder::OfRunningExecutable());
}

std::string ProgramDir() {
    return ProgramFolder::OfRunningExecutable().dir;
}

std::string ProgramBaseName() {
    return ProgramFolder::OfRunningExecutable().baseName;
}

}  // namespace brevalo
