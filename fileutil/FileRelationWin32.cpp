// The two file tests on Windows.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>
#include <string_view>

#include "fileutil/FileRelation.h"
#include "fileutil/PathText.h"
#include "fileutil/WideTextWin32.h"

namespace brevalo {

namespace {}  // namespace

bool FileExistsAt(const std::string& path) {
    const std::wstring wide = WidenUtf8(path);
    if (wide.empty()) {
        return false;
    }
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool AnythingAt(const std::string& path) {
    const std::wstring wide = WidenUtf8(path);
    return !wide.empty() && GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Found as a listing of ordinary files finds it: FindFirstFileW on the name itself, which
// Windows matches without regard to letter case, as it opens files. A name with wildcards
// is not one file, and a match through the short 8.3 name is not this name.
bool IsListedFile(const std::string& path) {
    const std::string_view name = FileNamePart(path);
    if (name.empty() || name.find_first_of("*?") != std::string_view::npos) {
        return false;
    }
    const std::wstring wide = WidenUtf8(path);
    const std::wstring wideName = WidenUtf8(name);
    if (wide.empty() || wideName.empty()) {
        return false;
    }
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(wide.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return false;
    }
    FindClose(search);
    constexpr DWORD kNotListed =
        FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    if ((found.dwFileAttributes & kNotListed) != 0) {
        return false;
    }
    return CompareStringOrdinal(found.cFileName, -1, wideName.c_str(),
                                static_cast<int>(wideName.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace brevalo
