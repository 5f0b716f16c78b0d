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

// Without an executable path the folder is not found: guessing the current directory would
// read and write "./.ini".
ProgramFolder ProgramFolder::OfExecutable(const Expected<std::string, IoError>& exePath) {
    if (!exePath || exePath->empty()) {
        return ProgramFolder{};
    }
    return ProgramFolder::At(WithTrailingSeparator(std::string(DirectoryPart(*exePath))),
                             std::string(WithoutLastExtension(FileNamePart(*exePath))));
}

ProgramFolder ProgramFolder::OfRunningExecutable() {
    return OfExecutable(RunningExecutablePath());
}

Expected<ProgramFolder, IoError> ProgramFolder::FindRunning() {
    auto exe = RunningExecutablePath();
    if (!exe) {
        return MakeUnexpected(exe.error());
    }
    return OfExecutable(exe);
}

std::string IniFileName(const ProgramFolder& folder) {
    return folder.baseName + ".ini";
}

std::string IniPath(const ProgramFolder& folder) {
    return folder.dir + IniFileName(folder);
}

}  // namespace brevalo
