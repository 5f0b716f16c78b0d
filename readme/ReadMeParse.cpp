#include "readme/ReadMeParse.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>
#include <span>
#include <utility>
#include <variant>
#include <vector>

#include "codepage/Cp932.h"
#include "codepage/Utf8.h"
#include "readme/LooseLines.h"
#include "readme/ReadMeLayout.h"
#include "readme/ReadMeWording.h"
#include "readme/ShownLine.h"

// How the multi-line texts are read. The layout writes a text, then one appended line
// break, then the next heading; so a text ends at an empty line followed by a heading that
// may come next, and a text that itself ended in a line break gives one more empty line,
// which belongs to the text. Which headings may come next follows from the headings the
// sheet can hold, in their order: after 振込み the 現金書留 heading (with its note line) or
// either copyright heading, and so on. Each text ends at the first such heading after which
// the rest of the file reads, so every section the file holds gets its own heading and a
// text never swallows a later section's heading and fixed lines. A heading line inside a
// text stays in the text wherever it is not right after an empty line, or is not one of the
// headings that may follow that text, or the rest would not read from it.
//
// The one case that stays ambiguous: a text holding an empty line followed by a heading
// that may follow it (with that heading's fixed lines), where the rest reads from there.
// The file is the same as that of the sheet whose text ends there and whose next section
// begins with the rest, and it is read as that sheet. (With a cut count of 0 the closing
// cut line is itself empty, so empty lines added at the end of a file with the own
// copyright text are read as that text's.)

namespace brevalo {

using namespace wording;

namespace {

constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kBracketOpener = "【";
constexpr std::string_view kAngleOpener = "<<<";

// Every heading of the body, to find where a text that has no end went wrong.
constexpr std::string_view kBodyHeadings[] = {
    kIntroHeading,          kInstallHeading,          kUnInstallHeading, kPaymentHeading,
    kMoneyHeading,          kVectorHeading,           kRemitHeading,     kLetterHeading,
    kResponsibilityHeading, kOwnResponsibilityHeading};

// The lines of the text, each without its CR LF or LF; the line end after the last line
// makes no line of its own.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    // Counted first: a big file's lines never make the list grow by copies.
    lines.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        std::string_view line =
            text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        if (end == std::string_view::npos) {
            break;
        }
        at = end + 1;
    }
    return lines;
}

bool IsCutLine(std::string_view line, std::string_view unit) {
    if (line.size() % unit.size() != 0) {
        return false;
    }
    for (std::size_t at = 0; at < line.size(); at += unit.size()) {
        if (line.substr(at, unit.size()) != unit) {
            return false;
        }
    }
    return true;
}

// The unit repeated at least as long as the line: the cut line the line should be.
std::string Repeated(std::string_view unit, std::size_t length) {
    std::string line;
    while (line.size() <= length) {
        line += unit;
    }
    return line;
}

std::string LineOf(std::string_view literal) {
    return "「" + Visible(literal) + "」の行";
}

std::string StartingWith(std::string_view heading) {
    return "「" + Visible(heading) + "」で始まる行";
}

std::string Listed(std::span<const std::string_view> items) {
    std::string text;
    for (std::string_view item : items) {
        text += "「" + Visible(item) + "」";
    }
    return text;
}

std::string OneLineOf(std::span<const std::string_view> lines) {
    return lines.size() == 1 ? LineOf(lines[0]) : Listed(lines) + "のどれかの行";
}

std::string CutLineOf(std::string_view unit) {
    return "「" + std::string(unit) + "」を繰り返した区切り線";
}

class Reader {
public:
    // With `share`, the lines lie in a text that outlives the fields, and the texts that
    // stand in it as the sheet holds them are left there.
    Reader(std::vector<std::string_view> lines, bool share)
        : m_lines(std::move(lines)), m_share(share) {
        for (TextSearch& search : m_searches) {
            search.failsFrom = m_lines.size();
        }
    }

    bool Read() {
        std::size_t body = 0;
        return Header(body) && Body(body);
    }

    ReadMeParseFailure TakeFailure() { return std::move(m_failure); }
    ReadMeFields TakeFields() { return std::move(m_fields); }

private:
    enum TextKey { kIntroText, kInstallText, kUnInstallText, kRemitText, kLetterText, kTextKeys };

