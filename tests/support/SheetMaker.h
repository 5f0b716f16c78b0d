#pragma once
// Random sheets for the tests that go over many: a file composed and read back, drafts, the
// preview.

#include <array>
#include <initializer_list>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "readme/ReadMeSheet.h"
#include "readme/ReadMeWording.h"
#include "readme/SheetFields.h"

namespace brevalo::test {

// The text of each multi-line field, for the random sheets.
enum TextField { kIntro, kInstall, kUnInstall, kRemit, kLetter, kOwnText };

// The body headings that may come right after each text in some sheet: a text holding one
// of them after an empty line is the one case the reader cannot tell from a sheet whose
// section begins there.
inline std::vector<std::string_view> MayFollow(TextField text) {
    using namespace wording;
    switch (text) {
        case kIntro:
            return {kInstallHeading};
        case kInstall:
            return {kUnInstallHeading};
        case kUnInstall:
            return {kPaymentHeading, kResponsibilityHeading, kOwnResponsibilityHeading};
        case kRemit:
            return {kLetterHeading, kResponsibilityHeading, kOwnResponsibilityHeading};
        case kLetter:
            return {kResponsibilityHeading, kOwnResponsibilityHeading};
        case kOwnText:
            break;
    }
    return {};
}

// The words of a line, as a heading is recognised whatever its spacing.
inline std::string Words(std::string_view line) {
    std::string words(line);
    for (std::string_view space : {" ", "\t", "\u3000"}) {
        for (std::size_t at = words.find(space); at != std::string::npos; at = words.find(space)) {
            words.erase(at, space.size());
        }
    }
    return words;
}

inline bool IsBlank(std::string_view line) {
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

// Random sheets of every software type and check state. One-line texts mix ASCII, kanji,
// kana, half-width katakana and the characters of the layout's own wording; multi-line
// texts add empty texts, texts that end in line breaks and heading lines of the layout,
// right after an empty line too wherever that heading cannot follow the text.
class SheetMaker {
public:
    explicit SheetMaker(unsigned seed) : m_random(seed) {}

    ReadMeSheet Make() {
        ReadMeSheet s;
        for (const SheetField& field : kSheetFields) {
            if (field.kind == FieldKind::Line || field.kind == FieldKind::Amount) {
                s.*std::get<std::string ReadMeSheet::*>(field.member) = Line();
            }
        }
        // The multi-line texts by their place in the layout.
        const std::pair<std::string*, TextField> texts[] = {
            {&s.txtIntro, kIntro}, {&s.txtInstall, kInstall}, {&s.txtUnInstall, kUnInstall},
            {&s.txtRemit, kRemit}, {&s.txtLetter, kLetter},   {&s.txtResponsibility, kOwnText}};
        for (const auto& [field, text] : texts) {
            *field = Lines(text);
        }
        for (const SheetField& field : kSheetFields) {
            if (field.kind == FieldKind::Check) {
                s.*std::get<CheckState ReadMeSheet::*>(field.member) =
                    static_cast<CheckState>(Pick(3));
            }
        }
        s.cmbSoftType = ChoiceOf(kSoftTypeItems);
        s.cmbReprinting = ChoiceOf(kAnswerItems);
        s.cmbDistribute = ChoiceOf(kAnswerItems);
        return s;
    }

    int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(m_random); }

private:
    template <std::size_t N>
    Choice ChoiceOf(const std::array<std::string_view, N>& items) {
        const int index = Pick(static_cast<int>(N) + 1) - 1;  // -1: nothing chosen
        return index < 0 ? Choice{}
                         : Choice{index, std::string(items[static_cast<std::size_t>(index)])};
    }

    std::string Line() {
        static constexpr std::string_view kPieces[] = {"a",
                                                       "Z",
                                                       "1",
                                                       " ",
                                                       "\t",
                                                       "\u3000",
                                                       "ｱ",
                                                       "ﾊﾞ",
                                                       "ｰ",
                                                       "漢字",
                                                       "かな",
                                                       "カナ",
                                                       "\\",
                                                       "~",
                                                       "【",
                                                       "】",
                                                       "<<<",
                                                       ">>>",
                                                       " [ ",
                                                       " ] ",
                                                       "-",
                                                       "_/",
                                                       "、",
                                                       "｡",
                                                       "・",
                                                       "http://example.jp/",
                                                       "【 ｲﾝｽﾄｰﾙ方法 】x"};
        std::string line;
        for (int k = Pick(6); k > 0; --k) {
            line += kPieces[Pick(static_cast<int>(std::size(kPieces)))];
        }
        return line;
    }

    std::string TextLine() {
        using namespace wording;
        static constexpr std::string_view kLayoutLines[] = {kIntroHeading,
                                                            kInstallHeading,
                                                            kUnInstallHeading,
                                                            kPaymentHeading,
                                                            kMoneyHeading,
                                                            kVectorHeading,
                                                            kRemitHeading,
                                                            kLetterHeading,
                                                            kLetterNote,
                                                            kResponsibilityHeading,
                                                            kOwnResponsibilityHeading,
                                                            "【　 ｲﾝｽﾄｰﾙ方法\u3000】"};
        if (Pick(4) == 0) {
            return std::string(kLayoutLines[Pick(static_cast<int>(std::size(kLayoutLines)))]);
        }
        return Line();
    }

    std::string Lines(TextField field) {
        if (Pick(8) == 0) {
            return std::string();
        }
        const std::vector<std::string_view> mayFollow = MayFollow(field);
        for (;;) {
            std::vector<std::string> lines;
            for (int k = 1 + Pick(5); k > 0; --k) {
                lines.push_back(Pick(3) == 0 ? std::string() : TextLine());
            }
            for (int k = Pick(4) - 1; k > 0; --k) {
                lines.emplace_back();  // the text ends in line breaks
            }
            bool ambiguous = false;
            for (std::size_t k = 1; k < lines.size(); ++k) {
                for (std::string_view heading : mayFollow) {
                    ambiguous =
                        ambiguous || (IsBlank(lines[k - 1]) && Words(lines[k]) == Words(heading));
                }
            }
            if (ambiguous) {
                continue;
            }
            std::string text;
            for (std::size_t k = 0; k < lines.size(); ++k) {
                text += (k > 0 ? "\r\n" : "") + lines[k];
            }
            return text;
        }
    }

    std::mt19937 m_random;
};

}  // namespace brevalo::test
