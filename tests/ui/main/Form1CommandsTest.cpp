// Save, the defaults menu and the start-up, at window level.
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTimer>

#include <filesystem>
#include <functional>

#include "Form1Fixture.h"
#include "readme/ReadMeLayout.h"
#include "readme/SaveReadMe.h"
#include "ui/common/CheckBox.h"
#include "ui/defaults/Form2.h"

namespace brevalo::ui {

using namespace brevalo::test;

namespace {

// Presses Save, the defaults menu and the start-up on a real main window in a folder of its own,
// with the prompts answered by a script. Most tests write the settings file first, open the
// window, queue the answers and only then click, because a click runs the whole command before it
// returns. The checks then read the requests, questions and notices that the prompts recorded, and
// the bytes left on disk.
class CommandsTest : public Form1Test {
protected:
    void ClickSave() { QTest::mouseClick(Find("cmdSave"), Qt::LeftButton); }
    bool Exists(const std::string& path) { return std::filesystem::exists(path); }
};

// The expected side comes from the program's own encoder, so these tests check which sheet and
// counts reach the file, not the layout itself. A sheet that can't be encoded fails the test here
// and yields an empty string instead of reading an empty optional.
std::string ExpectedBytes(const ReadMeSheet& sheet, std::string_view cut1, std::string_view cut2) {
    const auto content = EncodeReadMe(sheet, cut1, cut2);
    EXPECT_TRUE(content.has_value());
    return content ? content->bytes : std::string();
}

TEST_F(CommandsTest, CancelledDialogWritesNothing) {
    WriteIniLines({"CUTLINE1=10", "CUTLINE2=10"});
    Open();
    prompts.ChooseNext(std::nullopt);
    ClickSave();
    // Fatal on purpose: the next lines index the first request, which must exist.
    ASSERT_EQ(prompts.saveRequests.size(), 1u);
    EXPECT_EQ(prompts.saveRequests[0].filter, "テキストファイル(*.txt)|*.txt");
    EXPECT_EQ(prompts.saveRequests[0].initialPath, "");
    EXPECT_TRUE(prompts.questions.empty());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.dir),
                            std::filesystem::directory_iterator()),
              1);  // only the settings file
}

TEST_F(CommandsTest, NewFileIsWrittenAndItsPathOfferedNextTime) {
    // The two counts differ, so a Save that swapped them could not match the expected bytes.
    WriteIniLines({"CUTLINE1=10", "CUTLINE2=12"});
    Open();
    const std::string path = PathInFolder("ReadMe.txt");
    // The first Save takes the path and the second is cancelled, but the cancelled dialog still
    // records the path it was offered.
    prompts.ChooseNext(path).ChooseNext(std::nullopt);
    ClickSave();
    EXPECT_TRUE(prompts.questions.empty());
    EXPECT_EQ(ReadBytes(path), ExpectedBytes(SheetOfWindow(*window), "10", "12"));
    ClickSave();
    ASSERT_EQ(prompts.saveRequests.size(), 2u);
    EXPECT_EQ(prompts.saveRequests[1].initialPath, path);
}

TEST_F(CommandsTest, ExistingFileAnsweredNoAsksForAPathAgainThenYesReplacesIt) {
    WriteIniLines({"CUTLINE1=10", "CUTLINE2=10"});
    Open();
    const std::string path = PathInFolder("ReadMe.txt");
    WriteBytes(path, "old");
    // A single click uses both rounds: path, No, the dialog again with the refused path filled in,
    // the same path, Yes. Hence two requests and two questions below.
    prompts.ChooseNext(path).AnswerNext(Answer::No);
    prompts.ChooseNext(path).AnswerNext(Answer::Yes);
    ClickSave();
    ASSERT_EQ(prompts.saveRequests.size(), 2u);
    EXPECT_EQ(prompts.saveRequests[1].initialPath, path);
    ASSERT_EQ(prompts.questions.size(), 2u);
    EXPECT_EQ(prompts.questions[0].defaultButton, Answer::No);
    EXPECT_EQ(ReadBytes(path), ExpectedBytes(SheetOfWindow(*window), "10", "10"));

    // No, then cancel: the old file stays.
    WriteBytes(path, "old");
    prompts.ChooseNext(path).AnswerNext(Answer::No).ChooseNext(std::nullopt);
    ClickSave();
    EXPECT_EQ(ReadBytes(path), "old");
}

