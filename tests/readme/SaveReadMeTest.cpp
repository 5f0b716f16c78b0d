/*
 * Drives the save of a ReadMe against a real temporary folder, with scripted answers in place of
 * dialogs, and checks the outcome, the questions and notices, and the names and bytes left on
 * disk. The fixture holds the sheet, the prompts and the last path, and Save() bundles them into a
 * context for SaveReadMe. A save test writes the settings with the two separator counts, queues
 * its choices and answers in the order they will be asked for, and then calls Save(). Expected
 * content comes from the program's own composer and encoder, so one test also compares literal
 * bytes. Some tests leave Save() out and call the question builder, SaveReadMe or the write beside
 * the target directly.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "codepage/Cp932.h"
#include "fileutil/IoReasons.h"
#include "readme/ReadMeLayout.h"
#include "readme/SaveMessages.h"
#include "readme/SaveReadMe.h"
#include "settings/TemplateSource.h"
#include "settings/mdl_INI.h"
#include "support/ScriptedPrompts.h"
#include "support/Unprivileged.h"

namespace brevalo {
namespace {

namespace fs = std::filesystem;
using test::ScriptedPrompts;

// Binary mode keeps CR LF pairs as they stand on disk. A file that cannot be opened gives an empty
// string, so tests that care whether a file exists ask that separately.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Binary mode again: in text mode Windows would turn the LF of each CR LF into another CR LF, and
// the byte comparisons would fail. An existing file is cut to nothing first.
void WriteBytes(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// The date is fixed, so the composed text does not depend on the day of the run. The money text
// starts with a backslash and the install text has a line break inside, both of which the byte
// checks rely on.
ReadMeSheet SampleSheet() {
    ReadMeSheet s = BlankSheet({2004, 11, 30});
    s.txtSoftName = "ぶれば郎";
    s.txtMaker = "山田 太郎";
    s.cmbSoftType = {1, "シェアウェア"};
    s.txtMoney = "\\1000";
    s.txtInstall = "解凍して\r\n起動します。";
    s.txtUnInstall = "削除します。";
    return s;
}

// One instance serves one test, but a test may call Save() several times. The last path and the
// recorded prompts carry over between those calls, which the tests of repeated saves build on.
class SaveReadMeTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        // create_directory returns false when the name is already taken, so m_dir is set only to a
        // folder this test made itself. That matters because TearDown deletes the folder with all
        // it holds.
        for (int attempt = 0; attempt < 100 && m_dir.empty(); ++attempt) {
            const fs::path dir =
                fs::temp_directory_path() / ("brevalo-save-" + std::to_string(random()));
            if (fs::create_directory(dir)) {
                m_dir = dir;
            }
        }
        // A fatal failure in SetUp keeps the test body from running, so no test works with an
        // empty m_dir.
        ASSERT_FALSE(m_dir.empty());
        // Appending an empty name ends the path with a separator: "/tmp/brevalo-save-7" becomes
        // "/tmp/brevalo-save-7/".
        m_folder = ProgramFolder::At((m_dir / "").string(), "Brevalo");
    }
    void TearDown() override {
        std::error_code ignored;
        // Rights are given back before deletion, as one test takes them from a file and Windows
        // refuses to delete read-only files. The folder comes first because its entries cannot be
        // listed without rights to it. Errors go into a code, so that cleaning up throws nothing
        // over the test's own result.
        fs::permissions(m_dir, fs::perms::owner_all, fs::perm_options::add, ignored);
        for (const auto& entry : fs::recursive_directory_iterator(m_dir, ignored)) {
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        }
        fs::remove_all(m_dir, ignored);
    }

    // The counts are taken as text, not numbers, so that a test can also write an empty or
    // malformed value.
    void WriteSettings(std::string_view cut1, std::string_view cut2) {
        WriteBytes(m_dir / "Brevalo.ini", "[DEFAULT]\r\nMAKER=x\r\nCUTLINE1=" + std::string(cut1) +
                                              "\r\nCUTLINE2=" + std::string(cut2) + "\r\n");
    }

    SaveOutcome Save() {
        // The sheet is handed over as a function, so SaveReadMe gets the fixture's sheet as it is
        // when it asks. The chosen path comes back through lastPath, and the next call passes it
        // in again.
        SaveContext context{m_folder, prompts, [this] { return sheet; }, lastPath};
        return SaveReadMe(context);
    }

    // The bytes the file must hold for the current sheet.
    std::string ExpectedBytes(std::string_view cut1 = "40", std::string_view cut2 = "80") const {
        // The defaults match the counts most tests write with WriteSettings; a test with other
        // counts has to pass them here too. The check is an EXPECT because gtest's ASSERT needs a
        // function returning void. If composing fails, the test is already marked failed and gets
        // an empty string.
        const Expected<std::string, CutLineFailure> text = ComposeReadMeText(sheet, cut1, cut2);
        EXPECT_TRUE(text.has_value());
        return text ? cp932::Encode(*text).bytes : std::string();
    }

    std::string PathOf(std::string_view name) const { return (m_dir / name).string(); }

    // Returns bare names, one level deep. A set is used because directory iteration has no fixed
    // order. Comparing the whole listing also reveals a leftover temporary file, not just a
    // missing result.
    std::set<std::string> Listing(const fs::path& dir) const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }
    std::set<std::string> Listing() const { return Listing(m_dir); }

    fs::path m_dir;
    ProgramFolder m_folder;
    // Holds the queued answers as well as the record of what was asked. The record grows over
    // several saves until a test clears it or assigns a fresh object.
    ScriptedPrompts prompts;
    ReadMeSheet sheet = SampleSheet();
    // Empty until a save fills it, so the first dialog of a test is offered no path.
    std::string lastPath;
};

TEST_F(SaveReadMeTest, CancelWritesNothingAndAsksNothing) {
    WriteSettings("40", "80");
    // A dialog closed without a choice and one that returns an empty path must both count as
    // cancelling.
    for (const std::optional<std::string>& choice :
         {std::optional<std::string>(), std::optional<std::string>("")}) {
        prompts.ChooseNext(choice);
        EXPECT_EQ(Save(), SaveOutcome::Cancelled);
    }
    EXPECT_TRUE(prompts.questions.empty());
    // The listing shows that no temporary was left either.
    EXPECT_EQ(Listing(), std::set<std::string>{"Brevalo.ini"});
    EXPECT_EQ(lastPath, "");
}

TEST_F(SaveReadMeTest, NewFileHoldsTheLinesInCp932WithCrLf) {
    WriteSettings("40", "80");
    const std::string path = PathOf("readme.txt");
    prompts.ChooseNext(path);
    EXPECT_EQ(Save(), SaveOutcome::Saved);

    ASSERT_EQ(prompts.saveRequests.size(), 1u);
    EXPECT_EQ(prompts.saveRequests[0].filter, "テキストファイル(*.txt)|*.txt");
    // Nothing was saved before, so there is no earlier path to offer.
    EXPECT_EQ(prompts.saveRequests[0].initialPath, "");
    EXPECT_TRUE(prompts.questions.empty());
    EXPECT_EQ(lastPath, path);

    const std::string bytes = ReadBytes(path);
    EXPECT_EQ(bytes, ExpectedBytes());
    // Independent of the encoder: starts with the cut line (no BOM), every LF follows a CR,
    // the last line's CR LF ends the file, the money line starts with the byte 0x5C.
    EXPECT_EQ(bytes.substr(0, 4), "_/_/");
    EXPECT_EQ(bytes.substr(bytes.size() - 3), "-\r\n");
    for (std::size_t at = bytes.find('\n'); at != std::string::npos;
         at = bytes.find('\n', at + 1)) {
        // Guards the next line: with an LF at position 0, at - 1 would wrap round to a huge index.
        ASSERT_GT(at, 0u);
        ASSERT_EQ(bytes[at - 1], '\r') << "bare LF at " << at;
    }
    // The literal is split after \x5c because a hex escape takes all hex digits that follow it.
    // Written in one piece, "\x5c1000" would be read as a single escape that does not fit a char.
    EXPECT_TRUE(Contains(bytes,
                         ">>>\r\n\x5c"
                         "1000\r\n\r\n"));
    EXPECT_EQ(Listing(), (std::set<std::string>{"Brevalo.ini", "readme.txt"}));
}

TEST_F(SaveReadMeTest, ExistingFileAnsweredNoThenYesIsReplacedWhole) {
    WriteSettings("40", "80");
    const std::string path = PathOf("readme.txt");
    // If the old file were overwritten in place without being cut, a tail of x would remain and
    // the byte comparison below would fail.
    WriteBytes(path, std::string(200000, 'x'));  // longer than the new content
    // No to overwriting leads back to the dialog instead of ending the save. One Save() therefore
    // uses all four entries: path, No, path, Yes.
    prompts.ChooseNext(path).AnswerNext(Answer::No).ChooseNext(path).AnswerNext(Answer::Yes);
    EXPECT_EQ(Save(), SaveOutcome::Saved);

    ASSERT_EQ(prompts.questions.size(), 2u);
    for (const Question& q : prompts.questions) {
        EXPECT_EQ(q.caption, "上書き確認");
        EXPECT_EQ(q.text, "同名のファイルが存在します。\r\n上書きしてもよろしいですか？");
        EXPECT_EQ(q.defaultButton, Answer::No);
    }
    ASSERT_EQ(prompts.saveRequests.size(), 2u);
    EXPECT_EQ(prompts.saveRequests[1].initialPath, path);  // the declined path is offered again
    EXPECT_EQ(ReadBytes(path), ExpectedBytes());
    // Shows that the save really took each queued step and did not end early.
    EXPECT_TRUE(prompts.AllUsed());
}

// After the No the dialog comes up a second time. Cancelling it there ends the save as Cancelled,
// with the old file unchanged.
TEST_F(SaveReadMeTest, ExistingFileAnsweredNoThenCancelIsUntouched) {
    WriteSettings("40", "80");
    const std::string path = PathOf("readme.txt");
    WriteBytes(path, "old content\r\n");
    prompts.ChooseNext(path).AnswerNext(Answer::No).ChooseNext(std::nullopt);
    EXPECT_EQ(Save(), SaveOutcome::Cancelled);
    EXPECT_EQ(ReadBytes(path), "old content\r\n");
    EXPECT_EQ(Listing(), (std::set<std::string>{"Brevalo.ini", "readme.txt"}));
}

// That the program wrote the file itself a moment ago does not spare the user the question.
TEST_F(SaveReadMeTest, SecondSaveOffersThePathAndAsksAgain) {
    WriteSettings("40", "80");
    const std::string path = PathOf("readme.txt");
    prompts.ChooseNext(path);
    ASSERT_EQ(Save(), SaveOutcome::Saved);
    EXPECT_TRUE(prompts.questions.empty());

    // The text changes between the saves, so the final comparison would fail if the first file
    // were still there.
    sheet.txtSoftName = "二度目";
    prompts.ChooseNext(path).AnswerNext(Answer::Yes);
    EXPECT_EQ(Save(), SaveOutcome::Saved);
    ASSERT_EQ(prompts.saveRequests.size(), 2u);
    EXPECT_EQ(prompts.saveRequests[1].initialPath, path);
    // The count covers both saves. The first asked nothing, as the file did not exist yet, so the
    // single question belongs to the second.
    EXPECT_EQ(prompts.questions.size(), 1u);
    EXPECT_EQ(ReadBytes(path), ExpectedBytes());
}

// The dialog's filter names *.txt, but the save adds no extension of its own to the chosen name.
TEST_F(SaveReadMeTest, NameWithoutExtensionIsKept) {
    WriteSettings("40", "80");
    prompts.ChooseNext(PathOf("readme"));
    EXPECT_EQ(Save(), SaveOutcome::Saved);
    EXPECT_EQ(Listing(), (std::set<std::string>{"Brevalo.ini", "readme"}));
}

TEST_F(SaveReadMeTest, UnusableSeparatorCountIsReportedAndNothingIsWritten) {
    // One way for the counts to be unusable, with the parts the notice must contain: the label of
    // the setting concerned and what is wrong with it.
    struct Case {
        const char* name;
        std::optional<std::pair<const char*, const char*>> settings;  // nothing: no file
        const char* setting;
        const char* mentioned;  // a part of the message that says what is wrong
    };
    // The first bad count decides which label is expected. In the last case the second character
    // is the letter o, so "8o" is refused as a whole although it starts with a digit.
    const Case cases[] = {
        {"no settings file", std::nullopt, "区切り（ ＿/ ）の数", "まだ保存されていない"},
        {"empty CUTLINE1", std::pair{"", "80"}, "区切り（ ＿/ ）の数", "設定されていない"},
        {"letters in CUTLINE1", std::pair{"abc", "80"}, "区切り（ ＿/ ）の数", "「abc」"},
        {"CUTLINE1 too large", std::pair{"40000", "80"}, "区切り（ ＿/ ）の数", "「40000」"},
        {"empty CUTLINE2", std::pair{"40", ""}, "区切り（ － ）の数", "設定されていない"},
        {"letters in CUTLINE2", std::pair{"40", "8o"}, "区切り（ － ）の数", "「8o」"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ignored;
        // The cases share one folder, so the settings of the case before have to go. Otherwise a
        // case without settings would find old ones.
        fs::remove(m_dir / "Brevalo.ini", ignored);
        if (c.settings) {
            WriteSettings(c.settings->first, c.settings->second);
        }
        // An existing file the user agreed to replace survives a failed save too.
        const std::string kept = PathOf("kept.txt");
        WriteBytes(kept, "old\r\n");
        // A fresh object drops the notices of the previous case, so the count of two below covers
        // just this case's two saves.
        prompts = ScriptedPrompts();
        prompts.AllowNotices();
        // The first save goes to a new path and gets no question. The second goes to an existing
        // file and is answered Yes, so agreeing to overwrite must not cost the old content when
        // the counts turn out unusable.
        prompts.ChooseNext(PathOf("new.txt"));
        EXPECT_EQ(Save(), SaveOutcome::Failed);
        prompts.ChooseNext(kept).AnswerNext(Answer::Yes);
        EXPECT_EQ(Save(), SaveOutcome::Failed);

        ASSERT_EQ(prompts.notices.size(), 2u);
        for (const Notice& notice : prompts.notices) {
            EXPECT_EQ(notice.kind, Notice::Kind::Error);
            EXPECT_TRUE(Contains(notice.text, c.setting)) << notice.text;
            EXPECT_TRUE(Contains(notice.text, c.mentioned)) << notice.text;
            EXPECT_TRUE(Contains(notice.text, "「標準設定」")) << notice.text;
        }
        EXPECT_FALSE(fs::exists(m_dir / "new.txt"));
        EXPECT_EQ(ReadBytes(kept), "old\r\n");
        std::set<std::string> expected = {"kept.txt"};
        if (c.settings) {
            expected.insert("Brevalo.ini");
        }
        EXPECT_EQ(Listing(), expected);
    }
}

// The counts come first in the file and are valid, followed by a line that alone has kMaxIniBytes
// characters after its semicolon. The notice must give the file and the size limit as the cause.
TEST_F(SaveReadMeTest, UnreadableSettingsFileIsNamedAsTheCauseNotAMissingCount) {
    // Good counts, but the file is beyond what the reader takes.
    WriteBytes(m_dir / "Brevalo.ini", "[DEFAULT]\r\nCUTLINE1=40\r\nCUTLINE2=80\r\n;" +
                                          std::string(kMaxIniBytes, 'x') + "\r\n");
    prompts.AllowNotices();
    prompts.ChooseNext(PathOf("new.txt"));
    EXPECT_EQ(Save(), SaveOutcome::Failed);
    ASSERT_EQ(prompts.notices.size(), 1u);
    const std::string& text = prompts.notices[0].text;
    EXPECT_TRUE(Contains(text, "標準設定のファイルを読めない")) << text;
    EXPECT_TRUE(Contains(text, PathOf("Brevalo.ini"))) << text;
    EXPECT_TRUE(Contains(text, TooLargeReason(kMaxIniBytes))) << text;
    // This wording belongs to a count that is missing or empty, and would send the user to the
    // wrong place.
    EXPECT_FALSE(Contains(text, "設定されていない")) << text;
    EXPECT_FALSE(fs::exists(m_dir / "new.txt"));
}

// Each path fails for a different reason, and the notice has to name both path and reason. The
// long name has 304 characters with its extension, more than the 255 that common file systems
// allow.
TEST_F(SaveReadMeTest, UnwritablePathIsReportedAndALaterSaveWorks) {
    WriteSettings("40", "80");
    WriteBytes(m_dir / "plain.txt", "a file\r\n");
    fs::create_directory(m_dir / "folder.txt");
    const struct {
        std::string path;
        std::string reason;
    } unwritable[] = {
        {PathOf("missing/readme.txt"), "フォルダーが見つかりません"},
        // a file where a directory should be
        {PathOf("plain.txt/readme.txt"), "フォルダーが見つかりません"},
        // a directory where the file should be
        {PathOf("folder.txt"), "同じ名前のフォルダーがあります"},
#ifdef _WIN32
        {PathOf(std::string(300, 'n') + ".txt"), ""},  // wine and Windows differ in the code
#else
        {PathOf(std::string(300, 'n') + ".txt"), "ファイル名またはパスが長すぎます"},
#endif
    };
    prompts.AllowNotices();
    for (const auto& [path, reason] : unwritable) {
        // Cuts the random folder name off the trace, leaving the part that tells the cases apart,
        // such as "/folder.txt".
        SCOPED_TRACE(path.substr(m_dir.string().size()));
        prompts.notices.clear();
        prompts.ChooseNext(path);
        EXPECT_EQ(Save(), SaveOutcome::Failed);
        ASSERT_EQ(prompts.notices.size(), 1u);
        EXPECT_EQ(prompts.notices[0].kind, Notice::Kind::Error);
        EXPECT_TRUE(Contains(prompts.notices[0].text, "\r\n保存先: " + path + "\r\n"))
            << prompts.notices[0].text;
        // With an empty reason, as for the long name on Windows, this still requires the line that
        // introduces the reason.
        EXPECT_TRUE(Contains(prompts.notices[0].text, "\r\n理由: " + reason))
            << prompts.notices[0].text;
        // No file stood at these paths, so the remark that the original is unchanged, expected for
        // the read-only file, must be absent.
        EXPECT_FALSE(Contains(prompts.notices[0].text, "元のファイル"));
    }
    // This includes folder.txt: a directory under the chosen name is reported as an error, not
    // offered for overwriting.
    EXPECT_TRUE(prompts.questions.empty());
    EXPECT_EQ(Listing(), (std::set<std::string>{"Brevalo.ini", "plain.txt", "folder.txt"}));
    EXPECT_TRUE(fs::is_empty(m_dir / "folder.txt"));
    EXPECT_EQ(ReadBytes(m_dir / "plain.txt"), "a file\r\n");

    // Same fixture, same prompts: the failures before must leave nothing behind that stops a save
    // to a good path.
    prompts.notices.clear();
    prompts.ChooseNext(PathOf("readme.txt"));
    EXPECT_EQ(Save(), SaveOutcome::Saved);
    EXPECT_TRUE(prompts.notices.empty());
    EXPECT_EQ(ReadBytes(m_dir / "readme.txt"), ExpectedBytes());
}

#ifndef _WIN32
// Not knowing whether a file stands at the path is no "absent": Save stops before its
// question and writes nothing. A link that leads back to itself fails every stat.
TEST_F(SaveReadMeTest, AnExistenceTestThatFailsStopsBeforeTheQuestion) {
    WriteSettings("40", "80");
    // The target is relative, so it resolves to the link itself in the same folder. Following it
    // fails with an error other than "not found".
    fs::create_symlink("loop.txt", m_dir / "loop.txt");
    prompts.AllowNotices();
    prompts.ChooseNext(PathOf("loop.txt"));
    EXPECT_EQ(Save(), SaveOutcome::Failed);
    EXPECT_TRUE(prompts.questions.empty());
    ASSERT_EQ(prompts.notices.size(), 1u);
    const std::string& text = prompts.notices[0].text;
    EXPECT_TRUE(Contains(text, "ファイルがあるかどうかを確かめられない")) << text;
    EXPECT_TRUE(Contains(text, "\r\n保存先: " + PathOf("loop.txt") + "\r\n")) << text;
    EXPECT_EQ(Listing(), (std::set<std::string>{"Brevalo.ini", "loop.txt"}));
    // The link itself must survive. A save that went on and renamed a new file onto the path would
    // have replaced it.
    EXPECT_EQ(fs::read_symlink(m_dir / "loop.txt"), "loop.txt");
}
#endif

TEST_F(SaveReadMeTest, ReadOnlyFileKeepsItsContent) {
    WriteSettings("40", "80");
    const std::string path = PathOf("readme.txt");
    WriteBytes(path, "old\r\n");
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    prompts.AllowNotices();
    prompts.ChooseNext(path).AnswerNext(Answer::Yes);
    // Reported back as: the outcome, then the notices' texts.
    const auto run = test::RunWhereAccessIsRefused(
        m_dir.string(),
        [&] { return !std::ofstream(path, std::ios::binary | std::ios::app).is_open(); },
        [&] {
            test::ChildValues values{std::to_string(static_cast<int>(Save()))};
            for (const Notice& notice : prompts.notices) {
                values.push_back(notice.text);
            }
            return values;
        },
        "this user may write to read-only files (as under wine run by root)");
    // Where the system lets this user write anyway, the test has nothing to show and is skipped,
    // not failed.
    if (!run) {
        GTEST_SKIP() << run.error();
    }
    // Must hold before begin() + 1 is formed below, which needs at least one element.
    ASSERT_GE(run->size(), 1u);
    EXPECT_EQ((*run)[0], std::to_string(static_cast<int>(SaveOutcome::Failed)));
    const std::vector<std::string> notices(run->begin() + 1, run->end());
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_TRUE(Contains(notices[0], path)) << notices[0];
    EXPECT_TRUE(Contains(notices[0], "元のファイルは変更されていません"));
    EXPECT_EQ(ReadBytes(path), "old\r\n");
    EXPECT_EQ(Listing(), (std::set<std::string>{"Brevalo.ini", "readme.txt"}));
}

TEST_F(SaveReadMeTest, UnmappableCharactersAreShownAndWrittenAsQuestionMarksOnlyOnYes) {
    WriteSettings("40", "80");
    // Two different characters that CP932 lacks, the first of them twice, each followed or
    // preceded by a plain letter. Each becomes one question mark, which gives "A?B?C?".
    sheet.txtSoftName = "A\U00020BB7B\U0001F600C\U00020BB7";
    const std::string path = PathOf("readme.txt");

    // The file does not exist yet, so the one question is about the characters. Unlike No to
    // overwriting, this No ends the save.
    prompts.ChooseNext(path).AnswerNext(Answer::No);
    EXPECT_EQ(Save(), SaveOutcome::Cancelled);
    EXPECT_FALSE(fs::exists(path));
    ASSERT_EQ(prompts.questions.size(), 1u);
    // Refers into the list of questions, which the next Save() adds to, so it is used only before
    // that call.
    const Question& q = prompts.questions[0];
    EXPECT_EQ(q.defaultButton, Answer::No);
    EXPECT_TRUE(Contains(q.text, "「\U00020BB7」U+20BB7")) << q.text;
    EXPECT_TRUE(Contains(q.text, "「\U0001F600」U+1F600")) << q.text;
    EXPECT_TRUE(Contains(q.text, "「?」")) << q.text;

    prompts.ChooseNext(path).AnswerNext(Answer::Yes);
    EXPECT_EQ(Save(), SaveOutcome::Saved);
    const std::string bytes = ReadBytes(path);
    EXPECT_EQ(bytes, ExpectedBytes());
    EXPECT_TRUE(Contains(bytes, "A?B?C?\r\n"));
}

TEST(UnmappableQuestion, ListsTwentyCharactersAndCountsTheRest) {
    std::vector<char32_t> characters;
    // 25 characters, U+1F600 to U+1F618. The 20th is 0x1F600 + 19 = U+1F613, and 25 - 20 leaves
    // the 5 that are merely counted.
    for (char32_t c = 0x1F600; c < 0x1F600 + 25; ++c) {
        characters.push_back(c);
    }
    const Question q = UnmappableQuestion(characters);
    EXPECT_TRUE(Contains(q.text, "U+1F613"));   // the 20th
    EXPECT_FALSE(Contains(q.text, "U+1F614"));  // the 21st
    EXPECT_TRUE(Contains(q.text, "ほか5文字"));
    EXPECT_TRUE(Contains(q.text, "これらの文字を"));
    // One character is asked about in the singular.
    const Question one = UnmappableQuestion({U'\U0001F600'});
    EXPECT_TRUE(Contains(one.text, "\r\nこの文字を「?」に")) << one.text;
}

// A template that waited as its file is read while the ReadMe is composed; one that cannot
// be read then stops Save with the file and why, before anything is put in place.
TEST_F(SaveReadMeTest, ATemplateUnreadableWhileComposingStopsSaveAndTheOldFileStays) {
    WriteSettings("40", "80");
    const std::string templatePath = TemplatePath(m_folder, TemplateFile::Install);
    WriteBytes(templatePath, cp932::Encode("解凍して\r\n起動します。").bytes);
    // The successful check ties the handle to the file as it is now, while its text stays unread.
    // The sheet's own text is emptied, so the waiting source stands in for it.
    TemplateHandle checked(m_folder, TemplateFile::Install);
    ASSERT_TRUE(checked.Check().ok());
    sheet.txtInstall.clear();
    sheet.waiting.txtInstall = TemplateSource::OfFile(std::move(checked));
    const std::string target = PathOf("ReadMe.txt");
    WriteBytes(target, "old ReadMe\r\n");
    const std::set<std::string> before = Listing();
    // The file is replaced by another with different text after the check, so reading it during
    // composing must fail with the "changed" reason.
    fs::remove(templatePath);
    WriteBytes(templatePath, "別の文章");

    std::vector<std::string> forgotten;
    prompts.ChooseNext(target).AnswerNext(Answer::Yes).AllowNotices();
    // The sheet comes without a check, as if the file changed just after it was taken.
    SaveContext context{
        m_folder, prompts, [this] { return sheet; },
        lastPath, {},      [&](const std::string& path) { forgotten.push_back(path); }};
    // Called directly, since Save() passes no callback for the paths of unreadable templates.
    EXPECT_EQ(SaveReadMe(context), SaveOutcome::Failed);
    ASSERT_EQ(prompts.notices.size(), 1u);
    EXPECT_EQ(prompts.notices[0].text,
              TemplateUnreadableAtSaveNotice({templatePath, TemplateChangedReason()}).text);
    EXPECT_EQ(forgotten, std::vector<std::string>{templatePath}) << "its field is emptied";
    EXPECT_EQ(ReadBytes(target), "old ReadMe\r\n");
    fs::remove(templatePath);
    std::set<std::string> after = Listing();
    after.insert(fs::path(templatePath).filename().string());
    EXPECT_EQ(after, before) << "no temporary left";
}

TEST_F(SaveReadMeTest, WritingBesideThePathNeedsNoPrompts) {
    const std::string path = PathOf("readme.txt");
    // The second count is no number, so the failure must name that key. The folder is still empty
    // afterwards, as this test writes no settings either.
    const auto bad = WriteReadMeBeside(path, sheet, "40", "x");
    ASSERT_FALSE(bad.has_value());
    // The error is a variant, so its kind is checked before std::get, which throws on the wrong
    // one.
    ASSERT_TRUE(std::holds_alternative<CutLineFailure>(bad.error()));
    EXPECT_EQ(std::get<CutLineFailure>(bad.error()).key, CutLineKey::CutLine2);
    EXPECT_TRUE(fs::is_empty(m_dir));

    auto written = WriteReadMeBeside(path, sheet, "40", "80");
    ASSERT_TRUE(written.has_value());
    // Writing and putting in place are separate steps; the caller commits once it is ready for the
    // file to stand at the path.
    EXPECT_TRUE(written->file.Commit().ok());
    EXPECT_EQ(ReadBytes(path), ExpectedBytes());
    EXPECT_TRUE(prompts.questions.empty() && prompts.saveRequests.empty());
}

}  // namespace
}  // namespace brevalo
