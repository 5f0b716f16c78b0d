/*
 * Turns a sheet into draft text and back. Both directions walk kSheetFields, so a field added
 * there is written and also demanded. DraftText does not look at waiting templates, so
 * WithTemplatesAsText has to run before it. ParseDraft cuts the bytes into numbered lines and
 * stops at the first damage; a draft comes back only when every field was read exactly once.
 */
#include "readme/SheetDraft.h"

#include <array>
#include <charconv>
#include <optional>
#include <utility>
#include <vector>

#include "codepage/Utf8.h"
#include "readme/SheetFields.h"
#include "settings/TemplateFile.h"

namespace brevalo {

namespace {

constexpr std::string_view kHeader = "[BrevaloDraft]";
constexpr std::string_view kEnd = "[end]";

// Used in both directions. A DraftState left out here would get no state line from DraftText, and
// ParseDraft would refuse the result.
constexpr std::array<std::pair<DraftState, std::string_view>, 3> kStates = {
    {{DraftState::Unsaved, "unsaved"},
     {DraftState::Saved, "saved"},
     {DraftState::Declined, "declined"}}};

// Backslash, CR and LF are written as \\, \r and \n, so each value stays on its line.
void AppendEscaped(std::string& out, std::string_view value) {
    // Byte by byte is enough in UTF-8: the bytes of a multi-byte character are all 0x80 or above
    // and never equal these three.
    for (char c : value) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\n':
                out += "\\n";
                break;
            default:
                out += c;
        }
    }
}

// Undoes AppendEscaped: the characters a, \, n, b become a, LF, b. A backslash at the end or
// before any other character gives nullopt, since AppendEscaped never writes one.
std::optional<std::string> Unescaped(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\') {
            out += value[i];
            continue;
        }
        if (++i == value.size()) {
            return std::nullopt;
        }
        switch (value[i]) {
            case '\\':
                out += '\\';
                break;
            case 'r':
                out += '\r';
                break;
            case 'n':
                out += '\n';
                break;
            default:
                return std::nullopt;
        }
    }
    return out;
}

// The number must fill the whole text: from_chars stops at the x of "1x", so at is not end. A
// leading blank or "+", or a value too big for int, is refused too; "-1" passes, as the index of a
// choice needs.
std::optional<int> WholeNumber(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || at != end) {
        return std::nullopt;
    }
    return value;
}

struct Line {
    int number = 0;
    std::string_view text;
};

// The lines of the file, each without its "\r\n" (a lone "\n" ends a line too).
std::vector<Line> SplitLines(std::string_view bytes) {
    std::vector<Line> lines;
    int number = 0;
    while (!bytes.empty()) {
        const std::size_t lf = bytes.find('\n');
        std::string_view line = bytes.substr(0, lf);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.push_back({++number, line});
        // npos is tested because npos + 1 wraps to 0, and the same line would then be cut off
        // again without end.
        bytes = lf == std::string_view::npos ? std::string_view() : bytes.substr(lf + 1);
    }
    return lines;
}

DraftDamage Damage(int line, std::string reason) {
    return DraftDamage{line, std::move(reason)};
}

