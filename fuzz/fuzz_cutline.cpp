// MakeCutLine against a plain model of its rule, written here on its own:
//   number   = [blanks] [sign] (digits [. [digits]] | . digits) [(e|E) [sign] digits] [blanks]
//   blanks   = ASCII spaces and tabs
//   L        = N - 1 rounded to the nearest whole number, a half to the even one
//   L outside -32768..32767, or L = 32767 (the 16-bit counter overflows on its last step):
//              overflow; otherwise L + 1 units, none for L < 0.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "readme/ReadMeLayout.h"

namespace {

void Fail(const char* what) {
    std::fprintf(stderr, "fuzz_cutline: %s\n", what);
    std::abort();
}

struct ModelNumber {
    bool negative = false;
    std::string digits;      // integer and fraction digits together
    std::int64_t point = 0;  // digits before the decimal point, after the exponent
};

bool Blank(char c) {
    return c == ' ' || c == '\t';
}
bool Digit(char c) {
    return c >= '0' && c <= '9';
}

std::optional<ModelNumber> ModelParse(std::string_view s) {
    ModelNumber number;
    std::size_t at = 0;
    const auto more = [&] { return at < s.size(); };
    while (more() && Blank(s[at])) {
        ++at;
    }
    if (more() && (s[at] == '-' || s[at] == '+')) {
        number.negative = s[at++] == '-';
    }
    std::size_t before = 0;
    while (more() && Digit(s[at])) {
        number.digits += s[at++];
        ++before;
    }
    std::size_t after = 0;
    if (more() && s[at] == '.') {
        ++at;
        while (more() && Digit(s[at])) {
            number.digits += s[at++];
            ++after;
        }
    }
    if (before + after == 0) {
        return std::nullopt;
    }
    std::int64_t exponent = 0;
    if (more() && (s[at] == 'e' || s[at] == 'E')) {
        ++at;
        bool down = false;
        if (more() && (s[at] == '-' || s[at] == '+')) {
            down = s[at++] == '-';
        }
        if (!more() || !Digit(s[at])) {
            return std::nullopt;
        }
        for (; more() && Digit(s[at]); ++at) {
            exponent = std::min<std::int64_t>(exponent * 10 + (s[at] - '0'), 1'000'000'000'000);
        }
        if (down) {
            exponent = -exponent;
        }
    }
    while (more() && Blank(s[at])) {
        ++at;
    }
    if (more()) {
        return std::nullopt;
    }
    number.point = static_cast<std::int64_t>(before) + exponent;
    return number;
}

// The model's outcome: the number of units, or why there is no line.
std::variant<std::int64_t, brevalo::CutLineError> ModelUnits(std::string_view text) {
    std::optional<ModelNumber> parsed = ModelParse(text);
    if (!parsed) {
        return brevalo::CutLineError::NotANumber;
    }
    ModelNumber n = *parsed;
    while (!n.digits.empty() && n.digits.front() == '0') {
        n.digits.erase(0, 1);
        --n.point;
    }
    std::int64_t whole = 0;
    int half = -1;  // the fraction against one half: -1 below, 0 equal, 1 above
    if (!n.digits.empty()) {
        if (n.point > 7) {
            return brevalo::CutLineError::Overflow;  // |N| >= 10^7
        }
        if (n.point >= 0) {
            const auto p = static_cast<std::size_t>(n.point);
            std::string intPart = n.digits.substr(0, std::min(p, n.digits.size()));
            intPart.append(p > n.digits.size() ? p - n.digits.size() : 0, '0');
            for (const char c : intPart) {
                whole = whole * 10 + (c - '0');
            }
            const std::string frac = p < n.digits.size() ? n.digits.substr(p) : std::string();
            if (!frac.empty()) {
                if (frac[0] != '5') {
                    half = frac[0] > '5' ? 1 : -1;
                } else {
                    half = frac.find_first_not_of('0', 1) == std::string::npos ? 0 : 1;
                }
            }
        }
        // n.point < 0: a fraction below 0.1, so below one half.
    }
    // N = +-(whole + fraction); L = round(N - 1).
    std::int64_t lower = 0;  // the whole number just below N - 1 (or equal to it)
    std::int64_t last = 0;
    const bool hasFraction =
        !n.digits.empty() &&
        (n.point < 0 || half != -1 || n.digits.size() > static_cast<std::size_t>(n.point));
    if (!n.negative) {
        lower = whole - 1;
        if (!hasFraction || half < 0) {
            last = lower;
        } else if (half > 0) {
            last = lower + 1;
        } else {
            last = (lower % 2 == 0) ? lower : lower + 1;
        }
    } else {
        const std::int64_t upper = -whole - 1;  // N - 1 lies in (upper - 1, upper]
        if (!hasFraction || half < 0) {
            last = upper;
        } else if (half > 0) {
            last = upper - 1;
        } else {
            last = (upper % 2 == 0) ? upper : upper - 1;
        }
    }
    if (last < -32768 || last >= 32767) {
        return brevalo::CutLineError::Overflow;
    }
    return last < 0 ? 0 : last + 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 256) {
        return 0;
    }
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto model = ModelUnits(text);
    for (const std::string_view unit : {brevalo::kCutLine1Unit, brevalo::kCutLine2Unit}) {
        const auto line = brevalo::MakeCutLine(text, unit);
        if (std::holds_alternative<brevalo::CutLineError>(model)) {
            if (line) {
                Fail("a line was made where the rule has none");
            }
            if (line.error() != std::get<brevalo::CutLineError>(model)) {
                Fail("the failure is of the wrong kind");
            }
            continue;
        }
        if (!line) {
            Fail("no line where the rule makes one");
        }
        const auto units = static_cast<std::size_t>(std::get<std::int64_t>(model));
        if (line->size() != units * unit.size()) {
            Fail("the line has the wrong number of units");
        }
        for (std::size_t k = 0; k < line->size(); k += unit.size()) {
            if (std::string_view(*line).substr(k, unit.size()) != unit) {
                Fail("the line is not made of its unit alone");
            }
        }
    }
    return 0;
}
