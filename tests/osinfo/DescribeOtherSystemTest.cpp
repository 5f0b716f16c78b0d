/*
 * Pins the text that DescribeOtherSystem builds from three optional parts. The parts that are
 * present and not empty are joined by single spaces, in the order release name, kernel name,
 * kernel release. If none is left, a fixed failure text is expected instead of an empty string.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "osinfo/mdlDecideOS.h"

namespace brevalo {
namespace {

struct Case {
    const char* what;
    std::optional<std::string> releaseName;
    std::optional<std::string> kernelName;
    std::optional<std::string> kernelRelease;
    const char* expected;
};

TEST(DescribeOtherSystemTest, JoinsWhatIsKnown) {
    const std::optional<std::string> none;
    const Case cases[] = {
        {"all three", "Debian GNU/Linux 12 (bookworm)", "Linux", "6.1.0-18-amd64",
         "Debian GNU/Linux 12 (bookworm) Linux 6.1.0-18-amd64"},
        {"macOS", "macOS 14.2", "Darwin", "23.2.0", "macOS 14.2 Darwin 23.2.0"},
        {"no release name", none, "Linux", "6.1.0", "Linux 6.1.0"},
        {"empty release name", "", "Linux", "6.1.0", "Linux 6.1.0"},
        {"no kernel", "Fedora Linux 39", none, none, "Fedora Linux 39"},
        {"kernel name only", none, "FreeBSD", "", "FreeBSD"},
        {"nothing known", none, none, none, "OS情報取得に失敗しました"},
        {"only empty texts", "", "", "", "OS情報取得に失敗しました"},
    };
    for (const Case& c : cases) {
        // EXPECT_EQ lets the loop go on after a mismatch, so the label tells which row failed.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DescribeOtherSystem(c.releaseName, c.kernelName, c.kernelRelease), c.expected);
    }
}

}  // namespace
}  // namespace brevalo
