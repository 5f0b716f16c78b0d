// Reading a ReadMe back into a sheet.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "WorkedExample.h"
#include "codepage/Cp932.h"
#include "readme/ReadMeLayout.h"
#include "readme/ReadMeParse.h"
#include "readme/ReadMeWording.h"
#include "readme/SaveReadMe.h"
#include "support/ExpectSheet.h"

namespace brevalo {
namespace {

using test::ExpectSheet;

std::string Joined(const std::vector<std::string>& lines, std::string_view end) {
    std::string text;
    for (const std::string& line : lines) {
        text.append(line).append(end);
    }
    return text;
}

std::string Cp932(std::string_view utf8) {
    const cp932::EncodeResult encoded = cp932::Encode(utf8);
    EXPECT_TRUE(encoded.unmappable.empty());
    return encoded.bytes;
}

// A sheet whose every field holds a value no ReadMe gives, to see which fields a file holds.
ReadMeSheet MarkedSheet() {
    ReadMeSheet s;
    for (std::string* field :
         {&s.txtSoftName, &s.txtVersion, &s.txtArcName, &s.txtPublication, &s.txtLastUpdate,
          &s.txtMaker,    &s.txtDeve,    &s.txtConfirm, &s.txtRuntime,     &s.txtWWW,
          &s.txtSupport,  &s.txtMail,    &s.txtIntro,   &s.txtInstall,     &s.txtUnInstall,
          &s.txtMoney,    &s.txtVector,  &s.txtRemit,   &s.txtLetter,      &s.txtResponsibility}) {
        *field = "(mark)";
    }
    for (int* box : {&s.chkRuntime, &s.chkWWW, &s.chkSupport, &s.chkMail, &s.chkIntro, &s.chkVector,
                     &s.chkRemit, &s.chkLetter, &s.chkResponsibility}) {
        *box = Grayed;
    }
    s.cmbSoftType = s.cmbReprinting = s.cmbDistribute = Choice{7, "(mark)"};
    return s;
}

// The worked example's file, however it was stored, gives back the sheet that made it;
// the fields it does not print (the support page, remittance and registered-mail texts,
// the own copyright text) keep the values of the sheet it is put over.
TEST(ParseReadMe, WorkedExampleGivesBackItsSheet) {
    const std::vector<std::string> lines = WorkedExampleLines();
    const struct {
        const char* name;
        std::string bytes;
    } files[] = {
        {"CP932 with CR LF", Cp932(Joined(lines, "\r\n"))},
        {"CP932 with LF", Cp932(Joined(lines, "\n"))},
        {"UTF-8 with CR LF", Joined(lines, "\r\n")},
        {"UTF-8 with a byte-order mark and LF", "\xEF\xBB\xBF" + Joined(lines, "\n")},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        const Expected<ReadMeFields, ReadMeParseFailure> fields = ParseReadMe(file.bytes);
        ASSERT_TRUE(fields.has_value()) << fields.error().line << ": " << fields.error().expected;

        ReadMeSheet expected = WorkedExampleSheet();
        const ReadMeSheet marks = MarkedSheet();
        expected.txtSupport = marks.txtSupport;
        expected.txtRemit = marks.txtRemit;
        expected.txtLetter = marks.txtLetter;
        expected.txtResponsibility = marks.txtResponsibility;
        ExpectSheet(fields->Over(marks), expected);
    }
}

// Each row of the table makes one sheet; the file of that sheet must give back these fields.
TEST(ParseReadMe, FieldsAFileDoesNotHoldKeepTheirValues) {
    ReadMeSheet freeware = WorkedExampleSheet();
    freeware.cmbSoftType = {0, "フリーウェア"};
    freeware.chkRuntime = freeware.chkWWW = freeware.chkMail = freeware.chkIntro = Unchecked;
    freeware.chkResponsibility = Grayed;  // prints the own text, as unchecked does

    const Expected<std::string, CutLineFailure> text = ComposeReadMeText(freeware, "3", "4");
    ASSERT_TRUE(text.has_value());
    const Expected<ReadMeFields, ReadMeParseFailure> fields = ParseReadMe(Cp932(*text));
    ASSERT_TRUE(fields.has_value()) << fields.error().line << ": " << fields.error().expected;
    const ReadMeSheet marks = MarkedSheet();
    const ReadMeSheet got = fields->Over(marks);

    EXPECT_EQ(got.chkRuntime, Unchecked);
    EXPECT_EQ(got.chkIntro, Unchecked);
    EXPECT_EQ(got.chkResponsibility, Unchecked);
    EXPECT_EQ(got.txtResponsibility, freeware.txtResponsibility);
    for (const std::string* kept : {&got.txtRuntime, &got.txtWWW, &got.txtMail, &got.txtIntro,
                                    &got.txtMoney, &got.txtVector, &got.txtRemit, &got.txtLetter}) {
        EXPECT_EQ(*kept, "(mark)");
    }
    // A freeware ReadMe says nothing about the payment boxes.
    EXPECT_EQ(got.chkVector, Grayed);
    EXPECT_EQ(got.chkRemit, Grayed);
    EXPECT_EQ(got.chkLetter, Grayed);
}

// Random sheets. Texts mix ASCII, kanji, kana, half-width katakana, the characters of the
// layout's own wording, empty texts and texts that end in line breaks; no line of a text
// is a heading of the layout.
class SheetMaker {
public:
    explicit SheetMaker(unsigned seed) : m_random(seed) {}

