#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "common/FailureReason.h"
#include "fileutil/ExecutablePath.h"

#ifdef __APPLE__
#include <mach-o/dyld.h>
#else
#include <unistd.h>
#endif

namespace brevalo {

namespace {

Unexpected<IoError> Failure(const char* what, int err) {
    return MakeUnexpected(IoError{what, ReasonForErrno(err)});
}

}  // namespace

#ifdef __APPLE__

Expected<std::string, IoError> RunningExecutablePath() {
    uint32_t size = 0;
    _NSGetExecutablePath(nullptr, &size);
    std::vector<char> raw(size + 1u, '\0');
    if (_NSGetExecutablePath(raw.data(), &size) != 0) {
        return Failure("executable path", ENAMETOOLONG);
    }
    // The loader's path may hold "..", "." or symbolic links; the folder must be the real one.
    std::unique_ptr<char, decltype(&std::free)> real(realpath(raw.data(), nullptr), &std::free);
    if (!real) {
        return Failure(raw.data(), errno);
    }
    return std::string(real.get());
}

#else

Expected<std::string, IoError> RunningExecutablePath() {
    std::vector<char> buffer(PATH_MAX);
    for (;;) {
        const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) {
            return Failure("/proc/self/exe", errno);
        }
        const auto length = static_cast<std::size_t>(n);
        if (length < buffer.size()) {
            return std::string(buffer.data(), length);
        }
        // readlink does not say how long the link is; a full buffer may mean a cut one.
        buffer.resize(buffer.size() * 2);
    }
}

#endif

}  // namespace brevalo