    std::size_t Count() const { return m_lines.size(); }
    bool IsBlank(std::size_t at) const { return at < Count() && IsBlankLine(m_lines[at]); }
    bool IsFixed(std::size_t at, std::string_view text) const {
        return at < Count() && IsFixedLine(m_lines[at], text);
    }
    bool IsHeading(std::size_t at, std::string_view heading) const {
        return at < Count() && IsHeadingLine(m_lines[at], heading);
    }
    bool IsOneOf(std::size_t at, std::span<const std::string_view> headings) const {
        return std::any_of(headings.begin(), headings.end(),
                           [&](std::string_view heading) { return IsHeading(at, heading); });
    }
    std::string_view Trimmed(std::size_t at) const {
        return at < Count() ? WithoutTrailingBlanks(m_lines[at]) : std::string_view();
    }

    // What stands at the line, shown up to past its first difference from the nearest of
    // the references.
    std::string Found(std::size_t at, std::span<const std::string_view> references = {}) const {
        if (at >= Count()) {
            return "ファイルがそこで終わっています";
        }
        const std::string_view line = m_lines[at];
        if (line.empty()) {
            return "空の行です";
        }
        std::size_t differs = 0;
        for (std::string_view reference : references) {
            differs = std::max(differs, FirstDifference(line, reference));
        }
        return QuotedVisibly(line, differs) + "と書かれています";
    }
    // The same when the difference is known to be at byte `keep` of the line.
    std::string FoundKeeping(std::size_t at, std::size_t keep) const {
        if (at >= Count() || m_lines[at].empty()) {
            return Found(at);
        }
        return QuotedVisibly(m_lines[at], keep) + "と書かれています";
    }
    std::string Found(std::size_t at, std::string_view reference) const {
        return Found(at, std::span<const std::string_view>(&reference, 1));
    }

    // Keeps the failure that reached furthest into the file; always false.
    bool Fail(std::size_t at, std::string expected, std::string found) {
        if (!m_failed || at + 1 > m_failure.line) {
            m_failed = true;
            m_failure = {at + 1, std::move(expected), std::move(found)};
        }
        return false;
    }

    template <typename T, typename V>
    void Set(T ReadMeSheet::*field, V&& value) {
        m_fields.values.*field = std::forward<V>(value);
        m_fields.held.emplace_back(field);
    }

    // The text of lines [from, to) joined with CR LF: where the file holds exactly that, the
    // file's own stretch of text when sharing, else a copy.
    void SetText(std::string ReadMeSheet::*field, std::size_t from, std::size_t to) {
        if (m_share && from < to) {
            const char* const begin = m_lines[from].data();
            const char* const end = m_lines[to - 1].data() + m_lines[to - 1].size();
            std::size_t joined = kCrLf.size() * (to - from - 1);
            for (std::size_t at = from; at < to; ++at) {
                joined += m_lines[at].size();
            }
            // The lines lie in order in one text, so only CR LF between them gives that length.
            if (joined > 0 && static_cast<std::size_t>(end - begin) == joined) {
                m_fields.inFile.push_back({field, std::string_view(begin, joined)});
                m_fields.held.emplace_back(field);
                return;
            }
        }
        Set(field, Join(from, to));
    }

    // Lines [from, to) joined with CR LF.
    std::string Join(std::size_t from, std::size_t to) const {
        std::string text;
        for (std::size_t at = from; at < to; ++at) {
            if (at > from) {
                text += kCrLf;
            }
            text += m_lines[at];
        }
        return text;
    }

    // The value after the row's heading, however the heading is spaced.
    std::optional<std::string_view> RowValue(std::size_t at, std::string_view heading) const {
        if (at >= Count()) {
            return std::nullopt;
        }
        const std::optional<std::size_t> length = HeadingPrefix(m_lines[at], heading);
        if (!length) {
            return std::nullopt;
        }
        return m_lines[at].substr(*length);
    }

    bool Row(std::size_t& at, std::string_view heading, std::string ReadMeSheet::*field) {
        const std::optional<std::string_view> value = RowValue(at, heading);
        if (!value) {
            return Fail(at, StartingWith(heading), Found(at, heading));
        }
        Set(field, std::string(*value));
        ++at;
        return true;
    }

