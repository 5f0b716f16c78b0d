/*
 * Feeds count texts to MakeCutLine and expects either a line of that many repeated units or a
 * particular error. The rows cover rounding, the 16-bit bounds, exponents, surrounding blanks and
 * malformed numbers. Zero and negative counts within the bounds are successes that give an empty
 * line, not errors.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "readme/CutLine.h"

namespace brevalo {
namespace {

// Zero times gives an empty string, the expected line for rows such as "0" and "-5".
std::string Repeat(std::string_view unit, int times) {
    std::string text;
    for (int k = 0; k < times; ++k) {
        text.append(unit);
    }
    return text;
}

// Either the number of units the line holds or the failure.
using Expect = std::variant<int, CutLineError>;

struct CutLineCase {
    const char* text;
    Expect expected;
};

constexpr CutLineError kNaN = CutLineError::NotANumber;
constexpr CutLineError kOverflow = CutLineError::Overflow;

// The line holds one unit more than the rounded N - 1, and at least none. "2.5" gives 1.5, rounded
// to 2, so 3 units; "3.5" gives 2.5, also rounded to 2, so again 3 units.
const CutLineCase kCases[] = {
    // Plain counts.
    {"1", 1},
    {"0", 0},
    {"-5", 0},
    {"80", 80},
    {"40", 40},
    // N - 1 rounded half to even.
    {"2.5", 3},
    {"3.5", 3},
    {"1.5", 1},
    {"4.5", 5},
    {"0.5", 1},
    {"0.4", 0},
    {"0.6", 1},
    {"-0.5", 0},
    {"2.4", 2},
    {"2.6", 3},
    // Exact decimal: a hair above one half rounds up where a double would see 1.5.
    {"1.5000000000000000000001", 2},
    {"40.000000000000000000001", 40},
    // The 16-bit bounds.
    {"32767", 32767},
    {"32767.5", 32767},
    {"32767.6", kOverflow},
    {"32768", kOverflow},
    {"100000", kOverflow},
    {"99999999999999999999999", kOverflow},
    {"-32767", 0},
    {"-32767.5", 0},
    {"-32767.6", kOverflow},
    {"-32768", kOverflow},
    // Not numbers.
    {"", kNaN},
    {"abc", kNaN},
    {" ", kNaN},
    {"+", kNaN},
    {"-", kNaN},
    {".", kNaN},
    {"40abc", kNaN},
    {"1 0", kNaN},
    {"- 5", kNaN},
    {"1,000", kNaN},
    {"\xEF\xBC\x94\xEF\xBC\x90", kNaN},  // full-width 40
    {"0x10", kNaN},
    {"inf", kNaN},
    {"nan", kNaN},
    {"1e", kNaN},
    {"1e+", kNaN},
    {"e5", kNaN},
    {"40\r\n", kNaN},
    // Other accepted forms.
    {" 40 ", 40},
    {"\t3\t", 3},
    {"+3", 3},
    {"00040", 40},
    {".5", 1},
    {"5.", 5},
    {"1e2", 100},
    {"4.0E+1", 40},
    {"400e-1", 40},
    {"3.2767e4", 32767},
    {"1e5", kOverflow},
    {"1e999999999999999", kOverflow},
    {"1e-999999999999999", 0},
    {"0e999999999999999", 0},
    {"-0", 0},
};

TEST(MakeCutLine, CountTexts) {
    for (const CutLineCase& c : kCases) {
        SCOPED_TRACE(std::string("count text \"") + c.text + "\"");
        // Both units must give the same count, since the count depends on the text alone.
        for (std::string_view unit : {kCutLine1Unit, kCutLine2Unit}) {
            const Expected<std::string, CutLineError> line = MakeCutLine(c.text, unit);
            if (const int* units = std::get_if<int>(&c.expected)) {
                // A fatal check, because the line is read next; it ends the whole test, so later
                // rows are not reached after such a failure.
                ASSERT_TRUE(line.has_value());
                EXPECT_EQ(*line, Repeat(unit, *units));
            } else {
                ASSERT_FALSE(line.has_value());
                EXPECT_EQ(line.error(), std::get<CutLineError>(c.expected));
            }
        }
    }
}

}  // namespace
}  // namespace brevalo
