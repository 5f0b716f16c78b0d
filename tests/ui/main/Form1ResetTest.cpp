// The reset with and without a settings file, and the New command.
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "Form1Fixture.h"
#include "ui/common/CheckBox.h"

namespace brevalo::ui {

using namespace brevalo::test;

namespace {

using ResetTest = Form1Test;

// The template is written on purpose. The blank sheet expected below then also shows that a
// template is passed over when no settings file stands beside it.
TEST_F(ResetTest, WithoutSettingsFileTheSheetIsBlank) {
    WriteTemplateText(TemplateFile::Install, "ignored without a settings file");
    Open();
    ExpectSheet(SheetOfWindow(*window), BlankAfterReset());
    // Spelled out as a literal, so the date format of the window is pinned here and not just
    // through BlankAfterReset.
    EXPECT_EQ(SheetOfWindow(*window).txtLastUpdate, "2004/11/30");
    EXPECT_EQ(window->windowTitle(), MainCaption());
}

// What one control should look like after a reset. The colour is compared as a system colour role,
// so the test does not depend on the RGB values of the desktop it runs on.
struct Expect {
    const char* name;
    bool enabled;
    ColourRole role;
};

constexpr ColourRole kWB = ColourRole::WindowBackground;
constexpr ColourRole kSB = ColourRole::ScrollBar;
constexpr ColourRole kMenu = ColourRole::Menu;

// One settings file and its outcome. The lines go under the [DEFAULT] header in the given order.
// expectedChanges has to name each difference from the blank sheet, including the fields that a
// missing key empties.
struct IniCase {
    const char* name;
    std::vector<std::string_view> lines;
    std::function<void(ReadMeSheet&)> expectedChanges;  // applied to the blank sheet
    std::vector<Expect> fields;                         // enabled state and colour
};

// Each case writes its own settings file over the last one and opens the window again, then
// compares the whole sheet. A key that leaked into an unrelated field would therefore fail too,
// not just a wrong value in the field under test.
TEST_F(ResetTest, StoredDefaultsOverlayTheBlankSheet) {
    const IniCase cases[] = {
        {"AllKeys",
         {"MAKER=山田太郎", "DEVE=Windows XP", "chkWWW=1", "WWW=http://example.jp/", "chkSUPPORT=0",
          "SUPPORT=http://example.jp/bbs", "chkMAIL=1", "MAIL=a@example.jp", "chkRESPONS=0"},
         [](ReadMeSheet& s) {
             // chkWWW=1 and chkMAIL=1 need no line here, since both boxes are checked in the blank
             // sheet already. The two boxes stored as 0 are the ones that differ.
             s.txtMaker = "山田太郎";
             s.txtDeve = "Windows XP";
             s.txtWWW = "http://example.jp/";
             s.chkSupport = CheckState::Unchecked;
             // The text is taken although its box is stored as 0. An unchecked box disables the
             // field but does not empty it.
             s.txtSupport = "http://example.jp/bbs";
             s.txtMail = "a@example.jp";
             // This box works the other way round: unchecked enables its area. So
             // txtResponsibility is expected enabled below, while txtSupport, also stored as 0, is
             // disabled.
             s.chkResponsibility = CheckState::Unchecked;
         },
         {{"txtWWW", true, kWB},
          {"txtSupport", false, kSB},
          {"txtMail", true, kWB},
          {"txtResponsibility", true, kWB}}},
        {"MissingTextKeysEmptyTheirFields",
         {"chkWWW=0"},
         [](ReadMeSheet& s) {
             // With a settings file present, a missing WWW or SUPPORT key empties its field
             // instead of leaving the blank sheet's value. A missing chkSUPPORT key does leave its
             // box as it was, so txtSupport stays enabled.
             s.chkWWW = CheckState::Unchecked;
             s.txtWWW.clear();
             s.txtSupport.clear();
         },
         {{"txtWWW", false, kSB}, {"txtSupport", true, kWB}}},
        {"JunkCheckValuesKeepTheBox",
         {"chkWWW=abc", "chkSUPPORT=5", "chkMAIL=", "chkRESPONS=-1", "MAIL=m@x.jp"},
         [](ReadMeSheet& s) {
             // No box appears here because abc, 5, an empty value and -1 are all passed over. The
             // two addresses are emptied because their text keys are missing, and MAIL is still
             // read beside its unusable chkMAIL. txtResponsibility keeps the Menu colour, as its
             // box never changed and its rule did not run.
             s.txtWWW.clear();
             s.txtSupport.clear();
             s.txtMail = "m@x.jp";
         },
         {{"txtWWW", true, kWB},
          {"txtSupport", true, kWB},
          {"txtMail", true, kWB},
          {"txtResponsibility", false, kMenu}}},
        {"GrayedStatesChangeNoField",
         {"chkWWW=2", "chkSUPPORT=2", "chkMAIL=2", "chkRESPONS=2"},
         [](ReadMeSheet& s) {
             // 2 is a valid stored state, unlike the 5 of the case before, and it reaches the
             // boxes. It moves no field, though: the three address fields stay enabled and
             // txtResponsibility stays disabled in its design colour.
             s.chkWWW = s.chkSupport = s.chkMail = s.chkResponsibility = CheckState::Grayed;
             s.txtWWW.clear();
             s.txtSupport.clear();
         },
         {{"txtWWW", true, kWB},
          {"txtSupport", true, kWB},
          {"txtMail", true, kWB},
          {"txtResponsibility", false, kMenu}}},
    };
    for (const IniCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = "[DEFAULT]\r\n";
        for (std::string_view line : c.lines) {
            text.append(line).append("\r\n");
        }
        // The text is encoded as cp932 before it is written, so 山田太郎 also checks that the reader
        // decodes the file. The file has to be in place before Open, because the window reads it
        // while starting.
        WriteBytes(IniPath(folder), cp932::Encode(text).bytes);
        Open();
        ReadMeSheet expected = BlankAfterReset();
        c.expectedChanges(expected);
        ExpectSheet(SheetOfWindow(*window), expected);
        // The sheet holds values and box states but not whether a control is enabled or how it is
        // coloured, so these are looked up on the window itself.
        for (const Expect& e : c.fields) {
            EXPECT_EQ(Find(e.name)->isEnabled(), e.enabled) << e.name;
            EXPECT_EQ(BackColourRole(Find(e.name)), e.role) << e.name;
        }
    }
}

TEST_F(ResetTest, TemplatesFillTheirAreasOnlyWhenPresent) {
    // One key is enough. Without a settings file the templates below would not be read at all.
    WriteIniLines({"MAKER=m"});
    WriteTemplateText(TemplateFile::Install, "解凍して\r\n実行します");
    WriteTemplateText(TemplateFile::Responsibility, "無保証です\r\n");
    WriteTemplateText(TemplateFile::Letter, "住所\n氏名");
    Open();
    const ReadMeSheet sheet = SheetOfWindow(*window);
    EXPECT_EQ(sheet.txtInstall, "解凍して\r\n実行します");
    // The line break at the end of the template survives. It is not trimmed.
    EXPECT_EQ(sheet.txtResponsibility, "無保証です\r\n");
    // The template was written with a bare \n. The sheet gives it back as \r\n, the line ending it
    // uses throughout.
    EXPECT_EQ(sheet.txtLetter, "住所\r\n氏名");
    // No template was written for these two areas, so they stay empty and raise no notice.
    EXPECT_EQ(sheet.txtUnInstall, "");
    EXPECT_EQ(sheet.txtRemit, "");
    EXPECT_EQ(sheet.txtMaker, "m");
}

TEST_F(ResetTest, NewAnsweredNoChangesNothingAndYesResets) {
    Open();
    Type(Find("txtSoftName"), QStringLiteral("Tool"));
    Type(Find("txtPublication"), QStringLiteral("2004/01/05"));
    Find<QLineEdit>("txtLastUpdate")->setText(QStringLiteral("typed"));
    auto* type = Find<QComboBox>("cmbSoftType");
    type->setFocus();
    // One step down goes from freeware to shareware, index 1. This must come before the payment
    // boxes are clicked, since click() does nothing on a disabled button.
    QTest::keyClick(type, Qt::Key_Down);
    ClickTab(3);
    auto* vector = Find<CheckBox>("chkVector");
    auto* remit = Find<CheckBox>("chkRemit");
    vector->click();
    remit->click();
    const ReadMeSheet typed = SheetOfWindow(*window);
    // These two checks make sure the window really differs from a blank one. Otherwise the
    // comparison after No could pass without proving anything.
    ASSERT_EQ(typed.chkVector, CheckState::Checked);
    ASSERT_EQ(typed.cmbSoftType.index, 1);

    // The answer is queued before the click, because the question is asked while the click is
    // being handled.
    prompts.AnswerNext(Answer::No);
    QTest::mouseClick(Find("cmdPNew"), Qt::LeftButton);
    ASSERT_EQ(prompts.questions.size(), 1u);
    EXPECT_EQ(prompts.questions[0].caption, "新規作成");
    EXPECT_EQ(prompts.questions[0].text, "ReadMeを新規に作成します。\r\nよろしいですか？");
    EXPECT_EQ(prompts.questions[0].defaultButton, Answer::Yes);
    ExpectSheet(SheetOfWindow(*window), typed);
    // Enabled states are not part of the sheet, so a reset that wrongly ran the rules would show
    // here and not in the comparison above.
    EXPECT_TRUE(Find("txtRemit")->isEnabled());

    prompts.AnswerNext(Answer::Yes);
    QTest::mouseClick(Find("cmdPNew"), Qt::LeftButton);
    // The list of questions keeps growing over the test: one from the No, one from this Yes.
    EXPECT_EQ(prompts.questions.size(), 2u);
    ExpectSheet(SheetOfWindow(*window), BlankAfterReset());
    // The reset goes back to freeware, which disables the payment controls even though two of
    // their boxes had been checked before.
    for (const char* payment : {"txtMoney", "lblMoney", "txtVector", "txtRemit", "txtLetter",
                                "chkVector", "chkRemit", "chkLetter"}) {
        EXPECT_FALSE(Find(payment)->isEnabled()) << payment;
    }
    // The page shown stays shown.
    EXPECT_TRUE(Find("frame3")->isVisible());
}

// Every field goes where taking the sheet finds it again, and the boxes and the type run their
// rules: the fields end enabled as a user's clicks would leave them.
TEST_F(ResetTest, PutSheetIsTheInverseOfTakingTheSheet) {
    Open();
    ReadMeSheet sheet;
    sheet.txtSoftName = "ﾂｰﾙ";
    sheet.txtVersion = "1.3";
    sheet.txtArcName = "tool13.lzh";
    sheet.txtPublication = "2004/01/05";
    sheet.txtLastUpdate = "2004/02/01";
    sheet.txtMaker = "山田";
    sheet.txtDeve = "Windows XP";
    sheet.txtConfirm = "Windows 98";
    sheet.chkRuntime = CheckState::Unchecked;
    sheet.txtRuntime = "VB6";
    // Index 2 is donationware, a type that asks for money. With freeware the payment fields would
    // end disabled whatever their boxes say.
    sheet.cmbSoftType = {2, "カンパウェア"};
    sheet.cmbReprinting = {3, "後日でもいいので連絡ください"};
    sheet.cmbDistribute = {1, "ダメです"};
    // Grayed runs no rule, so txtWWW keeps the enabled state that Open left it with.
    sheet.chkWWW = CheckState::Grayed;
    sheet.txtWWW = "http://a.jp/";
    sheet.chkSupport = CheckState::Unchecked;
    sheet.txtSupport = "http://a.jp/bbs";
    sheet.chkMail = CheckState::Checked;
    sheet.txtMail = "a@a.jp";
    sheet.chkIntro = CheckState::Checked;
    sheet.txtIntro = "一行目\r\n二行目\r\n";
    sheet.txtInstall = "解凍";
    sheet.txtUnInstall = "";
    sheet.txtMoney = "いくらでもいいです";  // what the donationware rule writes
    sheet.chkVector = CheckState::Checked;
    sheet.txtVector = "http://v.jp/";
    sheet.chkRemit = CheckState::Unchecked;
    sheet.txtRemit = "口座";
    sheet.chkLetter = CheckState::Checked;
    sheet.txtLetter = "住所\r\n氏名";
    sheet.chkResponsibility = CheckState::Unchecked;
    sheet.txtResponsibility = "無保証";
    // The sheet goes onto a freshly opened window, so the enabled states checked below start from
    // those of the first reset.
    window->PutSheet(sheet);
    ExpectSheet(SheetOfWindow(*window), sheet);
    // The disabled fields are those whose box is unchecked: txtRuntime, txtSupport and txtRemit.
    // They keep their text all the same, as the comparison above shows. txtResponsibility is
    // unchecked too, but its box is inverted, so it ends enabled.
    const Expect fields[] = {
        {"txtRuntime", false, kSB},       {"txtWWW", true, kWB},    {"txtSupport", false, kSB},
        {"txtMail", true, kWB},           {"txtIntro", true, kWB},  {"txtMoney", true, kWB},
        {"txtVector", true, kWB},         {"txtRemit", false, kSB}, {"txtLetter", true, kWB},
        {"txtResponsibility", true, kWB},
    };
    for (const Expect& e : fields) {
        EXPECT_EQ(Find(e.name)->isEnabled(), e.enabled) << e.name;
        EXPECT_EQ(BackColourRole(Find(e.name)), e.role) << e.name;
    }
}

}  // namespace
}  // namespace brevalo::ui