    // An empty item text is what the layout writes when nothing is chosen.
    bool ChoiceRow(std::size_t& at, std::string_view heading,
                   std::span<const std::string_view> items, Choice ReadMeSheet::*field) {
        const std::optional<std::string_view> value = RowValue(at, heading);
        if (!value) {
            return Fail(at, StartingWith(heading), Found(at, heading));
        }
        const std::string_view text = WithoutTrailingBlanks(*value);
        if (text.empty()) {
            Set(field, Choice{-1, std::string()});
        } else {
            const auto item = std::find(items.begin(), items.end(), text);
            if (item == items.end()) {
                return Fail(at, "「" + Visible(heading) + "」の後に" + Listed(items) + "のどれか",
                            QuotedVisibly(text) + "は選べる項目にありません");
            }
            Set(field, Choice{static_cast<int>(item - items.begin()), std::string(text)});
        }
        ++at;
        return true;
    }

    bool CutLineAt(std::size_t at, std::string_view unit) {
        if (at >= Count()) {
            return Fail(at, CutLineOf(unit), Found(at));
        }
        if (!IsCutLine(Trimmed(at), unit)) {
            return Fail(at, CutLineOf(unit), Found(at, Repeated(unit, m_lines[at].size())));
        }
        return true;
    }

    bool Header(std::size_t& body) {
        if (Count() == 0) {
            return Fail(0, CutLineOf(kCutLine1Unit), "ファイルが空です");
        }
        if (!CutLineAt(0, kCutLine1Unit)) {
            return false;
        }
        m_cut1 = Trimmed(0);
        std::size_t at = 1;
        if (!Row(at, kSoftNameHeading, &ReadMeSheet::txtSoftName) ||
            !Row(at, kVersionHeading, &ReadMeSheet::txtVersion) ||
            !Row(at, kArcNameHeading, &ReadMeSheet::txtArcName) ||
            !Row(at, kMakerHeading, &ReadMeSheet::txtMaker) ||
            !Row(at, kDeveHeading, &ReadMeSheet::txtDeve) ||
            !Row(at, kConfirmHeading, &ReadMeSheet::txtConfirm) ||
            !ChoiceRow(at, kSoftTypeHeading, kSoftTypeItems, &ReadMeSheet::cmbSoftType) ||
            !Row(at, kPublicationHeading, &ReadMeSheet::txtPublication) ||
            !Row(at, kLastUpdateHeading, &ReadMeSheet::txtLastUpdate) ||
            !ChoiceRow(at, kReprintingHeading, kAnswerItems, &ReadMeSheet::cmbReprinting) ||
            !ChoiceRow(at, kDistributeHeading, kAnswerItems, &ReadMeSheet::cmbDistribute)) {
            return false;
        }
        // An absent row means that its box was not checked.
        const struct {
            std::string_view heading;
            CheckState ReadMeSheet::*box;
            std::string ReadMeSheet::*field;
        } optionalRows[] = {
            {kRuntimeHeading, &ReadMeSheet::chkRuntime, &ReadMeSheet::txtRuntime},
            {kWWWHeading, &ReadMeSheet::chkWWW, &ReadMeSheet::txtWWW},
            {kSupportHeading, &ReadMeSheet::chkSupport, &ReadMeSheet::txtSupport},
            {kMailHeading, &ReadMeSheet::chkMail, &ReadMeSheet::txtMail},
        };
        std::vector<std::string_view> passed;
        for (const auto& row : optionalRows) {
            if (const std::optional<std::string_view> value = RowValue(at, row.heading)) {
                Set(row.box, CheckState::Checked);
                Set(row.field, std::string(*value));
                ++at;
                passed.clear();
            } else {
                Set(row.box, CheckState::Unchecked);
                passed.push_back(row.heading);
            }
        }
        if (at >= Count() || Trimmed(at) != m_cut1) {
            // Whatever stands here was not one of the rows that may still come either.
            std::string expected = "1行目と同じ区切り線";
            if (!passed.empty()) {
                expected = Listed(passed) + "で始まる行か、" + expected;
            }
            std::vector<std::string_view> references(passed.begin(), passed.end());
            references.push_back(m_cut1);
            return Fail(at, std::move(expected), Found(at, references));
        }
        if (!IsBlank(at + 1)) {
            return Fail(at + 1, "空の行", Found(at + 1));
        }
        if (!CutLineAt(at + 2, kCutLine2Unit)) {
            return false;
        }
        m_cut2 = Trimmed(at + 2);
        m_cut2Line = at + 2;
        body = at + 3;
        return true;
    }

