// Opening a ReadMe file: reading it, its messages, and when the sheet is worth a question.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "WorkedExample.h"
#include "codepage/Cp932.h"
#include "fileutil/TempFolder.h"
#include "readme/OpenReadMe.h"
#include "support/ScriptedPrompts.h"

namespace brevalo {
namespace {

// Adds CR LF after the last line too, so the result has the form of a saved ReadMe.
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text.append(line).append("\r\n");
    }
    return text;
}

// The literals in these tests are UTF-8, while the files written for them are to hold CP932 bytes.
std::string Cp932(std::string_view utf8) {
    return cp932::Encode(utf8).bytes;
}

// Uses the worked example that the compose test expects as output, so saving and opening are held
// to the same text. No AllowNotices call is made here, unlike in the tests that expect a message.
TEST(LoadReadMe, ASavedReadMeGivesItsFieldsWithoutAMessage) {
    test::TempFolder folder;
    folder.Write("readme.txt", Cp932(Joined(WorkedExampleLines())));
    test::ScriptedPrompts prompts;
    const std::optional<ReadMeFields> fields = LoadReadMe(folder.PathOf("readme.txt"), prompts);
    ASSERT_TRUE(fields.has_value());
    EXPECT_EQ(fields->values.txtSoftName, "ぶれば郎");
    EXPECT_EQ(fields->values.txtVector, "http://www.vector.co.jp/soft/");
}

TEST(LoadReadMe, AFileThatCannotBeReadIsNamedWithTheReason) {
    test::TempFolder folder;
    // This name is never written to the folder, so reading it has to fail.
    const std::string path = folder.PathOf("missing.txt");
    test::ScriptedPrompts prompts;
    prompts.AllowNotices();
    EXPECT_FALSE(LoadReadMe(path, prompts).has_value());
    ASSERT_EQ(prompts.notices.size(), 1u);
    const std::string& text = prompts.notices[0].text;
    // rfind with position 0 tests for a prefix. The reason itself is left open; only the text
    // before and after it is fixed.
    EXPECT_EQ(text.rfind("ReadMeを読み込めませんでした。\r\nファイル: " + path + "\r\n理由: ", 0),
              0u)
        << text;
    EXPECT_TRUE(text.ends_with("\r\n今の内容はそのまま残っています。")) << text;
}

TEST(LoadReadMe, TheMessageOfAnEditedHeading) {
    test::TempFolder folder;
    std::vector<std::string> lines = WorkedExampleLines();
    lines[22] = "【インストール方法】";
    folder.Write("old.txt", Cp932(Joined(lines)));
    test::ScriptedPrompts prompts;
    prompts.AllowNotices();
    EXPECT_FALSE(LoadReadMe(folder.PathOf("old.txt"), prompts).has_value());
    ASSERT_EQ(prompts.notices.size(), 1u);
    EXPECT_EQ(prompts.notices[0].text,
              "このファイルはBrevaloで保存したReadMeとして読めませんでした。\r\n"
              "ファイル: " +
                  folder.PathOf("old.txt") +
                  "\r\n"
                  "23行目には空の行に続く「【␣ｲﾝｽﾄｰﾙ方法␣】」の行が来るはずですが、\r\n"
                  "「【インストール方法】」と書かれています。\r\n"
                  "今の内容はそのまま残っています。");
}

// Takes the lines by value, so the caller's example stays unchanged and can serve the next case.
std::vector<std::string> WithLine(std::vector<std::string> lines, std::size_t index,
                                  std::string line) {
    lines[index] = std::move(line);
    return lines;
}

std::vector<std::string> WithoutLine(std::vector<std::string> lines, std::size_t index) {
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(index));
    return lines;
}