    ReadMeSheet Make() {
        ReadMeSheet s;
        for (std::string* field :
             {&s.txtSoftName, &s.txtVersion, &s.txtArcName, &s.txtPublication, &s.txtLastUpdate,
              &s.txtMaker, &s.txtDeve, &s.txtConfirm, &s.txtRuntime, &s.txtWWW, &s.txtSupport,
              &s.txtMail, &s.txtMoney, &s.txtVector}) {
            *field = Line();
        }
        for (std::string* field : {&s.txtIntro, &s.txtInstall, &s.txtUnInstall, &s.txtRemit,
                                   &s.txtLetter, &s.txtResponsibility}) {
            *field = Lines();
        }
        for (int* box : {&s.chkRuntime, &s.chkWWW, &s.chkSupport, &s.chkMail, &s.chkIntro,
                         &s.chkVector, &s.chkRemit, &s.chkLetter, &s.chkResponsibility}) {
            *box = Pick(3);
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

    std::string Lines() {
        for (;;) {
            std::vector<std::string> lines;
            for (int k = 1 + Pick(4); k > 0; --k) {
                lines.push_back(Line());
            }
            for (int k = Pick(4) - 1; k > 0; --k) {
                lines.emplace_back();  // the text ends in line breaks
            }
            bool headingInside = false;
            for (const std::string& line : lines) {
                headingInside = headingInside || IsLayoutLine(line);
            }
            if (headingInside) {
                continue;
            }
            std::string text;
            for (std::size_t k = 0; k < lines.size(); ++k) {
                text += (k > 0 ? "\r\n" : "") + lines[k];
            }
            return text;
        }
    }

    static bool IsLayoutLine(std::string_view line) {
        using namespace wording;
        for (std::string_view heading :
             {kIntroHeading, kInstallHeading, kUnInstallHeading, kPaymentHeading, kMoneyHeading,
              kVectorHeading, kRemitHeading, kLetterHeading, kLetterNote, kOwnResponsibilityHeading,
              kResponsibilityHeading}) {
            if (line == heading) {
                return true;
            }
        }
        return false;
    }

    std::mt19937 m_random;
};

TEST(ParseReadMe, ComposeParseComposeGivesTheSameBytes) {
    const std::pair<const char*, const char*> counts[] = {
        {"40", "80"}, {"1", "1"}, {"0", "0"}, {"3", "0"}, {"0", "5"}};
    SheetMaker maker(20041130);
    const ReadMeSheet marks = MarkedSheet();
    for (int run = 0; run < 2000; ++run) {
        const ReadMeSheet sheet = maker.Make();
        const auto [cut1, cut2] = counts[maker.Pick(static_cast<int>(std::size(counts)))];
        const auto file = EncodeReadMe(sheet, cut1, cut2);
        ASSERT_TRUE(file.has_value());
        ASSERT_TRUE(file->unmappable.empty());

        const Expected<ReadMeFields, ReadMeParseFailure> fields = ParseReadMe(file->bytes);
        ASSERT_TRUE(fields.has_value()) << "run " << run << ", line " << fields.error().line << ": "
                                        << fields.error().expected << " / " << fields.error().found;
        const auto again = EncodeReadMe(fields->Over(marks), cut1, cut2);
        ASSERT_TRUE(again.has_value());
        ASSERT_EQ(again->bytes, file->bytes) << "run " << run;
    }
}

// A text that holds a heading line after an empty line keeps it: the reading that keeps
// the text whole wins.
TEST(ParseReadMe, AHeadingLineInsideATextStaysInTheText) {
    ReadMeSheet sheet = WorkedExampleSheet();
    sheet.txtIntro = "特徴\r\n\r\n【 ｲﾝｽﾄｰﾙ方法 】\r\nではありません";
    sheet.txtInstall = "解凍\r\n\r\n【ｱﾝｲﾝｽﾄｰﾙ方法】\r\n\r\n";
    sheet.chkResponsibility = Unchecked;
    sheet.txtResponsibility = "【著作権・免責】\r\n\r\n【著作権・免責】\r\n";
    const Expected<std::string, CutLineFailure> text = ComposeReadMeText(sheet, "40", "80");
    ASSERT_TRUE(text.has_value());
    const Expected<ReadMeFields, ReadMeParseFailure> fields = ParseReadMe(*text);
    ASSERT_TRUE(fields.has_value()) << fields.error().line << ": " << fields.error().expected;
    const ReadMeSheet got = fields->Over(sheet);
    EXPECT_EQ(got.txtIntro, sheet.txtIntro);
    EXPECT_EQ(got.txtInstall, sheet.txtInstall);
    EXPECT_EQ(got.txtUnInstall, sheet.txtUnInstall);
    EXPECT_EQ(got.txtResponsibility, sheet.txtResponsibility);
}

}  // namespace
}  // namespace brevalo