    bool Body(std::size_t at) {
        if (IsHeading(at, kIntroHeading)) {
            if (!TextBefore(kIntroText, at + 1, {kInstallHeading}, &ReadMeSheet::txtIntro,
                            [this](std::size_t next) { return Install(next); })) {
                return false;
            }
            Set(&ReadMeSheet::chkIntro, CheckState::Checked);
            return true;
        }
        if (!IsHeading(at, kInstallHeading)) {
            const std::string_view either[] = {kIntroHeading, kInstallHeading};
            return Fail(at, OneLineOf(either), Found(at, either));
        }
        if (!Install(at)) {
            return false;
        }
        Set(&ReadMeSheet::chkIntro, CheckState::Unchecked);
        return true;
    }

    // The text from line `from` up to the first empty line and one of the headings `next`
    // at line h for which then(h), reading on from there, succeeds. Fields are set only once
    // the rest has been read, so a reading that fails leaves nothing behind.
    template <typename Then>
    bool TextBefore(TextKey key, std::size_t from, std::initializer_list<std::string_view> next,
                    std::string ReadMeSheet::*field, Then then) {
        // How the rest reads after a heading does not depend on where the text began, so a
        // heading from which the rest did not read is never tried again for the same text.
        TextSearch& search = m_searches[key];
        const std::span<const std::string_view> headings(next.begin(), next.size());
        for (std::size_t h = from + 1; h < search.failsFrom; ++h) {
            if (!IsBlankLine(m_lines[h - 1]) || !IsOneOf(h, headings)) {
                continue;
            }
            search.latestHeading = std::max(search.latestHeading.value_or(0), h);
            if (then(h)) {
                SetText(field, from, h - 1);
                return true;
            }
        }
        search.failsFrom = std::min(search.failsFrom, from + 1);
        if (!search.latestHeading || *search.latestHeading <= from) {
            NoEndFound(from, headings);
        }
        return false;
    }

    // No heading that may end the text follows it. The heading the user changed or removed
    // stood before the first later heading of the body: the last line there that looks like
    // a heading, or else that later heading itself.
    void NoEndFound(std::size_t from, std::span<const std::string_view> next) {
        const std::string expected = "空の行に続く" + OneLineOf(next);
        std::size_t later = from + 1;
        while (later < Count() &&
               !(IsBlankLine(m_lines[later - 1]) && IsOneOf(later, kBodyHeadings))) {
            ++later;
        }
        const std::string_view opener =
            next.front().starts_with(kAngleOpener) ? kAngleOpener : kBracketOpener;
        for (std::size_t at = std::min(later, Count()); at > from + 1; --at) {
            const std::size_t h = at - 1;
            if (IsBlankLine(m_lines[h - 1]) && m_lines[h].starts_with(opener)) {
                Fail(h, expected, Found(h, next));
                return;
            }
        }
        if (later < Count()) {
            Fail(later, expected, Found(later, next));
            return;
        }
        Fail(from, "文章と、" + expected, "ファイルの終わりまで見つかりません");
    }

    bool Install(std::size_t heading) {
        return TextBefore(kInstallText, heading + 1, {kUnInstallHeading}, &ReadMeSheet::txtInstall,
                          [this](std::size_t next) { return UnInstall(next); });
    }

    bool UnInstall(std::size_t heading) {
        if (AsksForMoney(m_fields.values.cmbSoftType.index)) {
            return TextBefore(kUnInstallText, heading + 1, {kPaymentHeading},
                              &ReadMeSheet::txtUnInstall,
                              [this](std::size_t next) { return Payment(next); });
        }
        return TextBefore(
            kUnInstallText, heading + 1, {kResponsibilityHeading, kOwnResponsibilityHeading},
            &ReadMeSheet::txtUnInstall, [this](std::size_t next) { return Copyright(next, {}); });
    }

