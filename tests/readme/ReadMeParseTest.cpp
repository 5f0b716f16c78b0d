// Reading a ReadMe back into a sheet.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <random>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "WorkedExample.h"
#include "codepage/Cp932.h"
#include "codepage/Utf8.h"
#include "readme/ReadMeLayout.h"
#include "readme/ReadMeParse.h"
#include "readme/ReadMeWording.h"
#include "readme/SaveReadMe.h"
#include "readme/SheetFields.h"
#include "support/ExpectSheet.h"
#include "support/SheetMaker.h"

namespace brevalo {
namespace {

using test::ExpectSheet;
using test::SheetMaker;

// The ending follows the last line as well: "a" and "b" with LF give "a\nb\n". Appending an empty
// string to the lines therefore adds exactly one blank line to the file.
std::string Joined(const std::vector<std::string>& lines, std::string_view end) {
    std::string text;
    for (const std::string& line : lines) {
        text.append(line).append(end);
    }
    return text;
}

// A character CP932 cannot hold fails the test here, because the parser would otherwise be given a
// different text from the one the case spells out.
std::string Cp932(std::string_view utf8) {
    const cp932::EncodeResult encoded = cp932::Encode(utf8);
    EXPECT_TRUE(encoded.unmappable.empty());
    return encoded.bytes;
}

// A sheet whose every field holds a value no ReadMe gives, to see which fields a file holds.
ReadMeSheet MarkedSheet() {
    ReadMeSheet s;
    for (const SheetField& field : kSheetFields) {
        // The table holds pointers to members of different types, and the visitor is compiled once
        // for each. The branches must be "if constexpr", since an assignment meant for one type
        // would not compile for another.
        std::visit(
            [&s](auto member) {
                using Value = std::remove_reference_t<decltype(s.*member)>;
                if constexpr (std::is_same_v<Value, std::string>) {
                    s.*member = "(mark)";
                } else if constexpr (std::is_same_v<Value, CheckState>) {
                    // Files give back boxes as checked or unchecked, so a box still grayed after
                    // parsing is one the file said nothing about.
                    s.*member = CheckState::Grayed;
                } else {
                    s.*member = Choice{7, "(mark)"};
                }
            },
            field.member);
    }
    return s;
}

// The worked example's file, however it was stored, gives back the sheet that made it;
// the fields it does not print (the support page, remittance and registered-mail texts,
// the own copyright text) keep the values of the sheet it is put over.
TEST(ParseReadMe, WorkedExampleGivesBackItsSheet) {
    const std::vector<std::string> lines = WorkedExampleLines();
    // The same lines stored four ways. ParseReadMe is not told the encoding or the line ending and
    // has to find out both from the bytes.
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
        // Laying the fields over the marks checks both directions: a field the parser missed still
        // shows its mark, and one it wrongly claims to hold has lost it.
        ExpectSheet(fields->Over(marks), expected);
    }
}

// The lines are taken by value, so a case edits its own copy and the shared example stays as it
// was for the next one. The index must lie within the lines.
std::vector<std::string> Edited(std::vector<std::string> lines, std::size_t index,
                                std::string line) {
    lines[index] = std::move(line);
    return lines;
}

std::vector<std::string> Appended(std::vector<std::string> lines,
                                  std::initializer_list<std::string> more) {
    lines.insert(lines.end(), more);
    return lines;
}

// The index of the first line of lines from `from` on that begins with start, so that a case
// names the line it edits by what it says, not by where the layout puts it.
std::size_t LineOf(const std::vector<std::string>& lines, std::string_view start,
                   std::size_t from = 0) {
    for (std::size_t i = from; i < lines.size(); ++i) {
        if (lines[i].starts_with(start)) {
            return i;
        }
    }
    // The failure is recorded but does not stop the test, so index 0 is returned to give callers
    // something they can still use on a non-empty list.
    ADD_FAILURE() << "no line begins with " << start;
    return 0;
}

// What other editors leave behind does not stop the worked example's file from opening
// with the same fields.
TEST(ParseReadMe, EditedFilesOpenWithTheirFields) {
    const std::vector<std::string> example = WorkedExampleLines();
    const std::string cut1 = example[0];
    const std::size_t body = LineOf(example, "-----");
    const std::string cut2 = example[body];
    const std::size_t install = LineOf(example, "【 ｲﾝｽﾄｰﾙ方法 】");
    const std::size_t unInstall = LineOf(example, "【ｱﾝｲﾝｽﾄｰﾙ方法】");
    const std::size_t amount = LineOf(example, "<<<　金　額　>>>");
    const std::size_t copyright = LineOf(example, "・このソフトは");
    const std::size_t softType = LineOf(example, "【 ソフト種別 】");
    // Each row changes the example in one place. The search for the header's closing cut line
    // starts at index 1, because index 0 holds the same line. The row that drops a trailing space
    // finds its line by the text without the space and puts that text in its place. Spacing inside
    // headings may change in width, number or be gone altogether.
    const struct {
        const char* name;
        std::string bytes;
    } files[] = {
        {"a blank line added at the end", Cp932(Joined(Appended(example, {""}), "\r\n"))},
        {"blank lines with spaces and a tab at the end",
         Cp932(Joined(Appended(example, {"", "  ", "\t"}), "\r\n"))},
        {"UTF-8 with a byte-order mark, LF and a blank line at the end",
         "\xEF\xBB\xBF" + Joined(Appended(example, {""}), "\n")},
        {"spaces after the install heading",
         Cp932(Joined(Edited(example, install, example[install] + "  "), "\r\n"))},
        {"a tab after the uninstall heading",
         Cp932(Joined(Edited(example, unInstall, example[unInstall] + "\t"), "\r\n"))},
        {"a space after the first cut line", Cp932(Joined(Edited(example, 0, cut1 + " "), "\r\n"))},
        {"spaces after the header's closing cut line",
         Cp932(Joined(Edited(example, LineOf(example, cut1, 1), cut1 + "  "), "\r\n"))},
        {"a space after the body's first cut line",
         Cp932(Joined(Edited(example, body, cut2 + " "), "\r\n"))},
        {"a space after the closing cut line",
         Cp932(Joined(Edited(example, example.size() - 1, cut2 + " "), "\r\n"))},
        {"spaces on the empty line before the body",
         Cp932(Joined(Edited(example, body - 1, "  "), "\r\n"))},
        {"a tab on the empty line before a heading",
         Cp932(Joined(Edited(example, install - 1, "\t"), "\r\n"))},
        {"a space after the amount heading",
         Cp932(Joined(Edited(example, amount, example[amount] + " "), "\r\n"))},
        {"spaces after the copyright line",
         Cp932(Joined(Edited(example, copyright, example[copyright] + "  "), "\r\n"))},
        {"the trailing space of a standard line dropped",
         Cp932(Joined(Edited(example, LineOf(example, "反することになりますのでご注意ください｡"),
                             "反することになりますのでご注意ください｡"),
                      "\r\n"))},
        {"a space after the software type",
         Cp932(Joined(Edited(example, softType, example[softType] + " "), "\r\n"))},
        {"the mail heading spaced otherwise",
         Cp932(Joined(
             Edited(example, LineOf(example, "【　 メール　 】"), "【 メール 】taro@example.jp"),
             "\r\n"))},
        {"the maker heading without spacing",
         Cp932(Joined(Edited(example, LineOf(example, "【　作　　者　】"), "【作者】山田 太郎"),
                      "\r\n"))},
        {"ideographic spaces in the install heading",
         Cp932(Joined(Edited(example, install, "【\u3000ｲﾝｽﾄｰﾙ方法\u3000】"), "\r\n"))},
        {"half-width spaces in the amount heading",
         Cp932(Joined(Edited(example, amount, "<<< 金 額 >>>"), "\r\n"))},
        {"the standard copyright heading spaced otherwise",
         Cp932(Joined(Edited(example, copyright - 1, "【\u3000著作権・免責\u3000】"), "\r\n"))},
    };
    const ReadMeSheet marks = MarkedSheet();
    // The reference is the parse of the unedited file, so these cases test only that an edit makes
    // no difference; whether the fields themselves are right is checked by the worked example's
    // own test.
    const Expected<ReadMeFields, ReadMeParseFailure> unedited =
        ParseReadMe(Cp932(Joined(example, "\r\n")));
    ASSERT_TRUE(unedited.has_value());
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        const Expected<ReadMeFields, ReadMeParseFailure> fields = ParseReadMe(file.bytes);
        ASSERT_TRUE(fields.has_value()) << fields.error().line << ": " << fields.error().expected
                                        << " / " << fields.error().found;
        ExpectSheet(fields->Over(marks), unedited->Over(marks));
    }
}

