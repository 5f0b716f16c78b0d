// Prints the folder and base name that the program finds for itself, for ProgramDirWin32Test.

#include <cstdio>

#include "fileutil/ProgramDir.h"

int main() {
    const brevalo::ProgramFolder folder = brevalo::ProgramFolder::OfRunningExecutable();
    std::printf("%s\n%s\n", folder.dir.c_str(), folder.baseName.c_str());
    return 0;
}
