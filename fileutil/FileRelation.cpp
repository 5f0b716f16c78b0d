#include "fileutil/FileRelation.h"

#include "fileutil/ProgramDir.h"

namespace brevalo {

bool IniExists(const ProgramFolder& folder) {
    return folder.found && IsListedFile(IniPath(folder));
}

bool IniExists() {
    return IniExists(ProgramFolder::OfRunningExecutable());
}

}  // namespace brevalo