// Real files that are no ReadMe of this layout: the message names the file, the first line
// that does not fit, what should stand there and what does.
TEST(LoadReadMe, AFileThatIsNoReadMeIsRefusedWithItsLine) {
    const std::vector<std::string> example = WorkedExampleLines();
    std::string binary = "\x89PNG\r\n\x1a\n";
    for (int b = 0; b < 256; ++b) {
        binary += static_cast<char>(0xFF - b);
    }
    const struct {
        const char* name;
        std::string bytes;
        // Counted from 1 as in the message, so a line changed at index 10 is reported as 11.
        std::size_t line;
        // Only the varying part of the sentence; the loop adds the words around it. Blanks appear
        // in their visible form, ␣ for half-width and ［全角スペース］ for full-width.
        std::string expected;
        // What stands in the file instead, or why it cannot be used, as a clause that the loop
        // closes with a full stop.
        std::string found;
    } cases[] = {
        {"an empty file", "", 1, "「_/」を繰り返した区切り線", "ファイルが空です"},
        {"a foreign text", Cp932("お知らせ\r\n明日は休みです。\r\n"), 1,
         "「_/」を繰り返した区切り線", "「お知らせ」と書かれています"},
        {"a binary file", binary, 3, "Shift_JIS（CP932）かUTF-8の文字",
         "どちらとしても読めないバイトがあります"},
        {"an unknown answer on reprinting",
         Cp932(Joined(WithLine(example, 10, "【　転　　載　】たぶんOK"))), 11,
         "「【［全角スペース］転［全角スペース］［全角スペース］載［全角スペース］】」の後に"
         "「OKです」「ダメです」「事前に連絡ください」"
         "「後日でもいいので連絡ください」のどれか",
         "「たぶんOK」は選べる項目にありません"},
        {"the version heading edited", Cp932(Joined(WithLine(example, 2, "【バージョン】1.2.1"))),
         3, "「【␣␣ﾊﾞｰｼﾞｮﾝ␣␣␣】」で始まる行", "「【バージョン】1.2.1」と書かれています"},
        // The section that should come before the next heading of the body is named there.
        {"the uninstall heading deleted", Cp932(Joined(WithoutLine(example, 27))), 30,
         "空の行に続く「【ｱﾝｲﾝｽﾄｰﾙ方法】」の行",
         "「【［全角スペース］送金方法［全角スペース］】」と書かれています"},
        {"the amount heading deleted", Cp932(Joined(WithoutLine(example, 31))), 32,
         "「<<<［全角スペース］金［全角スペース］額［全角スペース］>>>」の行",
         "「\\1,000」と書かれています"},
        {"a copyright line edited", Cp932(Joined(WithLine(example, 44, "改変しないでください"))),
         45, "「ないものとします｡各自の責任において使用してください｡」の行",
         "「改変しないでください」と書かれています"},
        {"a line after the closing cut line", Cp932(Joined(example) + "追記\r\n"), 49,
         "ファイルの終わり", "「追記」と書かれています"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case keeps the file of one case from reaching the next, although
        // the name is the same.
        test::TempFolder folder;
        folder.Write("readme.txt", c.bytes);
        const std::string path = folder.PathOf("readme.txt");
        test::ScriptedPrompts prompts;
        prompts.AllowNotices();
        EXPECT_FALSE(LoadReadMe(path, prompts).has_value());
        // Must be fatal, as the checks below read the first notice; it also rules out a second
        // message for the same file.
        ASSERT_EQ(prompts.notices.size(), 1u);
        EXPECT_EQ(prompts.notices[0].kind, Notice::Kind::Error);
        EXPECT_EQ(prompts.notices[0].caption, "ReadMeを開けません");
        // Compares the complete message, so the path, the line number and the closing promise that
        // the current content is kept are all fixed, along with their order.
        EXPECT_EQ(
            prompts.notices[0].text,
            "このファイルはBrevaloで保存したReadMeとして読めませんでした。\r\nファイル: " + path +
                "\r\n" + std::to_string(c.line) + "行目には" + c.expected +
                "が来るはずですが、\r\n" + c.found + "。\r\n今の内容はそのまま残っています。");
    }
}
}  // namespace
}  // namespace brevalo
