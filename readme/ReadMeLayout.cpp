#include "readme/ReadMeLayout.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "readme/ReadMeWording.h"

namespace brevalo {

using namespace wording;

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

constexpr std::string_view kCrLf = "\r\n";

// Hands lines to the sink and remembers the first failure; every later call is skipped.
// One buffer serves all composed lines, so big fields are copied once, into it.
class Composer {
public:
    Composer(LineSink& sink, std::string_view cutLine1, std::string_view cutLine2)
        : m_sink(sink), m_cutLine1(cutLine1), m_cutLine2(cutLine2) {}

    bool Failed() const { return m_failure.has_value(); }
    std::optional<ComposeFailure> TakeFailure() { return std::move(m_failure); }

    void Put(std::string_view line) {
        if (Failed()) {
            return;
        }
        if (IoStatus status = m_sink.Put(line)) {
            m_failure = std::move(*status);
        }
    }

    void Put(std::string_view a, std::string_view b) { PutJoined({a, b}); }
    void Put(std::string_view a, std::string_view b, std::string_view c) { PutJoined({a, b, c}); }

    void PutWithCrLf(std::string_view text) { PutJoined({text, kCrLf}); }

    // The parts joined into one line.
    void PutJoined(std::initializer_list<std::string_view> parts) {
        if (Failed()) {
            return;
        }
        m_buffer.clear();
        for (std::string_view part : parts) {
            m_buffer.append(part);
        }
        Put(std::string_view(m_buffer));
    }

    void PutCutLine(CutLineKey key) {
        if (Failed()) {
            return;
        }
        const bool first = key == CutLineKey::CutLine1;
        Expected<std::string, CutLineError> line =
            MakeCutLine(first ? m_cutLine1 : m_cutLine2, first ? kCutLine1Unit : kCutLine2Unit);
        if (!line) {
            m_failure = CutLineFailure{key, line.error()};
            return;
        }
        Put(*line);
    }

private:
    LineSink& m_sink;
    std::string_view m_cutLine1;
    std::string_view m_cutLine2;
    std::string m_buffer;
    std::optional<ComposeFailure> m_failure;
};

void ComposePayment(const ReadMeSheet& sheet, Composer& out) {
    out.Put(kPaymentHeading);
    out.Put(kMoneyHeading);
    out.Put(sheet.txtMoney);
    out.Put(std::string_view());
    if (IsChecked(sheet.chkVector)) {
        out.Put(kVectorHeading);
        out.PutJoined({kVectorOpen, sheet.txtVector, kVectorClose, kCrLf});
    }
    if (IsChecked(sheet.chkRemit)) {
        out.Put(kRemitHeading);
        out.PutWithCrLf(sheet.txtRemit);
    }
    if (IsChecked(sheet.chkLetter)) {
        out.Put(kLetterHeading);
        out.Put(kLetterNote);
        out.PutWithCrLf(sheet.txtLetter);
    }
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

std::optional<ComposeFailure> ComposeReadMe(const ReadMeSheet& sheet, std::string_view cutLine1,
                                            std::string_view cutLine2, LineSink& sink) {
    Composer out(sink, cutLine1, cutLine2);

    out.PutCutLine(CutLineKey::CutLine1);
    out.Put(kSoftNameHeading, sheet.txtSoftName);
    out.Put(kVersionHeading, sheet.txtVersion);
    out.Put(kArcNameHeading, sheet.txtArcName);
    out.Put(kMakerHeading, sheet.txtMaker);
    out.Put(kDeveHeading, sheet.txtDeve);
    out.Put(kConfirmHeading, sheet.txtConfirm);
    out.Put(kSoftTypeHeading, sheet.cmbSoftType.text);
    out.Put(kPublicationHeading, sheet.txtPublication);
    out.Put(kLastUpdateHeading, sheet.txtLastUpdate);
    out.Put(kReprintingHeading, sheet.cmbReprinting.text);
    out.Put(kDistributeHeading, sheet.cmbDistribute.text);
    if (IsChecked(sheet.chkRuntime)) {
        out.Put(kRuntimeHeading, sheet.txtRuntime);
    }
    if (IsChecked(sheet.chkWWW)) {
        out.Put(kWWWHeading, sheet.txtWWW);
    }
    if (IsChecked(sheet.chkSupport)) {
        out.Put(kSupportHeading, sheet.txtSupport);
    }
    if (IsChecked(sheet.chkMail)) {
        out.Put(kMailHeading, sheet.txtMail);
    }
    out.PutCutLine(CutLineKey::CutLine1);
    out.Put(std::string_view());

    out.PutCutLine(CutLineKey::CutLine2);
    if (IsChecked(sheet.chkIntro)) {
        out.Put(kIntroHeading);
        out.PutWithCrLf(sheet.txtIntro);
    }
    out.Put(kInstallHeading);
    out.PutWithCrLf(sheet.txtInstall);
    out.Put(kUnInstallHeading);
    out.PutWithCrLf(sheet.txtUnInstall);
    if (AsksForMoney(sheet.cmbSoftType.index) && !out.Failed()) {
        ComposePayment(sheet, out);
    }
    if (IsChecked(sheet.chkResponsibility)) {
        out.Put(kResponsibilityHeading);
        out.Put(kCopyrightBefore, sheet.txtMaker, kCopyrightAfter);
        for (std::string_view line : kResponsibilityLines) {
            out.Put(line);
        }
    } else {
        out.Put(kOwnResponsibilityHeading);
        out.Put(sheet.txtResponsibility);
    }
    out.PutCutLine(CutLineKey::CutLine2);

    return out.TakeFailure();
}

namespace {

// Collects the lines into one text; never fails.
class TextSink : public LineSink {
public:
    explicit TextSink(std::string& text) : m_text(text) {}
    IoStatus Put(std::string_view line) override {
        m_text.append(line);
        m_text.append(kCrLf);
        return std::nullopt;
    }

private:
    std::string& m_text;
};

}  // namespace

Expected<std::string, CutLineFailure> ComposeReadMeText(const ReadMeSheet& sheet,
                                                        std::string_view cutLine1,
                                                        std::string_view cutLine2) {
    // Reserving for every field (the maker stands twice) avoids regrowing a text of many
    // megabytes; the fixed wording fits in the rest.
    std::size_t size = 8192;
    for (const std::string* field :
         {&sheet.txtSoftName,      &sheet.txtVersion, &sheet.txtArcName, &sheet.txtPublication,
          &sheet.txtLastUpdate,    &sheet.txtMaker,   &sheet.txtMaker,   &sheet.txtDeve,
          &sheet.txtConfirm,       &sheet.txtRuntime, &sheet.txtWWW,     &sheet.txtSupport,
          &sheet.txtMail,          &sheet.txtIntro,   &sheet.txtInstall, &sheet.txtUnInstall,
          &sheet.txtMoney,         &sheet.txtVector,  &sheet.txtRemit,   &sheet.txtLetter,
          &sheet.txtResponsibility}) {
        size += field->size();
    }
    std::string text;
    text.reserve(size);
    TextSink sink(text);
    std::optional<ComposeFailure> failure = ComposeReadMe(sheet, cutLine1, cutLine2, sink);
    if (failure) {
        // The sink cannot fail, so only a cut line can.
        return MakeUnexpected(std::get<CutLineFailure>(*failure));
    }
    return text;
}

}  // namespace brevalo
