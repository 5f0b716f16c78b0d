// DescribeOS on Linux, macOS and other POSIX systems: the system's release name and its
// kernel, since there is no Windows version query to ask.

#include <sys/utsname.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "osinfo/OsRelease.h"
#include "osinfo/mdlDecideOS.h"

#if defined(__APPLE__)
#include <sys/sysctl.h>
#endif

namespace brevalo {
namespace {

std::optional<std::string> ReadText(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad())
        return std::nullopt;
    return text;
}

std::optional<std::string> ReleaseName() {
#if defined(__APPLE__)
    char version[64] = {};
    std::size_t size = sizeof version;
    if (sysctlbyname("kern.osproductversion", version, &size, nullptr, 0) != 0) {
        return std::nullopt;
    }
    return std::string("macOS ") + version;
#else
    // The first os-release file that can be read is the system's, as systemd defines it.
    std::optional<std::string> text = ReadText("/etc/os-release");
    if (!text)
        text = ReadText("/usr/lib/os-release");
    if (!text)
        return std::nullopt;
    std::optional<std::string> name = OsReleaseValue(*text, "PRETTY_NAME");
    if (!name || name->empty())
        name = OsReleaseValue(*text, "NAME");
    return name;
#endif
}

}  // namespace

std::string DescribeOS() {
    std::optional<std::string> kernelName;
    std::optional<std::string> kernelRelease;
    struct utsname names {};
    if (uname(&names) == 0) {
        kernelName = names.sysname;
        kernelRelease = names.release;
    }
    return DescribeOtherSystem(ReleaseName(), kernelName, kernelRelease);
}

}  // namespace brevalo
