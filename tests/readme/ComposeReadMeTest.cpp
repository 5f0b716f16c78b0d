/*
 * Checks how a ReadMeSheet becomes the lines of a ReadMe, both through a sink and as one string.
 * Most tests change a few fields of a base sheet, compose it into a RecordingSink and compare the
 * recorded entries, while the worked example is compared byte for byte. An entry is what was put
 * between two EndLine calls, so a field with line breaks of its own still counts as one entry, and
 * indexes such as 19 count entries, not rows of the file. Sink failures and unusable cut line
 * counts are checked for where composing stops.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "WorkedExample.h"
#include "codepage/Cp932.h"
#include "fileutil/TempFolder.h"
#include "readme/ReadMeLayout.h"
#include "readme/ReadMeSheet.h"
#include "support/CheckedTemplate.h"

namespace brevalo {
namespace {

// Keeps every line handed over, its parts joined; fails (once, and records that line) at the
// end of line failAt.
class RecordingSink : public PieceSink {
public:
    // The index is zero-based; without one, the sink accepts all lines.
    explicit RecordingSink(std::optional<std::size_t> failAt = std::nullopt) : m_failAt(failAt) {}

    IoStatus PutText(std::string_view text) override {
        m_line.append(text);
        return IoStatus::Success();
    }
    // The template's text is fetched only at this point. If that fails, the error goes back before
    // anything is appended, so the pending line keeps just its earlier parts.
    ComposeStatus PutTemplate(const TemplateSource& source) override {
        auto text = source.Text();
        if (!text) {
            return TemplateFailure{std::move(text).error()};
        }
        m_line.append(*text);
        return ComposeStatus::Success();
    }
    IoStatus EndLine() override {
        // The exchange both stores the finished line and resets m_line to a known empty string for
        // the next one. The line is stored before the failure check, so a failing line is recorded
        // too.
        lines.push_back(std::exchange(m_line, std::string()));
        // size() - 1 is the index of the line just stored: with failAt 0 the first EndLine fails
        // and lines holds one entry.
        if (m_failAt && lines.size() - 1 == *m_failAt) {
            return IoError{"readme.txt", "disk full"};
        }
        return IoStatus::Success();
    }

    // Entries are kept without the line end that EndLine stands for; a CR LF inside an entry came
    // from the text that was put.
    std::vector<std::string> lines;

private:
    std::optional<std::size_t> m_failAt;
    std::string m_line;
};

// The default counts give the short cut lines "_/_/_/" (three units) and "----" (four units) seen
// in the expected lists.
std::vector<std::string> Compose(const ReadMeSheet& sheet, std::string_view cut1 = "3",
                                 std::string_view cut2 = "4") {
    RecordingSink sink;
    const ComposeStatus status = ComposeReadMe(sheet, cut1, cut2, sink);
    // A fatal assertion cannot be used in a function that returns a value, so after a failure the
    // lines gathered so far are still returned and compared.
    EXPECT_TRUE(status.ok());
    return sink.lines;
}

// The last line gets its line end too, as in the composed file.
std::string JoinWithCrLf(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\r\n";
    }
    return text;
}

TEST(ComposeReadMe, WorkedExampleByteForByte) {
    const std::vector<std::string> fileLines = WorkedExampleLines();
    // Guards the shared example itself: if its line count changed, the comparisons below would
    // test something else.
    ASSERT_EQ(fileLines.size(), 48u);
    const std::string expected = JoinWithCrLf(fileLines);

    const ReadMeSheet sheet = WorkedExampleSheet();
    RecordingSink sink;
    EXPECT_TRUE(ComposeReadMe(sheet, "40", "80", sink).ok());
    EXPECT_EQ(JoinWithCrLf(sink.lines), expected);

    // The string version has to give the same bytes as the sink version, including the final line
    // end.
    const Expected<std::string, CutLineFailure> text = ComposeReadMeText(sheet, "40", "80");
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, expected);
}

// The fields behind the unchecked boxes are filled with short distinct texts, so one that was
// printed in spite of its box would show up in the comparison.
ReadMeSheet AllUncheckedFreeware() {
    ReadMeSheet s;
    s.txtSoftName = "名前";
    s.txtMaker = "作者名";
    s.chkRuntime = s.chkWWW = s.chkSupport = s.chkMail = CheckState::Unchecked;
    s.chkIntro = s.chkVector = s.chkRemit = s.chkLetter = CheckState::Unchecked;
    s.chkResponsibility = CheckState::Unchecked;
    // The selection is an index with its text. Index 0 is freeware, which prints no payment block,
    // so the amount below must stay out of the result.
    s.cmbSoftType = {0, "フリーウェア"};
    s.cmbReprinting = {1, "ダメです"};
    s.cmbDistribute = {3, "後日でもいいので連絡ください"};
    s.txtRuntime = "rt";
    s.txtWWW = "w";
    s.txtSupport = "s";
    s.txtMail = "m";
    s.txtIntro = "intro";
    s.txtInstall = "inst";
    s.txtUnInstall = "uninst";
    s.txtMoney = "\\500";
    s.txtVector = "v";
    s.txtRemit = "r";
    s.txtLetter = "l";
    // Two lines without a closing line break, which shows that this field gets none appended,
    // unlike the introduction, install and uninstall texts.
    s.txtResponsibility = "責任\r\n末尾";
    return s;
}

// A waiting template is composed as its file's text; one that can no longer be read is left
// out, as its area will show nothing, and never stops the text.
TEST(ComposeReadMeText, ReadsAWaitingTemplateAndLeavesOutOneGone) {
    test::TempFolder dir;
    ReadMeSheet sheet = WorkedExampleSheet();
    // Takes the install text out and leaves the field empty, so the text can reach the result only
    // through the waiting template.
    const std::string install = std::exchange(sheet.txtInstall, std::string());
    // The file holds the CP932 form of the text, so an equal result also shows that it was
    // converted back when read.
    sheet.waiting.txtInstall =
        test::CheckedTemplate(dir, TemplateFile::Install, cp932::Encode(install).bytes);
    const Expected<std::string, CutLineFailure> read = ComposeReadMeText(sheet, "40", "80");
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, JoinWithCrLf(WorkedExampleLines()));

    // The sheet still refers to the template, but its file is gone by the time the sheet is
    // composed again.
    std::filesystem::remove(dir.Path() / std::string(TemplateFileName(TemplateFile::Install)));
    const Expected<std::string, CutLineFailure> gone = ComposeReadMeText(sheet, "40", "80");
    ASSERT_TRUE(gone.has_value());
    ReadMeSheet empty = WorkedExampleSheet();
    // The expected result is that of an empty install field: the heading stays and only the text
    // is missing.
    empty.txtInstall.clear();
    EXPECT_EQ(*gone, *ComposeReadMeText(empty, "40", "80"));
}

TEST(ComposeReadMe, FreewareWithEveryBoxUnchecked) {
    const std::vector<std::string> expected = {
        "_/_/_/",
        "【  ソフト名  】名前",
        "【  ﾊﾞｰｼﾞｮﾝ   】",
        "【  ｱｰｶｲﾌﾞ名  】",
        "【　作　　者　】作者名",
        "【　 開発OS 　】",
        "【 動作確認OS 】",
        "【 ソフト種別 】フリーウェア",
        "【　発 表 日  】",
        "【 最終更新日 】",
        "【　転　　載　】ダメです",
        "【　再 配 布　】後日でもいいので連絡ください",
        "_/_/_/",
        "",
        "----",
        "【 ｲﾝｽﾄｰﾙ方法 】",
        "inst\r\n",
        "【ｱﾝｲﾝｽﾄｰﾙ方法】",
        "uninst\r\n",
        "【著作権・免責】",
        "責任\r\n末尾",  // no line break appended: the cut line follows directly
        "----",
    };
    EXPECT_EQ(Compose(AllUncheckedFreeware()), expected);
}

TEST(ComposeReadMe, GrayedCountsAsUncheckedForEveryBox) {
    // Pointers to members let one loop set a different box in each round; a new box on the sheet
    // has to be added here by hand.
    CheckState ReadMeSheet::*const boxes[] = {
        &ReadMeSheet::chkRuntime, &ReadMeSheet::chkWWW,    &ReadMeSheet::chkSupport,
        &ReadMeSheet::chkMail,    &ReadMeSheet::chkIntro,  &ReadMeSheet::chkVector,
        &ReadMeSheet::chkRemit,   &ReadMeSheet::chkLetter, &ReadMeSheet::chkResponsibility,
    };
    ReadMeSheet base = AllUncheckedFreeware();
    base.cmbSoftType = {1, "シェアウェア"};  // so the payment boxes matter
    for (std::size_t k = 0; k < std::size(boxes); ++k) {
        SCOPED_TRACE("box " + std::to_string(k));
        // All three copies start from the same base and differ in just the box under test.
        ReadMeSheet unchecked = base, grayed = base, checked = base;
        unchecked.*boxes[k] = CheckState::Unchecked;
        grayed.*boxes[k] = CheckState::Grayed;
        checked.*boxes[k] = CheckState::Checked;
        const std::vector<std::string> plain = Compose(unchecked);
        EXPECT_EQ(Compose(grayed), plain);
        // Without this check a box that had no effect at all would pass the comparison above.
        EXPECT_NE(Compose(checked), plain);
    }
}

TEST(ComposeReadMe, AppendedLineBreakGivesEmptyLines) {
    struct Case {
        std::string ReadMeSheet::*field;
        const char* heading;
        const char* text;
        // The field's text plus the appended line break, without the line end that closes the
        // entry.
        const char* line;
    };
    const Case cases[] = {
        {&ReadMeSheet::txtIntro, "【 特徴・紹介 】", "", "\r\n"},
        {&ReadMeSheet::txtInstall, "【 ｲﾝｽﾄｰﾙ方法 】", "", "\r\n"},
        {&ReadMeSheet::txtUnInstall, "【ｱﾝｲﾝｽﾄｰﾙ方法】", "", "\r\n"},
        {&ReadMeSheet::txtInstall, "【 ｲﾝｽﾄｰﾙ方法 】", "a\r\nb\r\n", "a\r\nb\r\n\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        ReadMeSheet sheet = AllUncheckedFreeware();
        // The introduction is printed only when its box is checked; the install and uninstall rows
        // do not depend on it.
        sheet.chkIntro = CheckState::Checked;
        // For the last row "a\r\nb\r\n" becomes "a\r\nb\r\n\r\n", so a text that already ends in a
        // line break still gets another one.
        sheet.*c.field = c.text;
        const std::string text = JoinWithCrLf(Compose(sheet));
        // The heading's own line end, then the field, then the appended and the own line end.
        EXPECT_NE(text.find(std::string(c.heading) + "\r\n" + c.line + "\r\n"), std::string::npos);
    }
}

TEST(ComposeReadMe, DonationwarePaysLikeSharewareAndNothingChosenIsFreeware) {
    ReadMeSheet sheet = AllUncheckedFreeware();
    sheet.chkVector = sheet.chkRemit = sheet.chkLetter = CheckState::Checked;
    sheet.cmbSoftType = {1, "シェアウェア"};
    std::vector<std::string> shareware = Compose(sheet);
    sheet.cmbSoftType = {2, "カンパウェア"};
    std::vector<std::string> donation = Compose(sheet);
    ASSERT_EQ(shareware.size(), donation.size());
    EXPECT_EQ(donation[7], "【 ソフト種別 】カンパウェア");
    // The soft type in entry 7 is the one allowed difference. Once it has been checked and
    // overwritten, the two results can be compared whole.
    donation[7] = shareware[7];
    EXPECT_EQ(donation, shareware);

    const std::vector<std::string> payment = {
        "【　送金方法　】",
        "<<<　金　額　>>>",
        "\\500",
        "",
        "<<<　Vectorのシェアレジから送金が可能です　>>>",
        " [ v ] \r\n",
        "<<<　お近くの金融機関から振り込むことが可能です　>>>",
        "r\r\n",
        "<<<　現金書留を使って送金することが可能です　>>>",
        "注）現金書留用の封筒は郵便局で販売されています。",
        "l\r\n",
    };
    // The block stands right after the uninstall text.
    const std::vector<std::string> block(
        shareware.begin() + 19,
        shareware.begin() + 19 + static_cast<std::ptrdiff_t>(payment.size()));
    EXPECT_EQ(block, payment);
    EXPECT_EQ(shareware[19 + payment.size()], "【著作権・免責】");

    // Nothing chosen: row 8 has the heading alone and no payment block is written.
    sheet.cmbSoftType = {-1, ""};
    // The three payment boxes are still checked, so it is the missing soft type alone that removes
    // the block.
    const std::vector<std::string> none = Compose(sheet);
    EXPECT_EQ(none[7], "【 ソフト種別 】");
    // The difference must be exactly the block: its absence may not leave a blank entry or a
    // heading behind.
    EXPECT_EQ(none.size(), shareware.size() - payment.size());
    EXPECT_EQ(none[19], "【著作権・免責】");
}

TEST(ComposeReadMe, PaymentBlockWithNothingChecked) {
    ReadMeSheet sheet = AllUncheckedFreeware();
    sheet.cmbSoftType = {1, "シェアウェア"};
    // A checked box replaces the sheet's own responsibility text by another heading, a line naming
    // the maker and the standard lines.
    sheet.chkResponsibility = CheckState::Checked;
    const std::vector<std::string> lines = Compose(sheet);
    // Entries 0 to 18 end with the uninstall text, so the tail starts at the payment heading. With
    // no way of payment checked, the block ends after the amount and one blank entry.
    const std::vector<std::string> tail(lines.begin() + 19, lines.end());
    std::vector<std::string> expected = {"【　送金方法　】",
                                         "<<<　金　額　>>>",
                                         "\\500",
                                         "",
                                         "【 著作権・免責 】",
                                         "・このソフトは 作者名 に著作権があります。"};
    const std::vector<std::string> standard = StandardCopyrightLines();
    expected.insert(expected.end(), standard.begin(), standard.end());
    expected.push_back("----");
    EXPECT_EQ(tail, expected);
}

TEST(ComposeReadMe, SinkFailureEndsAtOnceAndComesBackUnchanged) {
    const ReadMeSheet sheet = WorkedExampleSheet();
    // A complete run serves as the reference that the broken-off runs must match up to their
    // failing line.
    RecordingSink all;
    ASSERT_TRUE(ComposeReadMe(sheet, "40", "80", all).ok());
    // Covers the first line, the last line and some between. The explicit std::size_t values are
    // needed because the elements of a braced list in a loop must share one type.
    for (std::size_t failAt : {std::size_t{0}, std::size_t{1}, std::size_t{16}, std::size_t{18},
                               std::size_t{30}, all.lines.size() - 1}) {
        SCOPED_TRACE("failing at line " + std::to_string(failAt));
        RecordingSink sink(failAt);
        const ComposeStatus status = ComposeReadMe(sheet, "40", "80", sink);
        ASSERT_TRUE(status.failed());
        // The error can be one of several types; a null result here would mean that the sink's
        // IoError had been turned into something else.
        const IoError* error = std::get_if<IoError>(&status.error());
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->path, "readme.txt");
        EXPECT_EQ(error->reason, "disk full");
        // The failing line is recorded as well, hence the + 1. A larger number would mean that
        // composing went on after the error.
        ASSERT_EQ(sink.lines.size(), failAt + 1);
        // The size check above must come first, as this form of std::equal reads as many entries
        // from the reference as the sink holds.
        EXPECT_TRUE(std::equal(sink.lines.begin(), sink.lines.end(), all.lines.begin()));
    }
}

// A count is judged when its cut line is due: a bad first count hands over nothing, while a bad
// second one leaves the 17 entries before it already written.
TEST(ComposeReadMe, UnusableCountsStopAtTheirFirstCutLine) {
    struct Case {
        const char* cut1;
        const char* cut2;
        CutLineKey key;
        CutLineError error;
        std::size_t linesHandedOver;  // rows 1 to 18: the example sheet prints no support page
    };
    const Case cases[] = {
        {"", "80", CutLineKey::CutLine1, CutLineError::NotANumber, 0},
        {"abc", "80", CutLineKey::CutLine1, CutLineError::NotANumber, 0},
        {"32768", "80", CutLineKey::CutLine1, CutLineError::Overflow, 0},
        {"40", "", CutLineKey::CutLine2, CutLineError::NotANumber, 17},
        {"40", "x1", CutLineKey::CutLine2, CutLineError::NotANumber, 17},
        {"40", "-32768", CutLineKey::CutLine2, CutLineError::Overflow, 17},
    };
    const ReadMeSheet sheet = WorkedExampleSheet();
    RecordingSink all;
    ASSERT_TRUE(ComposeReadMe(sheet, "40", "80", all).ok());
    // CheckCutLines returns the failure, so an empty result means that both counts can be used.
    EXPECT_FALSE(CheckCutLines("40", "80").has_value());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("cut lines \"") + c.cut1 + "\", \"" + c.cut2 + "\"");
        RecordingSink sink;
        const ComposeStatus status = ComposeReadMe(sheet, c.cut1, c.cut2, sink);
        ASSERT_TRUE(status.failed());
        const CutLineFailure* cut = std::get_if<CutLineFailure>(&status.error());
        ASSERT_NE(cut, nullptr);
        EXPECT_EQ(cut->key, c.key);
        EXPECT_EQ(cut->error, c.error);
        // The check made in advance must name the same key and error as composing does, or a
        // caller relying on it would report something different.
        const std::optional<CutLineFailure> checked = CheckCutLines(c.cut1, c.cut2);
        ASSERT_TRUE(checked.has_value());
        EXPECT_EQ(checked->key, c.key);
        EXPECT_EQ(checked->error, c.error);
        ASSERT_EQ(sink.lines.size(), c.linesHandedOver);
        EXPECT_TRUE(std::equal(sink.lines.begin(), sink.lines.end(), all.lines.begin()));

        // The string version returns the failure alone, without the part composed before it.
        const Expected<std::string, CutLineFailure> text = ComposeReadMeText(sheet, c.cut1, c.cut2);
        ASSERT_FALSE(text.has_value());
        EXPECT_EQ(text.error().key, c.key);
    }
}

}  // namespace
}  // namespace brevalo
