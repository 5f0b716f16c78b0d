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
#include "readme/ReadMeLayout.h"
#include "readme/ReadMeWording.h"

// How the multi-line texts are read. The layout writes a text, then one appended line
// break, then the next heading; so a text ends at an empty line followed by a heading that
// may come next, and a text that itself ended in a line break gives one more empty line,
// which belongs to the text. That is ambiguous only when a text holds a line that is a
// heading of the layout after an empty line. Then each text takes the latest end that still
// lets the rest of the file be read: a heading line inside a text stays in the text
// wherever it can, and fields that the file need not hold keep their values. Every reading
// composes back to the same file.

namespace brevalo {

using namespace wording;

namespace {

constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kCrLf = "\r\n";

// The lines of the text, each without its CR LF or LF; the line end after the last line
// makes no line of its own.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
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

// A line as a message quotes it: long lines are cut, on a character boundary.
std::string Quoted(std::string_view text) {
    constexpr std::size_t kMaxCharacters = 30;
    std::size_t characters = 0;
    std::size_t end = 0;
    while (end < text.size()) {
        if (characters == kMaxCharacters) {
            return "「" + std::string(text.substr(0, end)) + "…」";
        }
        ++end;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
            ++end;
        }
        ++characters;
    }
    return "「" + std::string(text) + "」";
}

std::string LineOf(std::string_view literal) {
    return "「" + std::string(literal) + "」の行";
}

std::string StartingWith(std::string_view heading) {
    return "「" + std::string(heading) + "」で始まる行";
}

std::string Listed(std::span<const std::string_view> items) {
    std::string text;
    for (std::string_view item : items) {
        text += "「" + std::string(item) + "」";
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
    explicit Reader(std::vector<std::string_view> lines) : m_lines(std::move(lines)) {
        for (TextSearch& search : m_searches) {
            search.lookedAt = m_lines.size();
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
    bool Is(std::size_t at, std::string_view text) const {
        return at < Count() && m_lines[at] == text;
    }

    std::string Found(std::size_t at) const {
        if (at >= Count()) {
            return "ファイルがそこで終わっています";
        }
        if (m_lines[at].empty()) {
            return "空の行です";
        }
        return Quoted(m_lines[at]) + "と書かれています";
    }

    // Keeps the failure that reached furthest into the file; always false.
    bool Fail(std::size_t at, std::string expected, std::string found) {
        if (!m_failed || at + 1 > m_failure.line) {
            m_failed = true;
            m_failure = {at + 1, std::move(expected), std::move(found)};
        }
        return false;
    }
    bool Fail(std::size_t at, std::string expected) {
        std::string found = Found(at);
        return Fail(at, std::move(expected), std::move(found));
    }

    template <typename T, typename V>
    void Set(T ReadMeSheet::*field, V&& value) {
        m_fields.values.*field = std::forward<V>(value);
        m_fields.held.emplace_back(field);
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

    bool Row(std::size_t& at, std::string_view heading, std::string ReadMeSheet::*field) {
        if (at >= Count() || !m_lines[at].starts_with(heading)) {
            return Fail(at, StartingWith(heading));
        }
        Set(field, std::string(m_lines[at].substr(heading.size())));
        ++at;
        return true;
    }

    // An empty item text is what the layout writes when nothing is chosen.
    bool ChoiceRow(std::size_t& at, std::string_view heading,
                   std::span<const std::string_view> items, Choice ReadMeSheet::*field) {
        if (at >= Count() || !m_lines[at].starts_with(heading)) {
            return Fail(at, StartingWith(heading));
        }
        const std::string_view text = m_lines[at].substr(heading.size());
        if (text.empty()) {
            Set(field, Choice{-1, std::string()});
        } else {
            const auto item = std::find(items.begin(), items.end(), text);
            if (item == items.end()) {
                return Fail(at,
                            "「" + std::string(heading) + "」の後に" + Listed(items) + "のどれか",
                            Quoted(text) + "は選べる項目にありません");
            }
            Set(field, Choice{static_cast<int>(item - items.begin()), std::string(text)});
        }
        ++at;
        return true;
    }

    bool Header(std::size_t& body) {
        if (Count() == 0) {
            return Fail(0, CutLineOf(kCutLine1Unit), "ファイルが空です");
        }
        if (!IsCutLine(m_lines[0], kCutLine1Unit)) {
            return Fail(0, CutLineOf(kCutLine1Unit));
        }
        m_cut1 = m_lines[0];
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
            int ReadMeSheet::*box;
            std::string ReadMeSheet::*field;
        } optionalRows[] = {
            {kRuntimeHeading, &ReadMeSheet::chkRuntime, &ReadMeSheet::txtRuntime},
            {kWWWHeading, &ReadMeSheet::chkWWW, &ReadMeSheet::txtWWW},
            {kSupportHeading, &ReadMeSheet::chkSupport, &ReadMeSheet::txtSupport},
            {kMailHeading, &ReadMeSheet::chkMail, &ReadMeSheet::txtMail},
        };
        for (const auto& row : optionalRows) {
            if (at < Count() && m_lines[at].starts_with(row.heading)) {
                Set(row.box, Checked);
                Set(row.field, std::string(m_lines[at].substr(row.heading.size())));
                ++at;
            } else {
                Set(row.box, Unchecked);
            }
        }
        if (!Is(at, m_cut1)) {
            return Fail(at, "1行目と同じ区切り線");
        }
        if (!Is(at + 1, "")) {
            return Fail(at + 1, "空の行");
        }
        if (at + 2 >= Count() || !IsCutLine(m_lines[at + 2], kCutLine2Unit)) {
            return Fail(at + 2, CutLineOf(kCutLine2Unit));
        }
        m_cut2 = m_lines[at + 2];
        m_cut2Line = at + 2;
        body = at + 3;
        return true;
    }

    bool Body(std::size_t at) {
        if (Is(at, kIntroHeading)) {
            if (!TextBefore(kIntroText, at + 1, {kInstallHeading}, &ReadMeSheet::txtIntro,
                            [this](std::size_t next) { return Install(next); })) {
                return false;
            }
            Set(&ReadMeSheet::chkIntro, Checked);
            return true;
        }
        if (!Is(at, kInstallHeading)) {
            const std::string_view either[] = {kIntroHeading, kInstallHeading};
            return Fail(at, OneLineOf(either));
        }
        if (!Install(at)) {
            return false;
        }
        Set(&ReadMeSheet::chkIntro, Unchecked);
        return true;
    }

    // The text from line `from` up to an empty line and one of the headings `next`; then(h)
    // reads on from the heading at line h. Fields are set only once the rest has been read,
    // so a reading that fails leaves nothing behind.
    template <typename Then>
    bool TextBefore(TextKey key, std::size_t from, std::initializer_list<std::string_view> next,
                    std::string ReadMeSheet::*field, Then then) {
        // How the rest reads after a heading does not depend on where the text began, so
        // the search for each text walks up from the end of the file once, whatever the
        // start: the latest end that reads is the answer for every start before it.
        TextSearch& search = m_searches[key];
        while (!search.latestEnd && search.lookedAt > from + 1) {
            const std::size_t h = --search.lookedAt;
            if (!m_lines[h - 1].empty() ||
                std::find(next.begin(), next.end(), m_lines[h]) == next.end()) {
                continue;
            }
            if (!search.latestHeading) {
                search.latestHeading = h;
            }
            if (then(h)) {
                search.latestEnd = h;
            }
        }
        if (search.latestEnd && *search.latestEnd > from) {
            Set(field, Join(from, *search.latestEnd - 1));
            return true;
        }
        if (!search.latestHeading || *search.latestHeading <= from) {
            Fail(from, "文章と、空の行に続く" + OneLineOf(next),
                 "ファイルの終わりまで見つかりません");
        }
        return false;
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
        if (!Is(heading + 1, kMoneyHeading)) {
            return Fail(heading + 1, LineOf(kMoneyHeading));
        }
        if (heading + 2 >= Count()) {
            return Fail(heading + 2, "代金の行");
        }
        if (!Is(heading + 3, "")) {
            return Fail(heading + 3, "空の行");
        }
        if (!Vector(heading + 4)) {
            return false;
        }
        Set(&ReadMeSheet::txtMoney, std::string(m_lines[heading + 2]));
        return true;
    }

    bool Vector(std::size_t at) {
        if (!Is(at, kVectorHeading)) {
            if (!Remit(at, {kVectorHeading})) {
                return false;
            }
            Set(&ReadMeSheet::chkVector, Unchecked);
            return true;
        }
        const std::string_view line = at + 1 < Count() ? m_lines[at + 1] : std::string_view();
        if (at + 1 >= Count() || line.size() < kVectorOpen.size() + kVectorClose.size() ||
            !line.starts_with(kVectorOpen) || !line.ends_with(kVectorClose)) {
            return Fail(at + 1, "「" + std::string(kVectorOpen) + "」で始まり「" +
                                    std::string(kVectorClose) + "」で終わる行");
        }
        if (!Is(at + 2, "")) {
            return Fail(at + 2, "空の行");
        }
        if (!Remit(at + 3, {})) {
            return false;
        }
        Set(&ReadMeSheet::chkVector, Checked);
        const std::size_t length = line.size() - kVectorOpen.size() - kVectorClose.size();
        Set(&ReadMeSheet::txtVector, std::string(line.substr(kVectorOpen.size(), length)));
        return true;
    }

    // `passed`: the headings that could have stood at `at` before this one.
    bool Remit(std::size_t at, std::vector<std::string_view> passed) {
        if (!Is(at, kRemitHeading)) {
            passed.push_back(kRemitHeading);
            if (!Letter(at, std::move(passed))) {
                return false;
            }
            Set(&ReadMeSheet::chkRemit, Unchecked);
            return true;
        }
        if (!TextBefore(kRemitText, at + 1,
                        {kLetterHeading, kResponsibilityHeading, kOwnResponsibilityHeading},
                        &ReadMeSheet::txtRemit, [this](std::size_t next) {
                            return Is(next, kLetterHeading) ? Letter(next, {})
                                                            : Copyright(next, {});
                        })) {
            return false;
        }
        Set(&ReadMeSheet::chkRemit, Checked);
        return true;
    }

    bool Letter(std::size_t at, std::vector<std::string_view> passed) {
        if (!Is(at, kLetterHeading)) {
            passed.push_back(kLetterHeading);
            if (!Copyright(at, std::move(passed))) {
                return false;
            }
            Set(&ReadMeSheet::chkLetter, Unchecked);
            return true;
        }
        if (!Is(at + 1, kLetterNote)) {
            return Fail(at + 1, LineOf(kLetterNote));
        }
        if (!TextBefore(kLetterText, at + 2, {kResponsibilityHeading, kOwnResponsibilityHeading},
                        &ReadMeSheet::txtLetter,
                        [this](std::size_t next) { return Copyright(next, {}); })) {
            return false;
        }
        Set(&ReadMeSheet::chkLetter, Checked);
        return true;
    }

    bool Copyright(std::size_t at, std::vector<std::string_view> passed) {
        if (Is(at, kResponsibilityHeading)) {
            return StandardCopyright(at);
        }
        if (Is(at, kOwnResponsibilityHeading)) {
            return OwnCopyright(at);
        }
        passed.push_back(kResponsibilityHeading);
        passed.push_back(kOwnResponsibilityHeading);
        return Fail(at, OneLineOf(passed));
    }

    bool StandardCopyright(std::size_t heading) {
        const std::string owner =
            std::string(kCopyrightBefore) + m_fields.values.txtMaker + std::string(kCopyrightAfter);
        if (!Is(heading + 1, owner)) {
            return Fail(heading + 1, LineOf(owner));
        }
        std::size_t at = heading + 2;
        for (std::string_view line : kResponsibilityLines) {
            if (!Is(at, line)) {
                return Fail(at, LineOf(line));
            }
            ++at;
        }
        if (!ClosingCutLine(at)) {
            return false;
        }
        Set(&ReadMeSheet::chkResponsibility, Checked);
        return true;
    }

    // The own text runs up to the closing cut line, which is the file's last line.
    bool OwnCopyright(std::size_t heading) {
        if (Count() <= heading + 1) {
            return Fail(heading + 1, CutLineAgain());
        }
        if (!ClosingCutLine(Count() - 1)) {
            return false;
        }
        Set(&ReadMeSheet::chkResponsibility, Unchecked);
        Set(&ReadMeSheet::txtResponsibility, Join(heading + 1, Count() - 1));
        return true;
    }

    bool ClosingCutLine(std::size_t at) {
        if (!Is(at, m_cut2)) {
            return Fail(at, CutLineAgain());
        }
        if (at + 1 != Count()) {
            return Fail(at + 1, "ファイルの終わり");
        }
        return true;
    }

    std::string CutLineAgain() const {
        return std::to_string(m_cut2Line + 1) + "行目と同じ区切り線" +
               (m_cut2.empty() ? "（空の行）" : "");
    }

    std::vector<std::string_view> m_lines;
    ReadMeFields m_fields;
    std::string_view m_cut1;
    std::string_view m_cut2;
    std::size_t m_cut2Line = 0;
    struct TextSearch {
        std::size_t lookedAt = 0;  // the lines from here to the end have been looked at
        std::optional<std::size_t> latestHeading;  // the latest heading that may end the text
        std::optional<std::size_t> latestEnd;      // the latest one after which the rest reads
    };
    std::array<TextSearch, kTextKeys> m_searches;
    bool m_failed = false;
    ReadMeParseFailure m_failure;
};

}  // namespace

// A ReadMe in CP932 is never valid UTF-8 (its headings start with the byte 0x81, which no
// UTF-8 character starts with), while UTF-8 Japanese is often well-formed CP932 by chance;
// so valid UTF-8 is read as UTF-8.
Expected<std::string, ReadMeParseFailure> DecodeReadMe(std::string_view bytes) {
    if (IsValidUtf8(bytes)) {
        if (bytes.starts_with(kByteOrderMark)) {
            bytes.remove_prefix(kByteOrderMark.size());
        }
        return std::string(bytes);
    }
    std::string text = cp932::Decode(bytes);
    const std::size_t bad = text.find(kReplacementUtf8);
    if (bad != std::string::npos) {
        const auto line = static_cast<std::size_t>(
            1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(bad), '\n'));
        return MakeUnexpected(ReadMeParseFailure{line, "Shift_JIS（CP932）かUTF-8の文字",
                                                 "どちらとしても読めないバイトがあります"});
    }
    return text;
}

ReadMeSheet ReadMeFields::Over(ReadMeSheet base) const {
    for (const SheetField& field : held) {
        std::visit([&](auto member) { base.*member = values.*member; }, field);
    }
    return base;
}

Expected<ReadMeFields, ReadMeParseFailure> ParseReadMe(std::string_view bytes) {
    Expected<std::string, ReadMeParseFailure> text = DecodeReadMe(bytes);
    if (!text) {
        return MakeUnexpected(text.error());
    }
    Reader reader(SplitLines(*text));
    if (!reader.Read()) {
        return MakeUnexpected(reader.TakeFailure());
    }
    return reader.TakeFields();
}

}  // namespace brevalo