// What Save writes is what the sheet held: a template not yet read whose file is deleted,
// replaced by a folder, rewritten or grown past what a template may be since the reset stops
// Save before anything is replaced, naming the file; the confirmed old ReadMe stays byte for
// byte.
TEST_F(CommandsTest, ATemplateChangedSinceTheResetStopsSaveAndKeepsTheOldReadMe) {
    const struct {
        const char* name;
        std::function<void(const std::string&)> change;
    } cases[] = {
        {"deleted", [](const std::string& p) { std::filesystem::remove(p); }},
        {"folder",
         [](const std::string& p) {
             // The file has to go first, as a directory can't be created under a name that a file
             // still holds.
             std::filesystem::remove(p);
             std::filesystem::create_directory(p);
         }},
        {"rewritten", [](const std::string& p) { WriteBytes(p, "別の、長さも違う内容"); }},
        {"grown",
         [](const std::string& p) { std::filesystem::resize_file(p, kMaxTemplateBytes + 1); }},
    };
    const std::string readme = PathInFolder("ReadMe.txt");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder case leaves a directory under the template's name, so remove_all clears a
        // file or a directory alike, and does nothing on the first round when neither is there.
        std::filesystem::remove_all(TemplatePath(folder, TemplateFile::Install));
        WriteIniLines({"CUTLINE1=10", "CUTLINE2=10"});
        WriteTemplateText(TemplateFile::Install, "解凍して起動します。");
        WriteBytes(readme, "the confirmed old ReadMe\r\n");
        Open();
        // The change must fall between Open and the click: made any earlier, the reset would
        // already have met the changed file.
        c.change(TemplatePath(folder, TemplateFile::Install));
        // The prompts outlive each window, so notices from an earlier case would spoil the count
        // of one below.
        prompts.notices.clear();
        // Yes to the overwrite question takes Save past its last confirmation, so the old file
        // survives only if the template is checked before the replacing.
        prompts.AllowNotices().ChooseNext(readme).AnswerNext(Answer::Yes);
        ClickSave();
        ASSERT_EQ(prompts.notices.size(), 1u);
        EXPECT_EQ(prompts.notices[0].kind, Notice::Kind::Error);
        EXPECT_NE(prompts.notices[0].text.find(TemplatePath(folder, TemplateFile::Install)),
                  std::string::npos)
            << prompts.notices[0].text;
        EXPECT_EQ(ReadBytes(readme), "the confirmed old ReadMe\r\n");
        for (const auto& entry : std::filesystem::directory_iterator(folder.dir)) {
            // rfind with position 0 matches only at the start of the name, so 0 means a name
            // beginning with ".ReadMe.txt"; ReadMe.txt itself has no leading dot and passes.
            EXPECT_NE(entry.path().filename().string().rfind(".ReadMe.txt", 0), 0u)
                << "a temporary left beside it";
        }
    }
}

TEST_F(CommandsTest, FailuresAreReportedAsErrorNotices) {
    const struct {
        const char* name;
        bool withCutLines;
        std::string path;
    } cases[] = {
        {"UnwritablePath", true, "/nonexistent-brevalo-dir/ReadMe.txt"},
        // Unusable counts are offered to 標準設定 instead (Form1SaveAdviceTest).
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(IniPath(folder));
        if (c.withCutLines) {
            WriteIniLines({"CUTLINE1=10", "CUTLINE2=10"});
        }
        Open();
        const std::string path = c.path.empty() ? PathInFolder("ReadMe.txt") : c.path;
        prompts.notices.clear();
        prompts.AllowNotices().ChooseNext(path);
        ClickSave();
        ASSERT_EQ(prompts.notices.size(), 1u);
        EXPECT_EQ(prompts.notices[0].kind, Notice::Kind::Error);
        // The missing parent folder must not be created for the sake of the save.
        EXPECT_FALSE(Exists(path));
    }
}