    bool Payment(std::size_t heading) {
        if (!IsHeading(heading + 1, kMoneyHeading)) {
            return Fail(heading + 1, LineOf(kMoneyHeading), Found(heading + 1, kMoneyHeading));
        }
        if (heading + 2 >= Count()) {
            return Fail(heading + 2, "代金の行", Found(heading + 2));
        }
        if (!IsBlank(heading + 3)) {
            return Fail(heading + 3, "空の行", Found(heading + 3));
        }
        if (!Vector(heading + 4)) {
            return false;
        }
        Set(&ReadMeSheet::txtMoney, std::string(m_lines[heading + 2]));
        return true;
    }

    bool Vector(std::size_t at) {
        if (!IsHeading(at, kVectorHeading)) {
            if (!Remit(at, {kVectorHeading})) {
                return false;
            }
            Set(&ReadMeSheet::chkVector, CheckState::Unchecked);
            return true;
        }
        const std::string_view line = Trimmed(at + 1);
        const std::string_view close = WithoutTrailingBlanks(kVectorClose);
        if (line.size() < kVectorOpen.size() + close.size() || !line.starts_with(kVectorOpen) ||
            !line.ends_with(close)) {
            return Fail(at + 1,
                        "「" + Visible(kVectorOpen) + "」で始まり「" + Visible(kVectorClose) +
                            "」で終わる行",
                        FoundKeeping(at + 1, line.starts_with(kVectorOpen)
                                                 ? line.size()
                                                 : FirstDifference(line, kVectorOpen)));
        }
        if (!IsBlank(at + 2)) {
            return Fail(at + 2, "空の行", Found(at + 2));
        }
        if (!Remit(at + 3, {})) {
            return false;
        }
        Set(&ReadMeSheet::chkVector, CheckState::Checked);
        const std::size_t length = line.size() - kVectorOpen.size() - close.size();
        Set(&ReadMeSheet::txtVector, std::string(line.substr(kVectorOpen.size(), length)));
        return true;
    }

    // `passed`: the headings that could have stood at `at` before this one.
    bool Remit(std::size_t at, std::vector<std::string_view> passed) {
        if (!IsHeading(at, kRemitHeading)) {
            passed.push_back(kRemitHeading);
            if (!Letter(at, std::move(passed))) {
                return false;
            }
            Set(&ReadMeSheet::chkRemit, CheckState::Unchecked);
            return true;
        }
        if (!TextBefore(kRemitText, at + 1,
                        {kLetterHeading, kResponsibilityHeading, kOwnResponsibilityHeading},
                        &ReadMeSheet::txtRemit,
                        [this](std::size_t next) { return Letter(next, {}); })) {
            return false;
        }
        Set(&ReadMeSheet::chkRemit, CheckState::Checked);
        return true;
    }

    bool Letter(std::size_t at, std::vector<std::string_view> passed) {
        if (!IsHeading(at, kLetterHeading)) {
            passed.push_back(kLetterHeading);
            if (!Copyright(at, std::move(passed))) {
                return false;
            }
            Set(&ReadMeSheet::chkLetter, CheckState::Unchecked);
            return true;
        }
        if (!IsFixed(at + 1, kLetterNote)) {
            return Fail(at + 1, LineOf(kLetterNote), Found(at + 1, kLetterNote));
        }
        if (!TextBefore(kLetterText, at + 2, {kResponsibilityHeading, kOwnResponsibilityHeading},
                        &ReadMeSheet::txtLetter,
                        [this](std::size_t next) { return Copyright(next, {}); })) {
            return false;
        }
        Set(&ReadMeSheet::chkLetter, CheckState::Checked);
        return true;
    }

    std::string OwnerLine() const {
        return std::string(kCopyrightBefore) + m_fields.values.txtMaker +
               std::string(kCopyrightAfter);
    }

    // The two copyright headings differ only in their spacing: spaced as the layout writes
    // one, it is that one; spaced otherwise, the standard text after it tells.
    bool Copyright(std::size_t at, std::vector<std::string_view> passed) {
        if (Trimmed(at) == kResponsibilityHeading) {
            return StandardCopyright(at);
        }
        if (Trimmed(at) == kOwnResponsibilityHeading) {
            return OwnCopyright(at);
        }
        if (IsHeading(at, kResponsibilityHeading)) {
            return IsFixed(at + 1, OwnerLine()) ? StandardCopyright(at) : OwnCopyright(at);
        }
        passed.push_back(kResponsibilityHeading);
        passed.push_back(kOwnResponsibilityHeading);
        return Fail(at, OneLineOf(passed), Found(at, passed));
    }

