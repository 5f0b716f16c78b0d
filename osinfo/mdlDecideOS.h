#pragma once
// A one-line description of the running operating system.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace brevalo {

inline constexpr std::string_view kOsQueryFailed = "OS情報取得に失敗しました";

// The values of the basic version query (Windows names).
struct BasicVersionInfo {
    bool ok = false;
    std::uint32_t dwPlatformId = 0;
    std::uint32_t dwMajorVersion = 0;
    std::uint32_t dwMinorVersion = 0;
    std::uint32_t dwBuildNumber = 0;
};

// The value of the extended version query.
struct ExtendedVersionInfo {
    bool ok = false;
    std::uint8_t wProductType = 0;
};

// The platform's two queries. The extended one is asked only when the decision needs it.
class VersionQuery {
public:
    virtual ~VersionQuery() = default;
    virtual BasicVersionInfo Basic() = 0;
    virtual ExtendedVersionInfo Extended() = 0;
};

// The decision on the Windows query's values.
std::string DescribeWindows(VersionQuery& query);

// The decision on a system without that query: its release name (os-release PRETTY_NAME)
// and kernel name and release (uname), each possibly unknown.
std::string DescribeOtherSystem(const std::optional<std::string>& releaseName,
                                const std::optional<std::string>& kernelName,
                                const std::optional<std::string>& kernelRelease);

// The running system's description; never fails (the failure text when nothing is read).
std::string DescribeOS();

}  // namespace brevalo
