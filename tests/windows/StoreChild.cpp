// Stores a large set of defaults into the folder given as its one argument (without a
// final "\"), for the kill trials of WriterFaultsWin32Test: the test ends it at a random
// moment of the write.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// After windows.h, which it builds on.
#include <shellapi.h>

#include <string>

#include "StoreChildValues.h"
#include "fileutil/WideTextWin32.h"
#include "settings/UserDefaults.h"

int main() {
    int count = 0;
    wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
    if (args == nullptr || count != 2) {
        return 2;
    }
    const std::string dir = brevalo::NarrowToUtf8(args[1], -1) + "\\";
    LocalFree(args);
    const brevalo::ProgramFolder folder = brevalo::ProgramFolder::At(dir, "brevalo");
    return brevalo::Store(folder, brevalo::test::StoreChildValues()).ok() ? 0 : 1;
}
