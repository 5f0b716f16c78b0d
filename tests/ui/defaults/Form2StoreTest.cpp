// What the defaults dialog shows as it opens and what OK stores.
#include "Form2Fixture.h"

namespace brevalo::ui {

using namespace brevalo::test;

namespace {

// With no settings file and no templates, the fields show their design values and the system's
// description. Opening must not write anything; the files come into being only with OK.
TEST_F(Form2Test, FirstStartShowsTheDesignAndTheOsAndOkCreatesEveryFile) {
    Form2& dialog = Open();
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("標準設定"));
    EXPECT_EQ(Line("txtMaker"), QString());
    EXPECT_EQ(Line("txtDeve"), ToQt(DescribeOS()));
    EXPECT_EQ(Line("txtWWW"), QStringLiteral("http://"));
    EXPECT_EQ(Line("txtSupport"), QStringLiteral("http://"));
    EXPECT_EQ(Line("txtMail"), QString());
    EXPECT_EQ(Line("txtCutLine1"), QStringLiteral("40"));
    EXPECT_EQ(Line("txtCutLine2"), QStringLiteral("80"));
    for (const char* box : {"chkWWW", "chkSupport", "chkMail", "chkResponsibility"}) {
        EXPECT_EQ(State(box), 1) << box;
    }
    for (const char* field : {"txtWWW", "txtSupport", "txtMail"}) {
        EXPECT_TRUE(Get<QLineEdit>(field)->isEnabled()) << field;
    }
    // Checked means disabled for this area, unlike the three fields above. It opens in the Menu
    // colour, while a click that disables it later gives the ScrollBar colour.
    auto* respons = Get<QPlainTextEdit>("txtResponsibility");
    EXPECT_FALSE(respons->isEnabled());
    EXPECT_EQ(BackColourRole(respons), ColourRole::Menu);
    // A disabled widget paints from the palette's Disabled group, so the colour has to be set
    // there too, not only for the enabled state.
    EXPECT_EQ(respons->palette().color(QPalette::Disabled, QPalette::Base),
              RoleColour(ColourRole::Menu, QApplication::palette()));
    for (const char* area : kAreas) {
        EXPECT_EQ(Area(area), QString()) << area;
    }
    auto* caution = Get<QLabel>("lblCaution");
    EXPECT_EQ(caution->text(), QString::fromUtf8("標準設定変更後は初期化されます。\n"
                                                 "ReadMeの作成中には行わないことをお勧めします。"));
    EXPECT_EQ(caution->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    // Checked just before OK, so the file found afterwards can only come from the click.
    EXPECT_FALSE(fs::exists(Ini()));

    Click("cmdOK");

    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(m_closings, 1);
    // The whole file is compared, which fixes the order of the keys and the CR LF line ends as
    // well as the values. An empty field still gets its key, as MAKER and MAIL show.
    EXPECT_EQ(ReadBytes(Ini()), "[DEFAULT]\r\nMAKER=\r\nDEVE=" + Cp932(DescribeOS()) +
                                    "\r\nchkWWW=1\r\nWWW=http://\r\nchkSUPPORT=1\r\n"
                                    "SUPPORT=http://\r\nchkMAIL=1\r\nMAIL=\r\nchkRESPONS=1\r\n"
                                    "CUTLINE1=40\r\nCUTLINE2=80\r\n");
    // Areas left empty still get their files, with no bytes in them.
    for (TemplateFile file : kTemplateOrder) {
        EXPECT_EQ(ReadBytes(Template(file)), std::string()) << TemplateFileName(file);
    }
}

TEST_F(Form2Test, OpensWithEveryStoredKeyAndTemplateAndOkWritesThemBackUnchanged) {
    // The keys stand in the order OK writes them, with the same line ends, so the file can be
    // compared byte for byte after OK. The values include a box at 0, a count that is not a number
    // and an empty count.
    const std::string ini = Cp932(
        "[DEFAULT]\r\nMAKER=山田　太郎\r\nDEVE=Windows 98 SE\r\nchkWWW=1\r\n"
        "WWW=http://example.jp/\r\nchkSUPPORT=0\r\nSUPPORT=http://example.jp/bbs/\r\n"
        "chkMAIL=1\r\nMAIL=taro@example.jp\r\nchkRESPONS=0\r\nCUTLINE1=abc\r\n"
        "CUTLINE2=\r\n");
    WriteBytes(Ini(), ini);
    // Paired by index with kTemplateOrder and kAreas, so the three must keep the same order. The
    // texts cover a CR LF inside, half-width kana, a full-width space, a last line without an end
    // and an empty file.
    const std::string texts[] = {"解凍して\r\nフォルダごと置いてください。", "削除するだけ",
                                 "ｶﾞｲﾄﾞ　著作権は作者にあります", "〇〇銀行\r\n普通 1234567", ""};
    for (std::size_t i = 0; i < kTemplateOrder.size(); ++i) {
        WriteBytes(Template(kTemplateOrder[i]), Cp932(texts[i]));
    }

    Open();
    EXPECT_EQ(Line("txtMaker"), QString::fromUtf8("山田　太郎"));
    EXPECT_EQ(Line("txtDeve"), QStringLiteral("Windows 98 SE"));
    EXPECT_EQ(Line("txtWWW"), QStringLiteral("http://example.jp/"));
    EXPECT_EQ(Line("txtSupport"), QStringLiteral("http://example.jp/bbs/"));
    EXPECT_EQ(Line("txtMail"), QStringLiteral("taro@example.jp"));
    // A stored count is shown as it stands even when it is no number, and OK writes the same text
    // back.
    EXPECT_EQ(Line("txtCutLine1"), QStringLiteral("abc"));
    EXPECT_EQ(Line("txtCutLine2"), QString());
    EXPECT_EQ(State("chkSupport"), 0);
    // The stored 0 disables the field, yet its address was still loaded and shown above.
    EXPECT_FALSE(Get<QLineEdit>("txtSupport")->isEnabled());
    EXPECT_EQ(State("chkResponsibility"), 0);
    EXPECT_TRUE(Get<QPlainTextEdit>("txtResponsibility")->isEnabled());
    EXPECT_EQ(BackColourRole(Get<QPlainTextEdit>("txtResponsibility")),
              ColourRole::WindowBackground);
    for (std::size_t i = 0; i < kTemplateOrder.size(); ++i) {
        EXPECT_EQ(Area(kAreas[i]), MultiLineToQt(texts[i])) << kAreas[i];
    }

    Click("cmdOK");

    EXPECT_EQ(m_closings, 1);
    EXPECT_EQ(ReadBytes(Ini()), ini);
    for (std::size_t i = 0; i < kTemplateOrder.size(); ++i) {
        EXPECT_EQ(ReadBytes(Template(kTemplateOrder[i])), Cp932(texts[i])) << kAreas[i];
    }
}

TEST_F(Form2Test, MissingKeysAndTemplatesGiveEmptyFieldsAndKeepTheBoxes) {
    WriteIni("[DEFAULT]\r\n");
    Open();
    for (const char* box :
         {"txtMaker", "txtDeve", "txtWWW", "txtSupport", "txtMail", "txtCutLine1", "txtCutLine2"}) {
        EXPECT_EQ(Line(box), QString()) << box;
    }
    for (const char* box : {"chkWWW", "chkSupport", "chkMail", "chkResponsibility"}) {
        EXPECT_EQ(State(box), 1) << box;
    }
    for (const char* area : kAreas) {
        EXPECT_EQ(Area(area), QString()) << area;
    }

    Click("cmdOK");
    // OK fills in the missing keys from what is shown: an empty value for an empty field, 1 for a
    // box that kept its state.
    EXPECT_EQ(Stored("CUTLINE1"), "");
    EXPECT_EQ(Stored("chkWWW"), "1");
    EXPECT_EQ(ReadBytes(Template(TemplateFile::Letter)), std::string());
}

// One stored box state and what must follow from it: the box's state, its field's state and colour
// on opening, and the value OK writes back.
struct StoredStateCase {
    // The key as used to look the value up after OK; its spelling can differ from the widget's
    // name, as chkSUPPORT and chkSupport do.
    const char* key;
    const char* line;  // the key's line in the file, or nullptr for none
    const char* box;
    const char* field;
    // 0 is unchecked, 1 checked and 2 grayed.
    int state;
    bool fieldEnabled;
    ColourRole fieldColour;
    const char* writtenBack;
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
};

std::string CaseName(const ::testing::TestParamInfo<StoredStateCase>& info) {
    return info.param.name;
}
// GoogleTest finds this by the argument's namespace and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const StoredStateCase& c, std::ostream* out) {
    *out << c.name;
}

class StoredStateTest : public Form2Test, public ::testing::WithParamInterface<StoredStateCase> {};

TEST_P(StoredStateTest, SetsTheBoxRunsTheRuleAndOkWritesTheStateBack) {
    const StoredStateCase& c = GetParam();
    // With a null line only an empty line follows the section header, so the key is missing while
    // the file itself exists.
    WriteIni(std::string("[DEFAULT]\r\n") + (c.line != nullptr ? c.line : "") + "\r\n");
    Open();
    EXPECT_EQ(State(c.box), c.state);
    // Taken as a plain QWidget because the field is a QLineEdit in some cases and a QPlainTextEdit
    // in others.
    QWidget* field = Get<QWidget>(c.field);
    EXPECT_EQ(field->isEnabled(), c.fieldEnabled);
    EXPECT_EQ(BackColourRole(field), c.fieldColour);

    Click("cmdOK");
    EXPECT_EQ(Stored(c.key), c.writtenBack);
}

// For the address fields only 0 disables, so the grayed 2 leaves txtWWW enabled; for the
// responsibility area only 0 enables. A value outside 0 to 2, such as 5 or junk, leaves the box at
// the 1 it opens with, and that 1 is what OK writes. The key is found whatever its case, as
// "chkmail=0" shows.
INSTANTIATE_TEST_SUITE_P(
    Form2, StoredStateTest,
    ::testing::Values(
        StoredStateCase{"chkWWW", "chkWWW=0", "chkWWW", "txtWWW", 0, false, ColourRole::ScrollBar,
                        "0", "WwwZeroDisables"},
        StoredStateCase{"chkWWW", "chkWWW=2", "chkWWW", "txtWWW", 2, true,
                        ColourRole::WindowBackground, "2", "WwwTwoIsGrayed"},
        StoredStateCase{"chkSUPPORT", "chkSUPPORT=5", "chkSupport", "txtSupport", 1, true,
                        ColourRole::WindowBackground, "1", "SupportFiveIsIgnored"},
        StoredStateCase{"chkMAIL", "chkMAIL=junk", "chkMail", "txtMail", 1, true,
                        ColourRole::WindowBackground, "1", "MailJunkIsIgnored"},
        StoredStateCase{"chkMAIL", "chkmail=0", "chkMail", "txtMail", 0, false,
                        ColourRole::ScrollBar, "0", "MailKeyInLowerCase"},
        StoredStateCase{"chkRESPONS", "chkRESPONS=0", "chkResponsibility", "txtResponsibility", 0,
                        true, ColourRole::WindowBackground, "0", "ResponsZeroEnables"},
        StoredStateCase{"chkRESPONS", "chkRESPONS=2", "chkResponsibility", "txtResponsibility", 2,
                        false, ColourRole::Menu, "2", "ResponsTwoIsGrayed"},
        StoredStateCase{"chkRESPONS", nullptr, "chkResponsibility", "txtResponsibility", 1, false,
                        ColourRole::Menu, "1", "ResponsMissingKeepsChecked"}),
    CaseName);

TEST_F(Form2Test, UnwritableTemplateIsReportedTheDialogStaysOpenAndNoFileIsWritten) {
    // A folder with the template's name stands in the way of the file, so storing that one
    // template must fail.
    fs::create_directory(Template(TemplateFile::Responsibility));
    m_prompts.AllowNotices();
    Form2& dialog = Open();
    Get<QLineEdit>("txtMaker")->setText(QStringLiteral("taro"));
    Get<QPlainTextEdit>("txtResponsibility")->setPlainText(QStringLiteral("mine"));
    // Taken after the typing and just before OK, so comparing it later shows that the failed OK
    // changed none of the files, including those it could have written.
    const auto before = Snapshot();

    Click("cmdOK");

    // An assertion that ends the test, because the next check reads the first notice.
    ASSERT_EQ(m_prompts.notices.size(), 1u);
    // Save's shape: which file, why, what was kept, what to do.
    EXPECT_EQ(m_prompts.notices[0].text, "標準設定を保存できませんでした。\r\n保存先: " +
                                             Template(TemplateFile::Responsibility).string() +
                                             "\r\n理由: 同じ名前のフォルダーがあります。\r\n"
                                             "標準設定のファイルは変更されていません。\r\n"
                                             "入力した内容は、この画面に残っています。\r\n"
                                             "保存先のフォルダーに書き込めるかを確かめてから、\r\n"
                                             "もう一度［OK］を押してください。");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(m_closings, 0);
    EXPECT_EQ(Get<QPlainTextEdit>("txtResponsibility")->toPlainText(), QStringLiteral("mine"));
    EXPECT_EQ(Snapshot(), before);

    // Once the obstacle is gone the same OK stores everything and closes.
    fs::remove(Template(TemplateFile::Responsibility));
    // Nothing is typed again: the values stored now are the ones the dialog kept through the
    // failed OK.
    Click("cmdOK");
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(m_closings, 1);
    EXPECT_EQ(Stored("MAKER"), "taro");
    EXPECT_EQ(ReadBytes(Template(TemplateFile::Responsibility)), "mine");
    // An area that was never touched gets its empty file here, which the failed OK had held back.
    EXPECT_EQ(ReadBytes(Template(TemplateFile::Letter)), "");
}

// Here the settings file is the one that cannot be written, and no template may be stored without
// it.
TEST_F(Form2Test, UnwritableSettingsFileIsReportedBeforeAnyTemplateIsSaved) {
    fs::create_directory(Ini());
    m_prompts.AllowNotices();
    Form2& dialog = Open();
    Click("cmdOK");
    // Notices were allowed before the dialog opened, so the count takes in the opening as well as
    // OK.
    ASSERT_EQ(m_prompts.notices.size(), 1u);
    EXPECT_NE(m_prompts.notices[0].text.find("brevalo.ini"), std::string::npos)
        << m_prompts.notices[0].text;
    EXPECT_NE(m_prompts.notices[0].text.find("標準設定のファイルは変更されていません。"),
              std::string::npos)
        << m_prompts.notices[0].text;
    EXPECT_TRUE(dialog.isVisible());
    // The install template could have been created, so its absence shows that the failure stopped
    // the store as a whole.
    EXPECT_FALSE(fs::exists(Template(TemplateFile::Install)));
}

}  // namespace
}  // namespace brevalo::ui