// Returns the fault for the message, or nullopt once the value is stored; on a fault the sheet
// stays as it was. The type of the member pointer, not the field's kind, decides how the text is
// read.
std::optional<std::string> ReadValue(ReadMeSheet& sheet, const SheetMember& member,
                                     std::string_view raw) {
    const std::optional<std::string> value = Unescaped(raw);
    if (!value) {
        return "「\\」の後に読めない文字があります。";
    }
    if (const auto* text = std::get_if<std::string ReadMeSheet::*>(&member)) {
        sheet.*(*text) = *value;
        return std::nullopt;
    }
    if (const auto* state = std::get_if<CheckState ReadMeSheet::*>(&member)) {
        const std::optional<int> number = WholeNumber(*value);
        const std::optional<CheckState> checkState =
            number ? CheckStateFromNumber(*number) : std::nullopt;
        if (!checkState) {
            return "チェックの状態は 0、1、2 のどれかです。";
        }
        sheet.*(*state) = *checkState;
        return std::nullopt;
    }
    // A choice: its index, "|", its text.
    const std::size_t bar = value->find('|');
    // Split at the first bar, since an index cannot contain one: "2|a|b" is index 2 with the text
    // "a|b". Without a bar there is no index, and the value is refused before substr is reached.
    const std::optional<int> index = bar == std::string::npos
                                         ? std::nullopt
                                         : WholeNumber(std::string_view(*value).substr(0, bar));
    if (!index || *index < -1) {
        return "選択は「番号|項目」の形で書かれます。";
    }
    sheet.*std::get<Choice ReadMeSheet::*>(member) = Choice{*index, value->substr(bar + 1)};
    return std::nullopt;
}

}  // namespace

ReadMeSheet WithTemplatesAsText(ReadMeSheet sheet) {
    WaitingTemplates& waiting = sheet.waiting;
    // The pairs hold pointers into the sheet, so copying them in the loop still changes the sheet
    // itself. An area with no waiting source keeps its text.
    for (auto [source, text] : {std::pair{&waiting.txtInstall, &sheet.txtInstall},
                                std::pair{&waiting.txtUnInstall, &sheet.txtUnInstall},
                                std::pair{&waiting.txtRemit, &sheet.txtRemit},
                                std::pair{&waiting.txtLetter, &sheet.txtLetter},
                                std::pair{&waiting.txtResponsibility, &sheet.txtResponsibility}}) {
        if (*source) {
            // A file no longer readable is the empty area its page shows, which tells why.
            auto read = source->Text();
            *text = read ? std::move(*read) : std::string();
            *source = TemplateSource();
        }
    }
    return sheet;
}

std::string DraftText(const SheetDraft& draft) {
    const ReadMeSheet& sheet = draft.sheet;
    std::string out;
    // An estimate to spare reallocations: each text gets an eighth extra for escapes and 3 for "="
    // and CR LF, so 800 bytes under a 10-byte name count 913. Too low a guess only makes the
    // string grow.
    std::size_t size = 256;
    for (const SheetField& field : kSheetFields) {
        if (const auto* text = std::get_if<std::string ReadMeSheet::*>(&field.member)) {
            size += (sheet.*(*text)).size() + (sheet.*(*text)).size() / 8 + field.name.size() + 3;
        }
    }
    out.reserve(size);
    out += kHeader;
    out += "\r\nversion=" + std::to_string(kDraftVersion);
    for (const auto& [state, name] : kStates) {
        if (state == draft.state) {
            out += "\r\nstate=";
            out += name;
        }
    }
    out += "\r\ntime=";
    AppendEscaped(out, draft.time);
    for (const SheetField& field : kSheetFields) {
        out += "\r\n";
        out += field.name;
        out += '=';
        std::visit(
            [&](auto member) {
                const auto& value = sheet.*member;
                using Value = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<Value, std::string>) {
                    AppendEscaped(out, value);
                } else if constexpr (std::is_same_v<Value, CheckState>) {
                    out += std::to_string(CheckStateNumber(value));
                } else {
                    out += std::to_string(value.index);
                    out += '|';
                    AppendEscaped(out, value.text);
                }
            },
            field.member);
    }
    out += "\r\n";
    out += kEnd;
    out += "\r\n";
    return out;
}

