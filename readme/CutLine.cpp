#include "readme/CutLine.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace brevalo {

namespace {

// The value of a count text, kept exactly so that the rounding of N - 1 never depends on
// binary floating point: N = sign * 0.digits * 10^point, digits without leading or trailing
// zeros (empty for zero).
struct Decimal {
    bool negative = false;
    std::string digits;
    std::int64_t point = 0;
};

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Which texts count as numbers:
//   [blanks] [+|-] digits [. [digits]] [(e|E) [+|-] digits] [blanks]
//   [blanks] [+|-] . digits           [(e|E) [+|-] digits] [blanks]
// where blanks are ASCII spaces and tabs. So "40", " 80 ", "+3", "-5", "2.5", ".5", "5.",
// "1e2" and "4.0E+1" are numbers. Not numbers: the empty text, blanks alone, a lone sign or
// point, digit grouping ("1,000"), full-width digits, hexadecimal, "inf", "nan", a sign
// with blanks after it, and anything else left over after the number.
std::optional<Decimal> ParseCount(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && IsBlank(text[i])) {
        ++i;
    }
    Decimal value;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        value.negative = text[i] == '-';
        ++i;
    }
    std::string all;  // integer and fraction digits, without the point
    std::size_t intDigits = 0;
    while (i < n && IsDigit(text[i])) {
        all.push_back(text[i++]);
        ++intDigits;
    }
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && IsDigit(text[i])) {
            all.push_back(text[i++]);
        }
    }
    if (all.empty()) {
        return std::nullopt;
    }
    std::int64_t exponent = 0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == '+' || text[i] == '-')) {
            negativeExponent = text[i] == '-';
            ++i;
        }
        if (i == n || !IsDigit(text[i])) {
            return std::nullopt;
        }
        while (i < n && IsDigit(text[i])) {
            // Any exponent this large already decides the outcome; stop growing it.
            if (exponent < 1'000'000'000) {
                exponent = exponent * 10 + (text[i] - '0');
            }
            ++i;
        }
        if (negativeExponent) {
            exponent = -exponent;
        }
    }
    while (i < n && IsBlank(text[i])) {
        ++i;
    }
    if (i != n) {
        return std::nullopt;
    }

    const std::size_t first = all.find_first_not_of('0');
    if (first == std::string::npos) {
        return value;  // zero
    }
    const std::size_t last = all.find_last_not_of('0');
    value.digits = all.substr(first, last - first + 1);
    value.point =
        static_cast<std::int64_t>(intDigits) - static_cast<std::int64_t>(first) + exponent;
    return value;
}

enum class Fraction { Zero, BelowHalf, Half, AboveHalf };

// N - 1 rounded to the nearest integer, a half going to the even neighbour. Nothing when
// the result is certainly outside the signed 16-bit range.
std::optional<std::int64_t> RoundedCountLess1(const Decimal& value) {
    if (value.digits.empty()) {
        return -1;
    }
    // 0.d... * 10^point with d != 0 is at least 10^(point-1): seven integer digits are
    // out of range whatever the rest says.
    if (value.point > 6) {
        return std::nullopt;
    }
    std::int64_t whole = 0;
    const auto digitCount = static_cast<std::int64_t>(value.digits.size());
    for (std::int64_t k = 0; k < value.point; ++k) {
        const char d = k < digitCount ? value.digits[static_cast<std::size_t>(k)] : '0';
        whole = whole * 10 + (d - '0');
    }
    Fraction fraction = Fraction::Zero;
    if (value.point < digitCount) {
        if (value.point < 0) {
            fraction = Fraction::BelowHalf;  // 0.0...d
        } else {
            const auto at = static_cast<std::size_t>(value.point);
            const char d = value.digits[at];
            const bool more = at + 1 < value.digits.size();
            if (d < '5') {
                fraction = Fraction::BelowHalf;
            } else if (d > '5' || more) {
                fraction = Fraction::AboveHalf;
            } else {
                fraction = Fraction::Half;
            }
        }
    }
    // Rounds base + f (base >= 0, 0 <= f < 1) half to even.
    const auto roundHalfEven = [](std::int64_t base, Fraction f) {
        switch (f) {
            case Fraction::Zero:
            case Fraction::BelowHalf:
                return base;
            case Fraction::AboveHalf:
                return base + 1;
            case Fraction::Half:
                return base % 2 == 0 ? base : base + 1;
        }
        return base;
    };
    if (value.negative) {
        // N - 1 = -((whole + 1) + f)
        return -roundHalfEven(whole + 1, fraction);
    }
    if (whole >= 1) {
        return roundHalfEven(whole - 1, fraction);  // (whole - 1) + f
    }
    // 0 < N < 1: N - 1 = -(1 - f)
    switch (fraction) {
        case Fraction::Zero:
        case Fraction::BelowHalf:
            return -1;
        case Fraction::Half:
        case Fraction::AboveHalf:
            return 0;
    }
    return -1;
}

}  // namespace

Expected<std::string, CutLineError> MakeCutLine(std::string_view countText, std::string_view unit) {
    const std::optional<Decimal> count = ParseCount(countText);
    if (!count) {
        return MakeUnexpected(CutLineError::NotANumber);
    }
    const std::optional<std::int64_t> last = RoundedCountLess1(*count);
    if (!last || *last < INT16_MIN || *last > INT16_MAX) {
        return MakeUnexpected(CutLineError::Overflow);
    }
    // A 16-bit counter running from 0 to 32767 overflows on its last increment, after the
    // whole line was built; the line is lost either way, so it is not built at all.
    if (*last == INT16_MAX) {
        return MakeUnexpected(CutLineError::Overflow);
    }
    std::string line;
    if (*last >= 0) {
        const auto units = static_cast<std::size_t>(*last + 1);
        line.reserve(units * unit.size());
        for (std::size_t k = 0; k < units; ++k) {
            line.append(unit);
        }
    }
    return line;
}

bool IsWholeCount(std::string_view countText) {
    return !countText.empty() && countText.size() <= 3 &&
           countText.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace brevalo