// What is still refused names the line of the first difference and shows it, invisible
// characters made visible, and a long line is never cut before its difference.
TEST(ParseReadMe, RefusedEditsShowTheirDifference) {
    const std::vector<std::string> example = WorkedExampleLines();
    const std::size_t body = LineOf(example, "-----");
    const std::string cut2 = example[body];
    const std::size_t copyright = LineOf(example, "・このソフトは");
    const std::size_t vector = LineOf(example, " [ http://www.vector.co.jp/");
    const std::size_t mail = LineOf(example, "【　 メール　 】");
    // Line numbers count from 1, so an edit at index body is reported as body + 1. In the messages
    // a space shows as ␣, a tab as → and a full-width space by name. The Vector line with a tab
    // has 35 characters and differs at the third, so it is cut after 30 with "…"; the one with a
    // letter after its bracket differs at the very end and is shown whole. Where several lines
    // could stand, as at the mail heading, the expected text lists them all.
    const struct {
        const char* name;
        std::vector<std::string> lines;
        std::size_t line;
        std::string expected;
        std::string found;
    } cases[] = {
        {"a letter after a long cut line", Edited(example, body, cut2 + "x"), body + 1,
         "「-」を繰り返した区切り線", "「" + cut2 + "x」と書かれています"},
        {"a full-width space in the copyright line",
         Edited(example, copyright, "・このソフトは\u3000山田 太郎 に著作権があります。"),
         copyright + 1, "「・このソフトは␣山田␣太郎␣に著作権があります。」の行",
         "「・このソフトは［全角スペース］山田␣太郎␣に著作権があります。」と書かれています"},
        {"the end of a long standard line changed",
         Edited(example, copyright + 1,
                "・ソフト、及び付属テキストは、著作権法および著作権に関する条約をはじめ､そこ"),
         copyright + 2,
         "「・ソフト、及び付属テキストは、著作権法および著作権に関する条約をはじめ､その」の行",
         "「・ソフト、及び付属テキストは、著作権法および著作権に関する条約をはじめ､そこ」と書かれて"
         "います"},
        {"a tab inside the Vector line",
         Edited(example, vector, " [\thttp://www.vector.co.jp/soft/ ] "), vector + 1,
         "「␣[␣」で始まり「␣]␣」で終わる行", "「␣[→http://www.vector.co.jp/sof…」と書かれています"},
        {"a letter after the Vector bracket",
         Edited(example, vector, " [ http://www.vector.co.jp/soft/index.html ]x"), vector + 1,
         "「␣[␣」で始まり「␣]␣」で終わる行",
         "「␣[␣http://www.vector.co.jp/soft/index.html␣]x」と書かれています"},
        {"another word in the mail heading", Edited(example, mail, "【 メアド 】taro@example.jp"),
         mail + 1,
         "「【␣ｻﾎﾟｰﾄﾍﾟｰｼﾞ␣】」「【［全角スペース］␣メール［全角スペース］␣】」で始まる行か、"
         "1行目と同じ区切り線",
         "「【␣メアド␣】taro@example.jp」と書かれています"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Expected<ReadMeFields, ReadMeParseFailure> fields =
            ParseReadMe(Cp932(Joined(c.lines, "\r\n")));
        ASSERT_FALSE(fields.has_value());
        EXPECT_EQ(fields.error().line, c.line);
        EXPECT_EQ(fields.error().expected, c.expected);
        EXPECT_EQ(fields.error().found, c.found);
    }
}

// Each row of the table makes one sheet; the file of that sheet must give back these fields.
TEST(ParseReadMe, FieldsAFileDoesNotHoldKeepTheirValues) {
    ReadMeSheet freeware = WorkedExampleSheet();
    // This type asks for no money, so the whole payment page is missing from the file, whatever
    // its boxes say.
    freeware.cmbSoftType = {0, "フリーウェア"};
    freeware.chkRuntime = freeware.chkWWW = freeware.chkMail = freeware.chkIntro =
        CheckState::Unchecked;
    freeware.chkResponsibility = CheckState::Grayed;  // prints the own text, as unchecked does

    // The counts differ from those of the worked example's test data on purpose of no field:
    // ParseReadMe is not given them and must accept cut lines of the lengths it finds.
    const Expected<std::string, CutLineFailure> text = ComposeReadMeText(freeware, "3", "4");
    ASSERT_TRUE(text.has_value());
    const Expected<ReadMeFields, ReadMeParseFailure> fields = ParseReadMe(Cp932(*text));
    ASSERT_TRUE(fields.has_value()) << fields.error().line << ": " << fields.error().expected;
    const ReadMeSheet marks = MarkedSheet();
    const ReadMeSheet got = fields->Over(marks);

    EXPECT_EQ(got.chkRuntime, CheckState::Unchecked);
    EXPECT_EQ(got.chkIntro, CheckState::Unchecked);
    EXPECT_EQ(got.chkResponsibility, CheckState::Unchecked);
    EXPECT_EQ(got.txtResponsibility, freeware.txtResponsibility);
    // These texts are absent for two reasons: the first four because their boxes are unchecked,
    // the others because they belong to the payment page. In both cases the base's value must
    // survive, not an empty string.
    for (const std::string* kept : {&got.txtRuntime, &got.txtWWW, &got.txtMail, &got.txtIntro,
                                    &got.txtMoney, &got.txtVector, &got.txtRemit, &got.txtLetter}) {
        EXPECT_EQ(*kept, "(mark)");
    }
    // A freeware ReadMe says nothing about the payment boxes.
    EXPECT_EQ(got.chkVector, CheckState::Grayed);
    EXPECT_EQ(got.chkRemit, CheckState::Grayed);
    EXPECT_EQ(got.chkLetter, CheckState::Grayed);
}

// The sheet as its file tells it: every box checked or not, and what the file does not
// print as it is in `base`.
ReadMeSheet AsTheFileTellsIt(const ReadMeSheet& sheet, const ReadMeSheet& base) {
    ReadMeSheet s = sheet;
    // Finds the checkbox a text depends on by its name in the same table. The result of the search
    // is used directly, so a non-empty box name must match a row, and that row must be a
    // CheckState.
    const auto boxOf = [](const SheetField& field) {
        const auto box = std::find_if(kSheetFields.begin(), kSheetFields.end(),
                                      [&](const SheetField& row) { return row.name == field.box; });
        return std::get<CheckState ReadMeSheet::*>(box->member);
    };
    // A text its box leaves out (the standard copyright text in place of the own one) is
    // not in the file.
    for (const SheetField& field : kSheetFields) {
        if (field.box.empty()) {
            continue;
        }
        CheckState& box = s.*boxOf(field);
        box = IsChecked(box) ? CheckState::Checked : CheckState::Unchecked;
        if (IsChecked(box) == field.boxInverted) {
            s.*std::get<std::string ReadMeSheet::*>(field.member) =
                base.*std::get<std::string ReadMeSheet::*>(field.member);
        }
    }
    // A type that asks for no money leaves the payment page out.
    if (!AsksForMoney(s.cmbSoftType.index)) {
        for (const SheetField& field : kSheetFields) {
            if (field.page == 4) {
                std::visit([&](auto member) { s.*member = base.*member; }, field.member);
            }
        }
    }
    return s;
}

// Shared by both random round trips, which draw a pair for each sheet. The small counts matter
// most: with 0 or 1 a cut line has next to nothing to be recognized by.
const std::pair<const char*, const char*> kCounts[] = {
    {"40", "80"}, {"1", "1"}, {"0", "0"}, {"3", "0"}, {"0", "5"}};

// Fields, not only bytes: the file of a random sheet gives back every field it prints.
TEST(ParseReadMe, TheFileOfARandomSheetGivesBackItsFields) {
    SheetMaker maker(20041205);
    const ReadMeSheet marks = MarkedSheet();
    for (int run = 0; run < 2000; ++run) {
        const ReadMeSheet sheet = maker.Make();
        const auto [cut1, cut2] = kCounts[maker.Pick(static_cast<int>(std::size(kCounts)))];
        const auto file = EncodeReadMe(sheet, cut1, cut2);
        ASSERT_TRUE(file.has_value());
        // Were a character replaced by "?" on encoding, the comparison below would fail for a
        // reason that has nothing to do with the parser.
        ASSERT_TRUE(file->unmappable.empty());

        const Expected<ReadMeFields, ReadMeParseFailure> fields = ParseReadMe(file->bytes);
        ASSERT_TRUE(fields.has_value()) << "run " << run << ", line " << fields.error().line << ": "
                                        << fields.error().expected << " / " << fields.error().found;
        SCOPED_TRACE("run " + std::to_string(run));
        // Both sides use the same marks as base, so a field the file leaves out has to come out as
        // its mark on each.
        ExpectSheet(fields->Over(marks), AsTheFileTellsIt(sheet, marks));
        // ExpectSheet reports differences without ending the test, so the loop stops itself at the
        // first bad run instead of repeating them for the remaining sheets.
        if (HasFailure()) {
            return;
        }
    }
}

// 開く shares the file's text with the areas: the same fields as ParseReadMe gives, each
// multi-line text that stands in the text as the sheet holds it left there, never copied.
TEST(ParseReadMeText, GivesTheFieldsOfParseReadMeLeavingTheTextsInTheFile) {
    SheetMaker maker(20041206);
    const ReadMeSheet marks = MarkedSheet();
    for (int run = 0; run < 400; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const ReadMeSheet sheet = maker.Make();
        const auto file = EncodeReadMe(sheet, "40", "80");
        ASSERT_TRUE(file.has_value());
        // The file as saved, and as an editor that writes LF leaves it.
        const std::string lf = [&] {
            std::string bytes = file->bytes;
            // Dropping each CR turns CR LF into LF. The heading and field texts are otherwise
            // untouched, so both variants must parse to the same sheet.
            std::erase(bytes, '\r');
            return bytes;
        }();
        for (const std::string* bytes : {&file->bytes, &lf}) {
            const auto expected = ParseReadMe(*bytes);
            ASSERT_TRUE(expected.has_value());
            Expected<std::string, ReadMeParseFailure> text = DecodeReadMe(*bytes);
            ASSERT_TRUE(text.has_value());
            // The decoded text is moved in and kept by the result; the views in inFile point into
            // it and are good only as long as that text lives.
            const auto fields = ParseReadMeText(std::move(*text));
            ASSERT_TRUE(fields.has_value());
            EXPECT_EQ(fields->held, expected->held);
            ExpectSheet(fields->Over(marks), expected->Over(marks));
            const ReadMeSheet left = fields->OverLeavingTextsInFile(marks);
            for (const ReadMeFields::TextInFile& inFile : fields->inFile) {
                ASSERT_TRUE(fields->text != nullptr);
                // Comparing addresses, not contents, is what proves the text was not copied. The
                // end may equal the end of the file's text, hence "less or equal".
                EXPECT_GE(inFile.value.data(), fields->text->data());
                EXPECT_LE(inFile.value.data() + inFile.value.size(),
                          fields->text->data() + fields->text->size());
                // A text left in the file is not written to the sheet, so the caller must take it
                // from inFile; the base's value seen here is not the file's.
                EXPECT_EQ(left.*inFile.field, "(mark)") << "left as the base holds it";
                EXPECT_EQ(expected->values.*inFile.field, inFile.value);
            }
            // Each non-empty multi-line text stays in the file unless its lines end in LF.
            std::size_t texts = 0;
            const ReadMeSheet all = expected->Over(marks);
            for (std::string ReadMeSheet::*field :
                 {&ReadMeSheet::txtIntro, &ReadMeSheet::txtInstall, &ReadMeSheet::txtUnInstall,
                  &ReadMeSheet::txtRemit, &ReadMeSheet::txtLetter,
                  &ReadMeSheet::txtResponsibility}) {
                const std::string& value = all.*field;
                // Counts the texts that can be shared. The mark means the file did not print the
                // text, and an empty one has nothing to point at. The sheet holds line breaks as
                // CR LF, so in the LF variant "a\r\nb" differs from the file's bytes and needs its
                // own copy, while a single line "a" is the same in both and still counts.
                texts += value != "(mark)" && !value.empty() &&
                         (bytes == &file->bytes || value.find('\n') == std::string::npos);
            }
            EXPECT_EQ(fields->inFile.size(), texts);
        }
        if (HasFailure()) {
            return;
        }
    }
}

// A file read a piece at a time decodes as the whole file does: UTF-8 as it is when all of
// it is UTF-8 (a byte-order mark dropped), else CP932, wherever the pieces are cut.
TEST(ReadMeDecoder, PiecesReadAsTheWholeFile) {
    const std::string utf8 = "\xEF\xBB\xBF【ソフト名】ぶれば郎 é ü \U0001F600\r\nｾｯﾄｱｯﾌﾟ";
    const std::string cp932 = Cp932("【ソフト名】ぶれば郎\r\nｾｯﾄｱｯﾌﾟ解凍してください。");
    // The mixed row begins with plenty of valid UTF-8 and turns out not to be UTF-8 only in its
    // last line, so the decoder cannot settle the encoding early. In the row with a character cut
    // inside, the literal is split before "C", because a hex escape takes in all hex digits that
    // follow and "\x81C" would be read as one number.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"UTF-8", utf8},
        {"CP932", cp932},
        {"UTF-8 then a CP932 line", utf8 + utf8 + "\r\n" + cp932},
        {"UTF-8 cut short at the end", utf8 + "\xE3\x81"},
        {"UTF-8 with a character cut inside",
         "AB\xE3\x81"
         "C" +
             utf8},
        {"CP932 ending in a lead byte", cp932 + "\x82"},
        {"neither", cp932 + "\x85\x40"},
    };
    for (const auto& c : cases) {
        // What the whole file is read as.
        const bool isUtf8 = IsValidUtf8(c.bytes);
        const auto whole = DecodeReadMe(c.bytes);
        // Reading succeeds if the bytes are valid UTF-8, or if decoding them as CP932 leaves no
        // replacement character; otherwise it must fail.
        ASSERT_EQ(whole.has_value(),
                  isUtf8 || cp932::Decode(c.bytes).find("\uFFFD") == std::string::npos)
            << c.name;
        if (whole) {
            EXPECT_EQ(*whole, isUtf8 ? c.bytes.substr(c.bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0)
                                     : cp932::Decode(c.bytes))
                << c.name;
        }
        // Pieces of one byte split the byte-order mark and all multi-byte characters; the other
        // small sizes shift the cuts to different places, and the last size hands over everything
        // at once. The final piece may be shorter, since substr stops at the end.
        for (const std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{3},
                                        std::size_t{5}, std::size_t{8}, c.bytes.size()}) {
            SCOPED_TRACE(std::string(c.name) + " in pieces of " + std::to_string(piece));
            ReadMeDecoder decoder(c.bytes.size());
            for (std::size_t at = 0; at < c.bytes.size(); at += piece) {
                decoder.Append(std::string_view(c.bytes).substr(at, piece));
            }
            const auto got = decoder.Finish();
            ASSERT_EQ(got.has_value(), whole.has_value());
            if (got) {
                EXPECT_EQ(*got, *whole);
            } else {
                // A failure must also name the same line as the whole file's, so line counting may
                // not depend on where the pieces were cut.
                EXPECT_EQ(got.error().line, whole.error().line);
            }
        }
    }
}

