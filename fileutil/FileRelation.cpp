/*
 * Checks that the program's folder was found before the listing test, so no guessed directory is
 * searched.
 */
#include "fileutil/FileRelation.h"

#include "fileutil/IoReasons.h"
#include "fileutil/ProgramDir.h"

namespace brevalo {

Existence IniExists(const ProgramFolder& folder) {
    if (!folder.found) {
        return IoError{IniPath(folder), ProgramFolderUnknownReason()};
    }
    return IsListedFile(IniPath(folder));
}

}  // namespace brevalo
