/*
 * Drives DescribeWindows through a fake version query and compares the complete sentence it
 * returns. Two tables supply the rows, one for systems before NT 6.0 and one for later ones, and
 * both go through Check, which builds a fresh fake, calls DescribeWindows once and then reads the
 * call counters. The counters matter as much as the text, because the extended query may be asked
 * only where the product type can change the name. A failed basic query has its own test, since
 * the tables have no column for it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "osinfo/mdlDecideOS.h"

namespace brevalo {
namespace {

// Answers with fixed values and counts how often each query is asked.
class FakeVersionQuery final : public VersionQuery {
public:
    // Both answers are fixed here, so a second call would get the same values and only the
    // counters would show it.
    FakeVersionQuery(BasicVersionInfo basic, ExtendedVersionInfo extended)
        : m_basic(basic), m_extended(extended) {}

    BasicVersionInfo Basic() override {
        ++basicCalls;
        return m_basic;
    }
    ExtendedVersionInfo Extended() override {
        ++extendedCalls;
        return m_extended;
    }

    // Public so that a test can read the counts after the call; they start at zero, so a fake must
    // not be shared between rows.
    int basicCalls = 0;
    int extendedCalls = 0;

private:
    BasicVersionInfo m_basic;
    ExtendedVersionInfo m_extended;
};

// The version fields are unsigned, but the expected texts print them as signed 32-bit numbers: as
// a minor version this one appears as "-1", for example "version 4.-1".
constexpr std::uint32_t kNegativeOne = 0xFFFFFFFFu;
// Printed as -2147483648. As a major version it has to count as below 5, which an unsigned
// comparison would get wrong; the NT row that uses it therefore expects no extended query.
constexpr std::uint32_t kMostNegative = 0x80000000u;

// The rows are filled by position, so a new field or a changed order must be carried through both
// tables; several neighbours share a type and would swap without a compile error.
struct Case {
    const char* what;
    // In the rows 0 gives Win32s, 1 the 95 family and 2 the NT family, while 3 stands for a
    // platform without a name, whose text starts directly with "version".
    std::uint32_t platform;
    std::uint32_t major;
    std::uint32_t minor;
    // Only the low 16 bits reach the text and the choice of name: (1034 << 16) | 2222 prints as
    // 2222, 0xFFFFFFFF as 65535, and (1 << 16) | 22631 is still named Windows 11 because 22631 is
    // at least 22000.
    std::uint32_t build;
    // When false, the product type of the same row must be ignored. The failing row for build
    // 19045 carries type 3 on purpose and still expects "Windows 10", not a server name.
    bool extendedOk;
    // The rows use 1 for a workstation, 2 for a domain controller and 3 for a server. Other values
    // add no edition before NT 6.0 and fall back to the workstation name from 6.0 on.
    std::uint8_t productType;
    // It is 1 exactly in the rows with platform 2 and a signed major version of 5 or more, and 0
    // in the others.
    int extendedCalls;  // how often the extended query must be asked
    const char* expected;
};

void Check(const Case& c) {
    SCOPED_TRACE(c.what);
    // The leading true marks the basic query as successful; the second group is the extended
    // answer.
    FakeVersionQuery query({true, c.platform, c.major, c.minor, c.build},
                           {c.extendedOk, c.productType});
    // This call has to come before the two counter checks, which look at what it asked.
    EXPECT_EQ(DescribeWindows(query), c.expected);
    EXPECT_EQ(query.basicCalls, 1);
    EXPECT_EQ(query.extendedCalls, c.extendedCalls);
}

// The systems before NT 6.0, row by row of the decision table and its edges.
const Case kClassicCases[] = {
    {"Win32s", 0, 3, 10, 0, true, 1, 0, "Microsoft Win32s version 3.10 (Build 0)"},
    {"Win32s ignores the version", 0, 7, kNegativeOne, 5, true, 1, 0,
     "Microsoft Win32s version 7.-1 (Build 5)"},
    {"98 with the build's high word dropped", 1, 4, 10, (1034u << 16) | 2222u, true, 1, 0,
     "Microsoft Windows 98 version 4.10 (Build 2222)"},
    {"Me counts as 98", 1, 4, 90, 3000, true, 1, 0,
     "Microsoft Windows 98 version 4.90 (Build 3000)"},
    {"95", 1, 4, 0, 950, true, 1, 0, "Microsoft Windows 95 version 4.0 (Build 950)"},
    {"95 family below major 4", 1, 3, 10, 1, true, 1, 0,
     "Microsoft Windows 95 version 3.10 (Build 1)"},
    {"95 family, negative minor", 1, 4, kNegativeOne, 1, true, 1, 0,
     "Microsoft Windows 95 version 4.-1 (Build 1)"},
    {"95 family, major 5 minor 1", 1, 5, 1, 1, true, 1, 0,
     "Microsoft Windows 98 version 5.1 (Build 1)"},
    {"NT 4.0 asks no extended query", 2, 4, 0, 1381, true, 1, 0,
     "Microsoft Windows NT version 4.0 (Build 1381)"},
    {"NT with a negative major", 2, kMostNegative, 0, 1, true, 3, 0,
     "Microsoft Windows NT version -2147483648.0 (Build 1)"},
    {"XP Professional", 2, 5, 1, 2600, true, 1, 1,
     "Microsoft Windows XP Professional version 5.1 (Build 2600)"},
    {"2000 domain controller", 2, 5, 0, 2195, true, 2, 1,
     "Microsoft Windows 2000 domain controller version 5.0 (Build 2195)"},
    {"Server 2003 is XP Server", 2, 5, 2, 3790, true, 3, 1,
     "Microsoft Windows XP Server version 5.2 (Build 3790)"},
    {"2000 Professional", 2, 5, 0, 2195, true, 1, 1,
     "Microsoft Windows 2000 Professional version 5.0 (Build 2195)"},
    {"2000 Server", 2, 5, 0, 2195, true, 3, 1,
     "Microsoft Windows 2000 Server version 5.0 (Build 2195)"},
    {"extended query failing", 2, 5, 1, 2600, false, 1, 1,
     "Microsoft Windows XP version 5.1 (Build 2600)"},
    {"unknown product type", 2, 5, 1, 2600, true, 4, 1,
     "Microsoft Windows XP version 5.1 (Build 2600)"},
    {"product type 0", 2, 5, 0, 2195, true, 0, 1,
     "Microsoft Windows 2000 version 5.0 (Build 2195)"},
    {"NT 5 with a negative minor is XP", 2, 5, kNegativeOne, 7, true, 1, 1,
     "Microsoft Windows XP Professional version 5.-1 (Build 7)"},
    {"NT 6 with a negative minor stays below 6.0", 2, 6, kNegativeOne, 7, true, 2, 1,
     "Microsoft Windows XP domain controller version 6.-1 (Build 7)"},
    {"other platform has no name", 3, 4, 21, 1088, true, 1, 0, "version 4.21 (Build 1088)"},
    {"largest build", 3, 0, 0, 0xFFFFFFFFu, true, 1, 0, "version 0.0 (Build 65535)"},
};

// NT 6.0 and later, by their product names.
const Case kNamedCases[] = {
    {"Vista", 2, 6, 0, 6000, true, 1, 1, "Microsoft Windows Vista version 6.0 (Build 6000)"},
    {"7", 2, 6, 1, 7601, true, 1, 1, "Microsoft Windows 7 version 6.1 (Build 7601)"},
    {"8", 2, 6, 2, 9200, true, 1, 1, "Microsoft Windows 8 version 6.2 (Build 9200)"},
    {"8.1", 2, 6, 3, 9600, true, 1, 1, "Microsoft Windows 8.1 version 6.3 (Build 9600)"},
    {"10", 2, 10, 0, 19045, true, 1, 1, "Microsoft Windows 10 version 10.0 (Build 19045)"},
    {"last build of 10", 2, 10, 0, 21999, true, 1, 1,
     "Microsoft Windows 10 version 10.0 (Build 21999)"},
    {"first build of 11", 2, 10, 0, 22000, true, 1, 1,
     "Microsoft Windows 11 version 10.0 (Build 22000)"},
    {"11", 2, 10, 0, 22631, true, 1, 1, "Microsoft Windows 11 version 10.0 (Build 22631)"},
    {"11 decided on the build's low word", 2, 10, 0, (1u << 16) | 22631u, true, 1, 1,
     "Microsoft Windows 11 version 10.0 (Build 22631)"},
    {"extended query failing names the workstation", 2, 10, 0, 19045, false, 3, 1,
     "Microsoft Windows 10 version 10.0 (Build 19045)"},
    {"unknown product type names the workstation", 2, 6, 1, 7601, true, 4, 1,
     "Microsoft Windows 7 version 6.1 (Build 7601)"},
    {"Server 2008", 2, 6, 0, 6001, true, 3, 1,
     "Microsoft Windows Server 2008 version 6.0 (Build 6001)"},
    {"Server 2008 R2", 2, 6, 1, 7601, true, 3, 1,
     "Microsoft Windows Server 2008 R2 version 6.1 (Build 7601)"},
    {"Server 2012", 2, 6, 2, 9200, true, 3, 1,
     "Microsoft Windows Server 2012 version 6.2 (Build 9200)"},
    {"Server 2012 R2 domain controller", 2, 6, 3, 9600, true, 2, 1,
     "Microsoft Windows Server 2012 R2 domain controller version 6.3 (Build 9600)"},
    {"Server 2016 preview", 2, 10, 0, 10586, true, 3, 1,
     "Microsoft Windows Server 2016 version 10.0 (Build 10586)"},
    {"Server 2016", 2, 10, 0, 14393, true, 3, 1,
     "Microsoft Windows Server 2016 version 10.0 (Build 14393)"},
    {"Server 1803 is named after 2016", 2, 10, 0, 17134, true, 3, 1,
     "Microsoft Windows Server 2016 version 10.0 (Build 17134)"},
    {"Server 2019", 2, 10, 0, 17763, true, 3, 1,
     "Microsoft Windows Server 2019 version 10.0 (Build 17763)"},
    {"Server 2019 domain controller", 2, 10, 0, 17763, true, 2, 1,
     "Microsoft Windows Server 2019 domain controller version 10.0 (Build 17763)"},
    {"last build before 2022", 2, 10, 0, 20347, true, 3, 1,
     "Microsoft Windows Server 2019 version 10.0 (Build 20347)"},
    {"Server 2022", 2, 10, 0, 20348, true, 3, 1,
     "Microsoft Windows Server 2022 version 10.0 (Build 20348)"},
    {"Server 23H2 is named after 2022", 2, 10, 0, 25398, true, 3, 1,
     "Microsoft Windows Server 2022 version 10.0 (Build 25398)"},
    {"Server 2025", 2, 10, 0, 26100, true, 3, 1,
     "Microsoft Windows Server 2025 version 10.0 (Build 26100)"},
    {"later server builds", 2, 10, 0, 27000, true, 2, 1,
     "Microsoft Windows Server 2025 domain controller version 10.0 (Build 27000)"},
    {"unknown workstation version", 2, 6, 4, 9841, true, 1, 1,
     "Microsoft Windows version 6.4 (Build 9841)"},
    {"unknown later major", 2, 11, 0, 30000, true, 1, 1,
     "Microsoft Windows version 11.0 (Build 30000)"},
    {"unknown server version", 2, 10, 1, 30000, true, 3, 1,
     "Microsoft Windows Server version 10.1 (Build 30000)"},
    {"unknown domain controller version", 2, 7, 0, 1, true, 2, 1,
     "Microsoft Windows Server domain controller version 7.0 (Build 1)"},
};

TEST(DescribeWindowsTest, SystemsBeforeNt6FollowTheTable) {
    // Check uses only non-fatal expectations, so one wrong row does not hide the rows after it.
    for (const Case& c : kClassicCases)
        Check(c);
}

TEST(DescribeWindowsTest, Nt6AndLaterGetTheirProductNames) {
    for (const Case& c : kNamedCases)
        Check(c);
}

TEST(DescribeWindowsTest, FailedBasicQueryGivesTheFailureTextAndAsksNothingMore) {
    // The version values describe a valid Windows 10 and the extended answer is a success, so only
    // the false flag can lead to the failure text. Code that ignored the flag would return a
    // product name here.
    FakeVersionQuery query({false, 2, 10, 0, 19045}, {true, 1});
    EXPECT_EQ(DescribeWindows(query), "OS情報取得に失敗しました");
    EXPECT_EQ(query.basicCalls, 1);
    EXPECT_EQ(query.extendedCalls, 0);
}

}  // namespace
}  // namespace brevalo
