#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codepage/Cp932.h"

namespace brevalo {
namespace {

// The converter hands long runs to code page 932 at once and has to find the exact place
// where Windows first refuses a character; these cases put the refused ones everywhere.
struct Placement {
    const char* what;
    std::size_t repeats;                 // of the two-character unit
    std::vector<std::size_t> positions;  // units before which a refused character stands
};

const Placement kPlacements[] = {
    {"none", 40000, {}},
    {"first", 1000, {0}},
    {"last", 1000, {1000}},
    {"middle of a long run", 70000, {35001}},
    {"side by side", 1000, {500, 500, 500}},
    {"many", 3000, {1, 2, 100, 999, 1000, 2047, 2048, 2999, 3000}},
};

TEST(Cp932Win32Test, EncodeFindsEveryRefusedCharacterInLongRuns) {
    const std::string unit = "日本";  // 93 FA 96 7B
    const std::string unitBytes = "\x93\xFA\x96\x7B";
    const std::string refused[] = {"é", "ā", "한"};
    const char32_t refusedCodes[] = {U'é', U'ā', U'한'};
    for (const Placement& p : kPlacements) {
        SCOPED_TRACE(p.what);
        std::string text;
        std::string expected;
        std::vector<char32_t> expectedList;
        std::size_t next = 0;
        for (std::size_t i = 0; i <= p.repeats; ++i) {
            while (next < p.positions.size() && p.positions[next] == i) {
                text += refused[next % 3];
                expected += '?';
                if (expectedList.size() < 3 && next < 3) {
                    expectedList.push_back(refusedCodes[next % 3]);
                }
                ++next;
            }
            if (i < p.repeats) {
                text += unit;
                expected += unitBytes;
            }
        }
        const cp932::EncodeResult result = cp932::Encode(text);
        EXPECT_TRUE(result.bytes == expected);
        EXPECT_EQ(result.bytes.size(), expected.size());
        EXPECT_EQ(result.unmappable, expectedList);
    }
}

TEST(Cp932Win32Test, DecodeFindsEveryUnassignedPairInLongRuns) {
    const std::string unitBytes = "\x93\xFA\x96\x7B";
    const std::string unit = "日本";
    const std::string unassigned = "\x85\x9F";  // row 0x85 holds no characters
    for (const Placement& p : kPlacements) {
        SCOPED_TRACE(p.what);
        std::string bytes;
        std::string expected;
        std::size_t next = 0;
        for (std::size_t i = 0; i <= p.repeats; ++i) {
            while (next < p.positions.size() && p.positions[next] == i) {
                bytes += unassigned;
                expected += "\xEF\xBF\xBD";
                ++next;
            }
            if (i < p.repeats) {
                bytes += unitBytes;
                expected += unit;
            }
        }
        const std::string text = cp932::Decode(bytes);
        EXPECT_TRUE(text == expected);
        EXPECT_EQ(text.size(), expected.size());
    }
}

// Characters where Windows would write a look-alike without WC_NO_BEST_FIT_CHARS.
TEST(Cp932Win32Test, NoLookAlikeIsWritten) {
    const cp932::EncodeResult result = cp932::Encode("àéü½");
    EXPECT_EQ(result.bytes, "????");
    EXPECT_EQ(result.unmappable, (std::vector<char32_t>{U'à', U'é', U'ü', U'½'}));
}

}  // namespace
}  // namespace brevalo