// Only the header, the version and the end line have a fixed place; state, time and fields may
// come in any order between them.
Expected<SheetDraft, DraftDamage> ParseDraft(std::string_view bytes) {
    const std::vector<Line> lines = SplitLines(bytes);
    // Tested before the UTF-8 check, so a file of another sort is called no draft rather than
    // badly encoded. The match is exact: a byte-order mark in front fails it.
    if (lines.empty() || lines.front().text != kHeader) {
        return MakeUnexpected(Damage(lines.empty() ? 0 : 1, "Brevaloの下書きではありません。"));
    }
    if (!IsValidUtf8(bytes)) {
        return MakeUnexpected(Damage(0, "UTF-8として読めないところがあります。"));
    }
    SheetDraft draft;
    draft.sheet = ReadMeSheet{};
    std::vector<bool> seen(kSheetFields.size(), false);
    bool versionSeen = false;
    bool stateSeen = false;
    bool timeSeen = false;
    bool ended = false;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const Line& line = lines[i];
        // The line end of the end line itself starts no new line, but an empty line after it
        // counts and is refused.
        if (ended) {
            return MakeUnexpected(Damage(line.number, "終わりの行の後にまだ行があります。"));
        }
        // Typed text cannot pass for this line: its breaks are escaped and its name stands in
        // front, as in "txtIntro=[end]".
        if (line.text == kEnd) {
            ended = true;
            continue;
        }
        const std::size_t equals = line.text.find('=');
        if (equals == std::string_view::npos) {
            return MakeUnexpected(Damage(line.number, "「名前=値」の行ではありません。"));
        }
        const std::string_view name = line.text.substr(0, equals);
        const std::string_view raw = line.text.substr(equals + 1);
        // The version has to be the first pair, so that a draft of another version is refused for
        // that and not for a field unknown here.
        if (!versionSeen) {
            const std::optional<int> version = name == "version" ? WholeNumber(raw) : std::nullopt;
            if (!version) {
                return MakeUnexpected(Damage(line.number, "版の行がありません。"));
            }
            if (*version != kDraftVersion) {
                return MakeUnexpected(
                    Damage(line.number,
                           "このプログラムの読めない版（" + std::string(raw) + "）の下書きです。"));
            }
            versionSeen = true;
            continue;
        }
        // A second state line skips this branch and ends below as an unknown item, since
        // kSheetFields has no such name; a second time line does the same.
        if (name == "state" && !stateSeen) {
            bool known = false;
            for (const auto& [state, stateName] : kStates) {
                if (raw == stateName) {
                    draft.state = state;
                    known = true;
                }
            }
            if (!known) {
                return MakeUnexpected(Damage(line.number, "下書きの状態が読めません。"));
            }
            stateSeen = true;
            continue;
        }
        if (name == "time" && !timeSeen) {
            std::optional<std::string> time = Unescaped(raw);
            if (!time) {
                return MakeUnexpected(Damage(line.number, "時刻が読めません。"));
            }
            draft.time = std::move(*time);
            timeSeen = true;
            continue;
        }
        std::size_t at = 0;
        while (at < kSheetFields.size() && kSheetFields[at].name != name) {
            ++at;
        }
        if (at == kSheetFields.size() || seen[at]) {
            return MakeUnexpected(Damage(
                line.number, (at == kSheetFields.size() ? "知らない項目「" : "二度目の項目「") +
                                 std::string(name) + "」があります。"));
        }
        seen[at] = true;
        if (std::optional<std::string> fault =
                ReadValue(draft.sheet, kSheetFields[at].member, raw)) {
            return MakeUnexpected(Damage(line.number, std::string(name) + "：" + *fault));
        }
    }
    // Comes before the checks for missing lines: a file cut short lacks those too, and the cut is
    // what explains it.
    if (!ended) {
        return MakeUnexpected(Damage(0, "下書きが途中で切れています。"));
    }
    // The version needs no test here, because no state line is accepted before it.
    if (!stateSeen || !timeSeen) {
        return MakeUnexpected(Damage(0, "下書きの状態か時刻の行がありません。"));
    }
    for (std::size_t i = 0; i < seen.size(); ++i) {
        if (!seen[i]) {
            return MakeUnexpected(
                Damage(0, "項目「" + std::string(kSheetFields[i].name) + "」がありません。"));
        }
    }
    return draft;
}

}  // namespace brevalo