    bool StandardCopyright(std::size_t heading) {
        const std::string owner = OwnerLine();
        if (!IsFixed(heading + 1, owner)) {
            return Fail(heading + 1, LineOf(owner), Found(heading + 1, owner));
        }
        std::size_t at = heading + 2;
        for (std::string_view line : kResponsibilityLines) {
            if (!IsFixed(at, line)) {
                return Fail(at, LineOf(line), Found(at, line));
            }
            ++at;
        }
        if (!ClosingCutLine(at)) {
            return false;
        }
        Set(&ReadMeSheet::chkResponsibility, CheckState::Checked);
        return true;
    }

    // The own text runs up to the closing cut line: the last line that is not empty, or the
    // last line when the cut line itself is empty.
    bool OwnCopyright(std::size_t heading) {
        std::size_t closing = Count() - 1;
        while (!m_cut2.empty() && closing > heading && IsBlankLine(m_lines[closing])) {
            --closing;
        }
        if (closing <= heading) {
            return Fail(heading + 1, CutLineAgain(), Found(heading + 1, m_cut2));
        }
        if (!ClosingCutLine(closing)) {
            return false;
        }
        Set(&ReadMeSheet::chkResponsibility, CheckState::Unchecked);
        SetText(&ReadMeSheet::txtResponsibility, heading + 1, closing);
        return true;
    }

    // The closing cut line; only empty lines may follow it.
    bool ClosingCutLine(std::size_t at) {
        if (at >= Count() || Trimmed(at) != m_cut2) {
            return Fail(at, CutLineAgain(), Found(at, m_cut2));
        }
        for (std::size_t after = at + 1; after < Count(); ++after) {
            if (!IsBlankLine(m_lines[after])) {
                return Fail(after, "ファイルの終わり", Found(after));
            }
        }
        return true;
    }

    std::string CutLineAgain() const {
        return std::to_string(m_cut2Line + 1) + "行目と同じ区切り線" +
               (m_cut2.empty() ? "（空の行）" : "");
    }

    std::vector<std::string_view> m_lines;
    bool m_share = false;
    ReadMeFields m_fields;
    std::string_view m_cut1;
    std::string_view m_cut2;
    std::size_t m_cut2Line = 0;
    struct TextSearch {
        std::size_t failsFrom = 0;  // no heading from here on ends the text so that the rest reads
        std::optional<std::size_t> latestHeading;  // the latest heading seen that may end it
    };
    std::array<TextSearch, kTextKeys> m_searches;
    bool m_failed = false;
    ReadMeParseFailure m_failure;
};

// Where the last character of the bytes from `from` on begins when it is cut short (its
// lead byte asks for more bytes than follow), else their end: the bytes before it can be
// checked now, and the rest once the next piece has come.
std::size_t WholeCharactersEnd(std::string_view bytes, std::size_t from) {
    const auto continues = [&](std::size_t at) {
        return (static_cast<unsigned char>(bytes[at]) & 0xC0) == 0x80;
    };
    const std::size_t end = bytes.size();
    std::size_t start = end;
    while (start > from && end - start < 3 && continues(start - 1)) {
        --start;
    }
    if (start == from || continues(start - 1)) {
        return end;  // no lead byte among the last bytes: not UTF-8 in any case
    }
    const auto lead = static_cast<unsigned char>(bytes[start - 1]);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return end - (start - 1) < length ? start - 1 : end;
}

}  // namespace

// A ReadMe in CP932 is never valid UTF-8 (its headings start with the byte 0x81, which no
// UTF-8 character starts with), while UTF-8 Japanese is often well-formed CP932 by chance;
// so valid UTF-8 is read as UTF-8.
ReadMeDecoder::ReadMeDecoder(std::size_t expectedBytes) : m_expected(expectedBytes) {
    m_text.reserve(expectedBytes);
}

ReadMeDecoder::~ReadMeDecoder() = default;

