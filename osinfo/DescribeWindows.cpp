// The product name of a Windows version from the values of its version query.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "osinfo/mdlDecideOS.h"

namespace brevalo {
namespace {

constexpr std::uint32_t kPlatformWin32s = 0;
constexpr std::uint32_t kPlatformWindows9x = 1;
constexpr std::uint32_t kPlatformNT = 2;

constexpr std::uint8_t kWorkstation = 1;
constexpr std::uint8_t kDomainController = 2;
constexpr std::uint8_t kServer = 3;

// The query reports 32-bit words; versions are compared as signed numbers.
std::int32_t Signed(std::uint32_t value) {
    return static_cast<std::int32_t>(value);
}

struct ServerRelease {
    std::uint32_t firstBuild;
    std::string_view name;
};

// Server releases that share version 10.0, by the build of their release. A build between
// two of them (a semi-annual or annual channel release, an insider build) takes the name of
// the newest release at or below it; the previews before 2016 count as 2016.
constexpr std::array<ServerRelease, 4> kServer10Releases = {{
    {14393, "Microsoft Windows Server 2016 "},
    {17763, "Microsoft Windows Server 2019 "},
    {20348, "Microsoft Windows Server 2022 "},
    {26100, "Microsoft Windows Server 2025 "},
}};

// Builds from 22000 on are Windows 11, although it still reports version 10.0.
constexpr std::uint32_t kFirstWindows11Build = 22000;

std::string_view WorkstationName(std::int32_t major, std::int32_t minor, std::uint32_t build) {
    if (major == 6 && minor == 0)
        return "Microsoft Windows Vista ";
    if (major == 6 && minor == 1)
        return "Microsoft Windows 7 ";
    if (major == 6 && minor == 2)
        return "Microsoft Windows 8 ";
    if (major == 6 && minor == 3)
        return "Microsoft Windows 8.1 ";
    if (major == 10 && minor == 0) {
        return build >= kFirstWindows11Build ? "Microsoft Windows 11 " : "Microsoft Windows 10 ";
    }
    // A version without a known product name: the numbers that follow tell it.
    return "Microsoft Windows ";
}

std::string_view ServerName(std::int32_t major, std::int32_t minor, std::uint32_t build) {
    if (major == 6 && minor == 0)
        return "Microsoft Windows Server 2008 ";
    if (major == 6 && minor == 1)
        return "Microsoft Windows Server 2008 R2 ";
    if (major == 6 && minor == 2)
        return "Microsoft Windows Server 2012 ";
    if (major == 6 && minor == 3)
        return "Microsoft Windows Server 2012 R2 ";
    if (major == 10 && minor == 0) {
        std::string_view name = kServer10Releases.front().name;
        for (const ServerRelease& release : kServer10Releases) {
            if (build >= release.firstBuild)
                name = release.name;
        }
        return name;
    }
    return "Microsoft Windows Server ";
}

// NT 6.0 and later: the product name by version, build and product type.
std::string NamedNtRelease(std::int32_t major, std::int32_t minor, std::uint32_t build,
                           const ExtendedVersionInfo& extended) {
    const bool server = extended.ok && (extended.wProductType == kDomainController ||
                                        extended.wProductType == kServer);
    if (!server)
        return std::string(WorkstationName(major, minor, build));
    std::string name(ServerName(major, minor, build));
    if (extended.wProductType == kDomainController)
        name += "domain controller ";
    return name;
}

// NT below 6.0, where the name goes by the minor version alone and the product type adds
// an edition.
std::string ClassicNtRelease(std::int32_t minor, const ExtendedVersionInfo& extended) {
    std::string name = minor == 0 ? "Microsoft Windows 2000 " : "Microsoft Windows XP ";
    if (extended.ok) {
        switch (extended.wProductType) {
            case kWorkstation:
                name += "Professional ";
                break;
            case kDomainController:
                name += "domain controller ";
                break;
            case kServer:
                name += "Server ";
                break;
            default:
                break;
        }
    }
    return name;
}

}  // namespace

std::string DescribeWindows(VersionQuery& query) {
    const BasicVersionInfo basic = query.Basic();
    if (!basic.ok)
        return std::string(kOsQueryFailed);

    const std::int32_t major = Signed(basic.dwMajorVersion);
    const std::int32_t minor = Signed(basic.dwMinorVersion);
    const std::uint32_t build = basic.dwBuildNumber & 0xFFFFu;

    std::string text;
    switch (basic.dwPlatformId) {
        case kPlatformWin32s:
            text = "Microsoft Win32s ";
            break;
        case kPlatformWindows9x:
            text = (major >= 4 && minor > 0) ? "Microsoft Windows 98 " : "Microsoft Windows 95 ";
            break;
        case kPlatformNT:
            if (major < 5) {
                text = "Microsoft Windows NT ";
            } else if (major > 6 || (major == 6 && minor >= 0)) {
                text = NamedNtRelease(major, minor, build, query.Extended());
            } else {
                text = ClassicNtRelease(minor, query.Extended());
            }
            break;
        default:
            break;
    }

    text += "version ";
    text += std::to_string(major);
    text += ".";
    text += std::to_string(minor);
    text += " (Build ";
    text += std::to_string(build);
    text += ")";
    return text;
}

}  // namespace brevalo
