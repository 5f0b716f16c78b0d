// Prints the folder and base name that the program finds for itself, for ProgramDirWin32Test.

#include <cstdio>

#include "fileutil/ProgramDir.h"

int main() {
    std::printf("%s\n%s\n", brevalo::ProgramDir().c_str(), brevalo::ProgramBaseName().c_str());
    return 0;
}