TEST(ParseReadMe, ComposeParseComposeGivesTheSameBytes) {
    SheetMaker maker(20041130);
    const ReadMeSheet marks = MarkedSheet();
    for (int run = 0; run < 2000; ++run) {
        const ReadMeSheet sheet = maker.Make();
        const auto [cut1, cut2] = kCounts[maker.Pick(static_cast<int>(std::size(kCounts)))];
        const auto file = EncodeReadMe(sheet, cut1, cut2);
        ASSERT_TRUE(file.has_value());
        ASSERT_TRUE(file->unmappable.empty());

        const Expected<ReadMeFields, ReadMeParseFailure> fields = ParseReadMe(file->bytes);
        ASSERT_TRUE(fields.has_value()) << "run " << run << ", line " << fields.error().line << ": "
                                        << fields.error().expected << " / " << fields.error().found;
        // The second file is made from the marks plus what was parsed. If the parser missed
        // anything that gets printed, a mark would show up in the bytes. The cut-line counts are
        // no part of the fields, so the same pair is passed again.
        const auto again = EncodeReadMe(fields->Over(marks), cut1, cut2);
        ASSERT_TRUE(again.has_value());
        ASSERT_EQ(again->bytes, file->bytes) << "run " << run;
    }
}

// Heading lines inside texts: each text ends at the first empty line and heading that may
// follow it; a heading that cannot follow stays in the text.
TEST(ParseReadMe, HeadingLinesInsideTexts) {
    using namespace wording;
    ReadMeSheet shareware = WorkedExampleSheet();
    shareware.chkRemit = shareware.chkLetter = CheckState::Checked;
    shareware.chkResponsibility = CheckState::Unchecked;
    const std::string owner =
        std::string(kCopyrightBefore) + shareware.txtMaker + std::string(kCopyrightAfter);
    const auto with = [&](std::string ReadMeSheet::*field, std::string text) {
        ReadMeSheet sheet = shareware;
        sheet.*field = std::move(text);
        return sheet;
    };
    const std::string crlf = "\r\n";
    const struct {
        const char* name;
        ReadMeSheet sheet;
    } kept[] = {
        {"the uninstall heading in the introduction",
         with(&ReadMeSheet::txtIntro, "特徴" + crlf + crlf + std::string(kUnInstallHeading))},
        {"its own heading in the install text",
         with(&ReadMeSheet::txtInstall,
              "解凍" + crlf + crlf + std::string(kInstallHeading) + crlf + "ではありません")},
        {"the registered-mail heading without its note",
         with(&ReadMeSheet::txtRemit,
              "○○銀行" + crlf + crlf + std::string(kLetterHeading) + crlf + "注）ではない行")},
        {"the standard copyright heading and lines in the registered-mail text",
         with(&ReadMeSheet::txtLetter,
              "〒000" + crlf + crlf + std::string(kResponsibilityHeading) + crlf + owner)},
        {"copyright headings in the own text",
         with(&ReadMeSheet::txtResponsibility, std::string(kOwnResponsibilityHeading) + crlf +
                                                   crlf + std::string(kOwnResponsibilityHeading) +
                                                   crlf)},
    };
    for (const auto& c : kept) {
        SCOPED_TRACE(c.name);
        const Expected<std::string, CutLineFailure> text = ComposeReadMeText(c.sheet, "40", "80");
        ASSERT_TRUE(text.has_value());
        // The composed text goes in without being encoded as CP932, so it is read as UTF-8.
        const Expected<ReadMeFields, ReadMeParseFailure> fields = ParseReadMe(*text);
        ASSERT_TRUE(fields.has_value()) << fields.error().line << ": " << fields.error().expected;
        // The sheet is its own base, so fields the file does not print match by themselves, and a
        // difference can only come from a value the parser got wrong.
        ExpectSheet(fields->Over(c.sheet), c.sheet);
    }

    // The ambiguous case: the heading may follow the text, so a section begins there.
    ReadMeSheet ambiguous = shareware;
    // With the box unchecked no registered-mail section is printed, but the remittance text spells
    // one out: empty line, heading, note. The file then reads just as if the section were real.
    ambiguous.chkLetter = CheckState::Unchecked;
    ambiguous.txtRemit = "○○銀行" + crlf + crlf + std::string(kLetterHeading) + crlf +
                         std::string(kLetterNote) + crlf + "〒000";
    const Expected<std::string, CutLineFailure> text = ComposeReadMeText(ambiguous, "40", "80");
    ASSERT_TRUE(text.has_value());
    const Expected<ReadMeFields, ReadMeParseFailure> fields = ParseReadMe(*text);
    ASSERT_TRUE(fields.has_value()) << fields.error().line << ": " << fields.error().expected;
    // The base has the box unchecked and the long remittance text, so the checked box and the two
    // short texts below can only come from the file.
    const ReadMeSheet got = fields->Over(ambiguous);
    EXPECT_EQ(got.txtRemit, "○○銀行");
    EXPECT_EQ(got.chkLetter, CheckState::Checked);
    EXPECT_EQ(got.txtLetter, "〒000");
}

}  // namespace
}  // namespace brevalo
