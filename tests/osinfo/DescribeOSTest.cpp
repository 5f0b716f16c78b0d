#include <gtest/gtest.h>

#include <string>

#include "osinfo/mdlDecideOS.h"

#if defined(_WIN32)
#include <cstdio>
#else
#include <sys/utsname.h>

#include <cstdio>
#include <memory>
#endif

namespace brevalo {
namespace {

TEST(DescribeOSTest, DescribesThisMachine) {
    const std::string text = DescribeOS();
    EXPECT_FALSE(text.empty());
    EXPECT_NE(text, "OS情報取得に失敗しました");
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
}

#if defined(_WIN32)

TEST(DescribeOSTest, NamesAWindowsRelease) {
    const std::string text = DescribeOS();
    EXPECT_EQ(text.rfind("Microsoft Windows ", 0), 0u) << text;
    EXPECT_NE(text.find(" version "), std::string::npos) << text;
    EXPECT_EQ(text.back(), ')') << text;
}

#elif defined(__linux__)

// What the shell itself makes of the os-release file, as an independent reading.
std::string ShellPrettyName() {
    const char* command =
        "sh -c 'for f in /etc/os-release /usr/lib/os-release; do "
        "if [ -r \"$f\" ]; then . \"$f\"; printf %s \"$PRETTY_NAME\"; exit; fi; done'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command, "r"), pclose);
    if (!pipe)
        return {};
    std::string out;
    char buffer[256];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0)
        out.append(buffer, n);
    return out;
}

TEST(DescribeOSTest, StartsWithTheReleaseNameAndEndsWithTheKernel) {
    const std::string text = DescribeOS();
    const std::string pretty = ShellPrettyName();
    ASSERT_FALSE(pretty.empty()) << "this system's os-release has no PRETTY_NAME";
    EXPECT_EQ(text.rfind(pretty + " ", 0), 0u) << text;

    struct utsname names {};
    ASSERT_EQ(uname(&names), 0);
    const std::string kernel = std::string(" ") + names.sysname + " " + names.release;
    ASSERT_GE(text.size(), kernel.size());
    EXPECT_EQ(text.substr(text.size() - kernel.size()), kernel) << text;
}

#endif

}  // namespace
}  // namespace brevalo
