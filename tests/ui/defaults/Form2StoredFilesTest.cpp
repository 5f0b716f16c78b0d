// What the defaults dialog does with files it cannot take as they are: foreign bytes left
// alone, unreadable files reported and not replaced unless typed into, characters CP932
// cannot hold asked about, and an unknown program folder.
#include "Form2Fixture.h"
#include "fileutil/IoReasons.h"

namespace brevalo::ui {

using namespace brevalo::test;

namespace {

using StoredFilesTest = Form2Test;

const std::string kUtf8Install = "解凍して、フォルダーごと置いてください。\r\n二行目";
const std::string kForeign = "\x82\xA0 \xFF\xFE \x85\x40 end";

TEST_F(StoredFilesTest, AreasNotTouchedKeepTheirBytesOnOk) {
    WriteIni("[DEFAULT]\r\nMAKER=before\r\n");
    WriteBytes(Template(TemplateFile::Install), kUtf8Install);
    WriteBytes(Template(TemplateFile::Responsibility), kForeign);
    WriteBytes(Template(TemplateFile::Remit), Cp932("〇〇銀行"));
    Open();
    // Written by a UTF-8 editor: shown as the Japanese it is.
    EXPECT_EQ(Area("txtInstall"), MultiLineToQt(kUtf8Install));
    Get<QLineEdit>("txtMaker")->setText(QStringLiteral("after"));
    Get<QPlainTextEdit>("txtlblMoney1")->setPlainText(QString::fromUtf8("△△銀行"));

    Click("cmdOK");

    EXPECT_EQ(m_closings, 1);
    EXPECT_EQ(Stored("MAKER"), "after");
    EXPECT_EQ(ReadBytes(Template(TemplateFile::Install)), kUtf8Install);
    EXPECT_EQ(ReadBytes(Template(TemplateFile::Responsibility)), kForeign);
    EXPECT_EQ(ReadBytes(Template(TemplateFile::Remit)), Cp932("△△銀行"));
    // Missing templates are created as before.
    EXPECT_EQ(ReadBytes(Template(TemplateFile::Letter)), std::string());
}

// The settings file could not be read when the dialog opened, then became readable (as the
// notice advises): OK writes only the keys whose fields the user edited, over what the file
// holds now, never the blanks the dialog had to show.
TEST_F(StoredFilesTest, KeysOfASettingsFileUnreadableAtOpeningAreWrittenOnlyWhenEdited) {
    const std::string readable = Cp932(
        "[DEFAULT]\r\nMAKER=山田\r\nDEVE=Debian\r\nchkWWW=0\r\nWWW=http://a.example/\r\n"
        "chkSUPPORT=1\r\nSUPPORT=\r\nchkMAIL=1\r\nMAIL=a@example.jp\r\nchkRESPONS=1\r\n"
        "CUTLINE1=40\r\nCUTLINE2=1000\r\n");
    // Beyond what the settings reader takes: refused, also for root.
    WriteBytes(Ini(), "[DEFAULT]\r\n;" + std::string(kMaxIniBytes, 'x') + "\r\n");
    m_prompts.AllowNotices();
    Form2& dialog = Open();
    ASSERT_EQ(m_prompts.notices.size(), 1u);
    EXPECT_EQ(Get<QLineEdit>("txtMaker")->placeholderText(), QString::fromUtf8("元の値のまま"));
    EXPECT_FALSE(Get<QLineEdit>("txtMaker")->toolTip().isEmpty());
    EXPECT_FALSE(Get<CheckBox>("chkWWW")->toolTip().isEmpty());
    WriteBytes(Ini(), readable);

    Click("cmdOK");
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(ReadBytes(Ini()), readable);
    EXPECT_EQ(ReadBytes(Template(TemplateFile::Install)), std::string());

    // Typed into one field and one box clicked: only those two keys change.
    WriteBytes(Ini(), "[DEFAULT]\r\n;" + std::string(kMaxIniBytes, 'x') + "\r\n");
    Open();
    QTest::keyClicks(Get<QLineEdit>("txtMail"), QStringLiteral("b@example.jp"));
    QTest::keyClick(Get<CheckBox>("chkSupport"), Qt::Key_Space);
    WriteBytes(Ini(), readable);
    Click("cmdOK");
    EXPECT_EQ(ReadBytes(Ini()),
              Cp932("[DEFAULT]\r\nMAKER=山田\r\nDEVE=Debian\r\nchkWWW=0\r\n"
                    "WWW=http://a.example/\r\nchkSUPPORT=0\r\nSUPPORT=\r\nchkMAIL=1\r\n"
                    "MAIL=b@example.jp\r\nchkRESPONS=1\r\nCUTLINE1=40\r\nCUTLINE2=1000\r\n"));
}

// A stored count longer than a count can be typed: the box shows it whole, and OK leaves
// the key as it is; only typing into the box replaces it.
TEST_F(StoredFilesTest, ACountLongerThanItsBoxIsKeptUnlessTypedInto) {
    const struct {
        const char* key;
        const char* value;
        const char* box;
    } cases[] = {
        {"CUTLINE2", "1000", "txtCutLine2"},
        {"CUTLINE2", "32767", "txtCutLine2"},
        {"CUTLINE1", "80.00", "txtCutLine1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        std::string lines =
            "[DEFAULT]\r\nMAKER=x\r\nDEVE=y\r\nchkWWW=1\r\nWWW=\r\nchkSUPPORT=1\r\n"
            "SUPPORT=\r\nchkMAIL=1\r\nMAIL=\r\nchkRESPONS=1\r\nCUTLINE1=40\r\nCUTLINE2=80\r\n";
        const std::string line = std::string(c.key) + "=";
        const std::size_t at = lines.find(line) + line.size();
        lines.replace(at, 2, c.value);
        const std::string ini = Cp932(lines);
        WriteBytes(Ini(), ini);
        Open();
        EXPECT_EQ(Line(c.box), QString::fromLatin1(c.value));
        Click("cmdOK");
        EXPECT_EQ(ReadBytes(Ini()), ini);

        Open();
        QLineEdit* box = Get<QLineEdit>(c.box);
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("123"));
        Click("cmdOK");
        EXPECT_EQ(Stored(c.key), "123");
        EXPECT_EQ(Stored("MAKER"), "x");
    }
}

TEST_F(StoredFilesTest, CharactersCp932CannotHoldAreListedAndNoWritesNothing) {
    WriteIni("[DEFAULT]\r\nMAKER=before\r\n");
    Form2& dialog = Open();
    Get<QLineEdit>("txtMaker")->setText(QString::fromUtf8("価格€"));
    Get<QPlainTextEdit>("txtInstall")->setPlainText(QString::fromUtf8("♥ を添えて"));
    const auto before = Snapshot();

    m_prompts.AnswerNext(Answer::No);
    Click("cmdOK");
    ASSERT_EQ(m_prompts.questions.size(), 1u);
    const Question& question = m_prompts.questions[0];
    EXPECT_EQ(question.defaultButton, Answer::No);
    EXPECT_NE(question.text.find("「€」U+20AC"), std::string::npos) << question.text;
    EXPECT_NE(question.text.find("「♥」U+2665"), std::string::npos) << question.text;
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(m_closings, 0);
    EXPECT_EQ(Snapshot(), before);

    m_prompts.AnswerNext(Answer::Yes);
    Click("cmdOK");
    EXPECT_EQ(m_closings, 1);
    EXPECT_EQ(Stored("MAKER"), "価格?");
    EXPECT_EQ(ReadBytes(Template(TemplateFile::Install)), Cp932("? を添えて"));
}

TEST_F(StoredFilesTest, UnreadableTemplateIsReportedAndReplacedOnlyWhenTypedIntoAndConfirmed) {
    WriteIni("[DEFAULT]\r\nMAKER=x\r\n");
    // Too big for any template: refused by name, as a file without read permission is.
    WriteBytes(Template(TemplateFile::UnInstall), "old");
    fs::resize_file(Template(TemplateFile::UnInstall), kMaxTemplateBytes + 1);
    m_prompts.AllowNotices();
    Form2& dialog = Open();
    ASSERT_EQ(m_prompts.notices.size(), 1u);
    EXPECT_NE(m_prompts.notices[0].text.find(Template(TemplateFile::UnInstall).string()),
              std::string::npos)
        << m_prompts.notices[0].text;
    EXPECT_NE(m_prompts.notices[0].text.find(TooLargeReason(kMaxTemplateBytes)), std::string::npos);
    EXPECT_EQ(Area("txtUnInstall"), QString());

    // Typed into: asked first; No writes nothing and keeps the dialog open.
    Get<QPlainTextEdit>("txtUnInstall")->setPlainText(QStringLiteral("new steps"));
    const auto before = Snapshot();
    m_prompts.AnswerNext(Answer::No);
    Click("cmdOK");
    ASSERT_EQ(m_prompts.questions.size(), 1u);
    EXPECT_NE(m_prompts.questions[0].text.find(Template(TemplateFile::UnInstall).string()),
              std::string::npos);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(Snapshot(), before);

    // The area back as it opened: OK leaves the file alone without asking.
    Get<QPlainTextEdit>("txtUnInstall")->clear();
    Click("cmdOK");
    EXPECT_EQ(m_closings, 1);
    EXPECT_EQ(fs::file_size(Template(TemplateFile::UnInstall)), kMaxTemplateBytes + 1);
}

TEST_F(StoredFilesTest, UnreadableTemplateTypedIntoIsReplacedOnYes) {
    WriteIni("[DEFAULT]\r\nMAKER=x\r\n");
    WriteBytes(Template(TemplateFile::UnInstall), "old");
    fs::resize_file(Template(TemplateFile::UnInstall), kMaxTemplateBytes + 1);
    m_prompts.AllowNotices();
    Open();
    Get<QPlainTextEdit>("txtUnInstall")->setPlainText(QStringLiteral("new steps"));
    m_prompts.AnswerNext(Answer::Yes);
    Click("cmdOK");
    EXPECT_EQ(m_closings, 1);
    EXPECT_EQ(ReadBytes(Template(TemplateFile::UnInstall)), "new steps");
}

TEST_F(StoredFilesTest, AnUnknownProgramFolderStoresNothingAndSaysWhy) {
    m_folder.found = false;
    m_prompts.AllowNotices();
    Form2& dialog = Open();
    const auto before = Snapshot();
    Get<QLineEdit>("txtMaker")->setText(QStringLiteral("taro"));
    Click("cmdOK");
    ASSERT_EQ(m_prompts.notices.size(), 1u);
    EXPECT_NE(m_prompts.notices[0].text.find(ProgramFolderUnknownReason()), std::string::npos)
        << m_prompts.notices[0].text;
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(Snapshot(), before);
}

}  // namespace
}  // namespace brevalo::ui
