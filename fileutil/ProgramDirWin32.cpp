// The running executable's path on Windows.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>
#include <vector>

#include "fileutil/ExecutablePath.h"
#include "fileutil/WideTextWin32.h"

namespace brevalo {

namespace {

// Beyond this even a "\\?\" path cannot grow.
constexpr DWORD kLongestPath = 32768;

Unexpected<IoError> Failure(const char* reason) {
    return MakeUnexpected(IoError{"executable path", reason});
}

}  // namespace

Expected<std::string, IoError> RunningExecutablePath() {
    // MAX_PATH first; a folder deeper than that needs a larger buffer, and the only sign of
    // a cut path is a result that fills the buffer.
    std::vector<wchar_t> buffer(MAX_PATH);
    DWORD length = 0;
    for (;;) {
        length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) {
            return Failure("GetModuleFileNameW failed");
        }
        if (length < buffer.size()) {
            break;
        }
        if (buffer.size() >= kLongestPath) {
            return Failure("path too long");
        }
        buffer.resize(buffer.size() * 2);
    }
    std::string path = NarrowToUtf8(buffer.data(), static_cast<int>(length));
    if (path.empty()) {
        return Failure("path not convertible");
    }
    return path;
}

}  // namespace brevalo