TEST_F(CommandsTest, ATypedSheetIsSavedByteForByte) {
    // The maker and development fields are stored empty so that the typed text is all they hold.
    WriteIniLines({"CUTLINE1=25", "CUTLINE2=40", "MAKER=", "DEVE=", "chkWWW=1", "chkSUPPORT=1",
                   "chkMAIL=1", "chkRESPONS=1"});
    Open();
    // Taken as the base: a field not assigned below is expected to keep its value from the reset.
    ReadMeSheet want = BlankAfterReset();
    const auto type = [this](const char* name, const QString& text) {
        QWidget* field = Find(name);
        field->setFocus();
        Type(field, text);
    };
    type("txtSoftName", QStringLiteral("ブレバロ"));
    type("txtVersion", QStringLiteral("1.0"));
    type("txtArcName", QStringLiteral("brv10.lzh"));
    type("txtPublication", QStringLiteral("2004/11/01"));
    type("txtMaker", QStringLiteral("山田　太郎"));
    type("txtDeve", QStringLiteral("Windows XP"));
    type("txtConfirm", QStringLiteral("Windows 98/Me/2000/XP"));
    type("txtRuntime", QStringLiteral("VB6ランタイム"));
    type("txtWWW", QStringLiteral("example.jp/"));
    type("txtSupport", QStringLiteral("example.jp/bbs/"));
    type("txtMail", QStringLiteral("taro@example.jp"));
    auto* reprint = Find<QComboBox>("cmbReprinting");
    reprint->setFocus();
    // Two presses of Down move the choice from index 0 to 2, the index expected below.
    QTest::keyClick(reprint, Qt::Key_Down);
    QTest::keyClick(reprint, Qt::Key_Down);
    // Picked before page 3 is filled, since whether the payment fields are enabled depends on this
    // choice.
    auto* softType = Find<QComboBox>("cmbSoftType");
    softType->setFocus();
    QTest::keyClick(softType, Qt::Key_Down);

    ClickTab(1);
    Find<CheckBox>("chkIntro")->click();
    type("txtIntro", QStringLiteral("便利な道具です。\n長い行も折り返しません。"));
    ClickTab(2);
    type("txtInstall", QStringLiteral("解凍するだけです。\n"));
    type("txtUnInstall", QStringLiteral("フォルダごと削除"));
    ClickTab(3);
    type("txtMoney", QStringLiteral("500円"));
    Find<CheckBox>("chkVector")->click();
    type("txtVector", QStringLiteral("No.12345"));
    Find<CheckBox>("chkLetter")->click();
    type("txtLetter", QStringLiteral("〒100-0001\n東京都"));
    ClickTab(4);
    Find<CheckBox>("chkResponsibility")->click();
    type("txtResponsibility", QStringLiteral("自己責任でお使いください。"));

    want.txtSoftName = "ブレバロ";
    want.txtVersion = "1.0";
    want.txtArcName = "brv10.lzh";
    want.txtPublication = "2004/11/01";
    want.txtMaker = "山田　太郎";
    want.txtDeve = "Windows XP";
    want.txtConfirm = "Windows 98/Me/2000/XP";
    want.txtRuntime = "VB6ランタイム";
    want.txtWWW = "example.jp/";  // the stored WWW key is missing: the field started empty
    want.txtSupport = "example.jp/bbs/";
    want.txtMail = "taro@example.jp";
    want.cmbReprinting = {2, "事前に連絡ください"};
    want.cmbSoftType = {1, "シェアウェア"};
    want.chkIntro = CheckState::Checked;
    // The areas are typed with a bare "\n", but the sheet holds "\r\n".
    want.txtIntro = "便利な道具です。\r\n長い行も折り返しません。";
    want.txtInstall = "解凍するだけです。\r\n";
    want.txtUnInstall = "フォルダごと削除";
    // Only "500円" was typed; the backslash comes from the window, not from the keys.
    want.txtMoney = "\\500円";
    want.chkVector = CheckState::Checked;
    want.txtVector = "No.12345";
    want.chkLetter = CheckState::Checked;
    want.txtLetter = "〒100-0001\r\n東京都";
    // The one click clears this box, which starts out checked. Its text is still expected in the
    // file, as the last check of this test shows.
    want.chkResponsibility = CheckState::Unchecked;
    want.txtResponsibility = "自己責任でお使いください。";

    const std::string path = PathInFolder("typed.txt");
    prompts.ChooseNext(path);
    ClickSave();
    const std::string bytes = ReadBytes(path);
    EXPECT_EQ(bytes, ExpectedBytes(want, "25", "40"));
    EXPECT_NE(bytes.rfind("\xEF\xBB\xBF", 0), 0u) << "no byte-order mark";
    // Guards the subtraction below, which would wrap round on a shorter file.
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // A plain byte scan is enough, because the second byte of a two-byte CP932 character is
        // never 0x0A.
        if (bytes[i] == '\n') {
            ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << "bare LF at " << i;
        }
    }
    // The typed text really reached the file (not an empty sheet on both sides).
    EXPECT_NE(bytes.find(cp932::Encode("ブレバロ").bytes), std::string::npos);
    EXPECT_NE(bytes.find(cp932::Encode("自己責任でお使いください。").bytes), std::string::npos);
}

TEST_F(CommandsTest, MenuEntryOpensTheDefaultsDialogAndItsClosingResetsTheSheet) {
    WriteIniLines({"MAKER=作者"});
    Open();
    Type(Find("txtSoftName"), QStringLiteral("typed"));
    Type(Find("txtMaker"), QStringLiteral("x"));
    bool sawForm2 = false;
    bool ownerVisible = false;
    // Arranged before the click, because the modal dialog holds the click until something closes
    // it.
    RejectModalWhenOpen(&sawForm2, &ownerVisible, window.get());
    QMenuBar* bar = window->menuBar();
    auto* entry = window->findChild<QAction*>(QStringLiteral("MnSetting"));
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(entry).center());
    EXPECT_TRUE(sawForm2);
    const ReadMeSheet sheet = SheetOfWindow(*window);
    // Rejecting the dialog still resets the sheet: the typed name is gone and the maker is back to
    // the stored one.
    EXPECT_EQ(sheet.txtSoftName, "");
    EXPECT_EQ(sheet.txtMaker, "作者");
}

TEST_F(CommandsTest, StartupWithoutSettingsFileShowsTheDialogFirst) {
    window = std::make_unique<Form1>(folder, prompts, [] { return kToday; });
    bool sawForm2 = false;
    // Starts as true, so the check below passes only if the helper really found the main window
    // hidden while the dialog was open.
    bool ownerVisible = true;
    RejectModalWhenOpen(&sawForm2, &ownerVisible, window.get());
    window->Startup();
    EXPECT_TRUE(sawForm2);
    EXPECT_FALSE(ownerVisible);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_EQ(window->windowTitle(), MainCaption());
    EXPECT_EQ(SheetOfWindow(*window).txtWWW, "http://");  // cancelled: no defaults stored
}

}  // namespace
}  // namespace brevalo::ui