void ReadMeDecoder::Append(std::string_view piece) {
    if (m_cp932) {
        m_cp932->Append(piece, m_text);
        return;
    }
    if (piece.empty()) {
        return;
    }
    std::string_view rest = piece;
    if (!m_cut.empty()) {
        // The character cut at the end of the last piece, with what the piece adds to it.
        const std::size_t take = std::min(piece.size(), 4 - m_cut.size());
        const std::string head = m_cut + std::string(piece.substr(0, take));
        const std::size_t end = WholeCharactersEnd(head, 0);
        if (end == 0) {
            m_cut = head;  // still cut short: the piece was that short
            return;
        }
        if (!IsValidUtf8(std::string_view(head).substr(0, end))) {
            ReadAsCp932(piece);
            return;
        }
        m_text.append(head, 0, end);
        rest.remove_prefix(end - m_cut.size());
        m_cut.clear();
    }
    const std::size_t end = WholeCharactersEnd(rest, 0);
    if (!IsValidUtf8(rest.substr(0, end))) {
        ReadAsCp932(rest);
        return;
    }
    m_text.append(rest.substr(0, end));
    m_cut.assign(rest.substr(end));
}

void ReadMeDecoder::ReadAsCp932(std::string_view piece) {
    // The bytes so far are seldom more than the first lines: a CP932 ReadMe shows it early.
    const std::string bytes = std::exchange(m_text, std::string());
    // Room for the worst case (three bytes of text for each), so the text is never moved;
    // only what is written is touched.
    m_text.reserve(3 * std::max(m_expected, bytes.size() + m_cut.size() + piece.size()) + 16);
    m_cp932 = std::make_unique<cp932::Decoder>();
    m_cp932->Append(bytes, m_text);
    m_cp932->Append(m_cut, m_text);
    m_cut.clear();
    m_cp932->Append(piece, m_text);
}

Expected<std::string, ReadMeParseFailure> ReadMeDecoder::Finish() {
    if (!m_cp932) {
        if (m_cut.empty()) {
            if (std::string_view(m_text).starts_with(kByteOrderMark)) {
                m_text.erase(0, kByteOrderMark.size());
            }
            return std::move(m_text);
        }
        ReadAsCp932({});  // a character cut short at the end
    }
    m_cp932->Finish(m_text);
    if (m_cp932->replaced()) {
        const std::size_t bad = m_text.find(kReplacementUtf8);
        const auto line = static_cast<std::size_t>(
            1 +
            std::count(m_text.begin(), m_text.begin() + static_cast<std::ptrdiff_t>(bad), '\n'));
        return MakeUnexpected(ReadMeParseFailure{line, "Shift_JIS（CP932）かUTF-8の文字",
                                                 "どちらとしても読めないバイトがあります"});
    }
    return std::move(m_text);
}

Expected<std::string, ReadMeParseFailure> DecodeReadMe(std::string_view bytes) {
    ReadMeDecoder decoder(bytes.size());
    decoder.Append(bytes);
    return decoder.Finish();
}

ReadMeSheet ReadMeFields::Over(ReadMeSheet base) const {
    base = OverLeavingTextsInFile(std::move(base));
    for (const TextInFile& stretch : inFile) {
        base.*stretch.field = std::string(stretch.value);
    }
    return base;
}

ReadMeSheet ReadMeFields::OverLeavingTextsInFile(ReadMeSheet base) const {
    for (const SheetMember& field : held) {
        const bool inText = std::any_of(
            inFile.begin(), inFile.end(),
            [&](const TextInFile& stretch) { return SheetMember(stretch.field) == field; });
        if (!inText) {
            std::visit([&](auto member) { base.*member = values.*member; }, field);
        }
    }
    return base;
}

Expected<ReadMeFields, ReadMeParseFailure> ParseReadMe(std::string_view bytes) {
    Expected<std::string, ReadMeParseFailure> text = DecodeReadMe(bytes);
    if (!text) {
        return MakeUnexpected(text.error());
    }
    Reader reader(SplitLines(*text), false);
    if (!reader.Read()) {
        return MakeUnexpected(reader.TakeFailure());
    }
    return reader.TakeFields();
}

Expected<ReadMeFields, ReadMeParseFailure> ParseReadMeText(std::string text) {
    auto shared = std::make_shared<const std::string>(std::move(text));
    Reader reader(SplitLines(*shared), true);
    if (!reader.Read()) {
        return MakeUnexpected(reader.TakeFailure());
    }
    ReadMeFields fields = reader.TakeFields();
    if (!fields.inFile.empty()) {
        fields.text = std::move(shared);
    }
    return fields;
}

}  // namespace brevalo
