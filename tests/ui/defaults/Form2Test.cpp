// The defaults dialog on its real widgets: what it shows as it opens, what OK stores, how it
// closes, its keys, pages and focus order.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "codepage/Cp932.h"
#include "osinfo/mdlDecideOS.h"
#include "settings/TemplateFile.h"
#include "settings/mdl_INI.h"
#include "support/ScriptedPrompts.h"
#include "ui/common/CheckBox.h"
#include "ui/common/FieldEnabling.h"
#include "ui/common/TextConversion.h"
#include "ui/common/Twips.h"
#include "ui/defaults/Form2.h"

// Readable QString values in failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace brevalo::ui {
namespace {

namespace fs = std::filesystem;

// An unopenable path gives nullopt and an empty file gives an empty string, so a comparison with
// std::string() also proves that the file exists. Binary mode keeps the \r\n pairs visible to the
// tests.
std::optional<std::string> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the whole content; binary mode stops a platform from turning \r\n into \r\r\n. The
// stream closes as the function returns, so the bytes are out before a dialog reads the file.
void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The literals in the tests are UTF-8 while the files hold code page 932, so inputs and expected
// bytes both go through this conversion.
std::string Cp932(const std::string& utf8) {
    return cp932::Encode(utf8).bytes;
}

// Gives each test its own temporary folder, scripted prompts and a count of closings. A test
// usually writes the files first, then calls Open(), works the widgets by object name and reads
// the files back from disk.
class Form2Test : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs without a
        // folder.
        ASSERT_TRUE(m_dir.isValid());
        // The slash is added because QTemporaryDir::path() has none at its end.
        m_folder.dir = m_dir.path().toStdString() + "/";
        m_folder.baseName = "brevalo";
    }
    // The dialog holds a callback that captures this fixture and was given m_prompts, so it goes
    // while both still exist.
    void TearDown() override { m_dialog.reset(); }

    fs::path Dir() const { return fs::path(m_folder.dir); }
    fs::path Ini() const { return Dir() / "brevalo.ini"; }
    fs::path Template(TemplateFile file) const {
        return Dir() / std::string(TemplateFileName(file));
    }
    void WriteIni(const std::string& utf8Lines) { WriteBytes(Ini(), Cp932(utf8Lines)); }

    // May be called again within a test: the new dialog is built first, then the assignment
    // destroys the one before. EXPECT is used because the ASSERT macros need a function that
    // returns void.
    Form2& Open() {
        m_dialog = std::make_unique<Form2>(
            m_folder, m_prompts, [this] { ++m_closings; }, nullptr);
        m_dialog->show();
        // Keyboard focus and QApplication::focusWidget() depend on an active window, so the tests
        // of keys and focus need this and the wait below it.
        QApplication::setActiveWindow(m_dialog.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_dialog.get()));
        return *m_dialog;
    }

    // Searches the whole widget tree by object name and type together, so a widget with the right
    // name but another class counts as missing and fails the test.
    template <typename W>
    W* Get(const char* name) const {
        W* widget = m_dialog->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QString Line(const char* name) const { return Get<QLineEdit>(name)->text(); }
    QString Area(const char* name) const { return Get<QPlainTextEdit>(name)->toPlainText(); }
    int State(const char* name) const { return Get<CheckBox>(name)->state(); }
    void Click(const char* button) { QTest::mouseClick(Get<QPushButton>(button), Qt::LeftButton); }
    // Reads from the settings file, not from the dialog, so it shows what OK really stored.
    std::string Stored(const char* key) const { return ReadIni(m_folder, kIniSection, key); }

    // Every file of the folder with its bytes, to show that nothing was written.
    std::vector<std::pair<std::string, std::string>> Snapshot() const {
        std::vector<std::pair<std::string, std::string>> files;
        for (const auto& entry : fs::directory_iterator(Dir())) {
            // An entry that cannot be read as a file still takes part in the comparison, under a
            // fixed mark in place of its bytes.
            files.emplace_back(entry.path().filename().string(),
                               ReadBytes(entry.path()).value_or("<dir>"));
        }
        // directory_iterator gives entries in no specified order; sorting makes two snapshots
        // comparable with ==.
        std::sort(files.begin(), files.end());
        return files;
    }

    QTemporaryDir m_dir;
    ProgramFolder m_folder;
    testing::ScriptedPrompts m_prompts;
    // Raised by the callback handed to the dialog; the tests expect 1 after a close and 0 while
    // the dialog has stayed open.
    int m_closings = 0;
    // Declared last, so it is also the first member to be destroyed, before the folder and prompts
    // it was built with.
    std::unique_ptr<Form2> m_dialog;
};

// In the same order as kTemplateOrder: the round-trip test pairs the two by index, so a change in
// one order needs the same change in the other.
constexpr const char* kAreas[] = {"txtInstall", "txtUnInstall", "txtResponsibility", "txtlblMoney1",
                                  "txtlblMoney2"};

// With no settings file the fields show built-in values such as 40 and 80. That differs from a
// file that lacks the keys, which gives empty fields.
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
    // All four boxes start checked, yet with opposite results: the first three enable their field,
    // while a checked chkResponsibility disables its own.
    for (const char* box : {"chkWWW", "chkSupport", "chkMail", "chkResponsibility"}) {
        EXPECT_EQ(State(box), 1) << box;
    }
    for (const char* field : {"txtWWW", "txtSupport", "txtMail"}) {
        EXPECT_TRUE(Get<QLineEdit>(field)->isEnabled()) << field;
    }
    auto* respons = Get<QPlainTextEdit>("txtResponsibility");
    EXPECT_FALSE(respons->isEnabled());
    EXPECT_EQ(BackColourRole(respons), ColourRole::Menu);
    // Looks at the palette's Disabled group, because that is the one Qt paints with while the
    // field is disabled.
    EXPECT_EQ(respons->palette().color(QPalette::Disabled, QPalette::Base),
              RoleColour(ColourRole::Menu, QApplication::palette()));
    for (const char* area : kAreas) {
        EXPECT_EQ(Area(area), QString()) << area;
    }
    auto* caution = Get<QLabel>("lblCaution");
    EXPECT_EQ(caution->text(), QString::fromUtf8("標準設定変更後は初期化されます。\n"
                                                 "ReadMeの作成中には行わないことをお勧めします。"));
    EXPECT_EQ(caution->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    // Opening alone must not create the file; only the OK below does.
    EXPECT_FALSE(fs::exists(Ini()));

    Click("cmdOK");

    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(m_closings, 1);
    // Compares the complete file, so the order of the keys, the line ends and the empty values
    // after MAKER= and MAIL= are all fixed by this test.
    EXPECT_EQ(ReadBytes(Ini()), "[DEFAULT]\r\nMAKER=\r\nDEVE=" + Cp932(DescribeOS()) +
                                    "\r\nchkWWW=1\r\nWWW=http://\r\nchkSUPPORT=1\r\n"
                                    "SUPPORT=http://\r\nchkMAIL=1\r\nMAIL=\r\nchkRESPONS=1\r\n"
                                    "CUTLINE1=40\r\nCUTLINE2=80\r\n");
    // A missing file would read as nullopt and fail here, so this proves that OK creates even the
    // empty templates.
    for (TemplateFile file : kTemplateOrder) {
        EXPECT_EQ(ReadBytes(Template(file)), std::string()) << TemplateFileName(file);
    }
}

// The values are picked to show that nothing is normalised on the way: a cut line of "abc", an
// empty cut line, full-width and half-width characters, and an empty template all have to come
// back byte for byte.
TEST_F(Form2Test, OpensWithEveryStoredKeyAndTemplateAndOkWritesThemBackUnchanged) {
    const std::string ini = Cp932(
        "[DEFAULT]\r\nMAKER=山田　太郎\r\nDEVE=Windows 98 SE\r\nchkWWW=1\r\n"
        "WWW=http://example.jp/\r\nchkSUPPORT=0\r\nSUPPORT=http://example.jp/bbs/\r\n"
        "chkMAIL=1\r\nMAIL=taro@example.jp\r\nchkRESPONS=0\r\nCUTLINE1=abc\r\n"
        "CUTLINE2=\r\n");
    WriteBytes(Ini(), ini);
    // One text for each entry of kTemplateOrder, by index. The third mixes half-width kana with a
    // full-width blank, and the last is empty.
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
    EXPECT_EQ(Line("txtCutLine1"), QStringLiteral("abc"));
    EXPECT_EQ(Line("txtCutLine2"), QString());
    EXPECT_EQ(State("chkSupport"), 0);
    // The box is 0, so the field is disabled, but it still shows its stored address, and the
    // comparison of the whole file below shows that OK keeps it.
    EXPECT_FALSE(Get<QLineEdit>("txtSupport")->isEnabled());
    EXPECT_EQ(State("chkResponsibility"), 0);
    EXPECT_TRUE(Get<QPlainTextEdit>("txtResponsibility")->isEnabled());
    EXPECT_EQ(BackColourRole(Get<QPlainTextEdit>("txtResponsibility")),
              ColourRole::WindowBackground);
    for (std::size_t i = 0; i < kTemplateOrder.size(); ++i) {
        // The files use \r\n, so the expected text goes through MultiLineToQt before it is
        // compared with what the widget returns.
        EXPECT_EQ(Area(kAreas[i]), MultiLineToQt(texts[i])) << kAreas[i];
    }

    Click("cmdOK");

    EXPECT_EQ(m_closings, 1);
    EXPECT_EQ(ReadBytes(Ini()), ini);
    for (std::size_t i = 0; i < kTemplateOrder.size(); ++i) {
        EXPECT_EQ(ReadBytes(Template(kTemplateOrder[i])), Cp932(texts[i])) << kAreas[i];
    }
}

// The section exists but holds no keys. Text fields then become empty instead of taking the
// first-start values, while the boxes keep their checked state.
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
    // The cut line is stored as it was shown, empty, and not as the 40 of a first start.
    EXPECT_EQ(Stored("CUTLINE1"), "");
    EXPECT_EQ(Stored("chkWWW"), "1");
    EXPECT_EQ(ReadBytes(Template(TemplateFile::Kakitome)), std::string());
}

// One stored check box value and what has to follow from it: the box state, the rule applied to
// the dependent field, and the value OK writes. Key and box have separate entries since their
// names can differ, as with chkRESPONS and chkResponsibility.
struct StoredStateCase {
    const char* key;
    const char* line;  // the key's line in the file, or nullptr for none
    const char* box;
    const char* field;
    int state;
    bool fieldEnabled;
    ColourRole fieldColour;
    // Differs from the input when the stored value was ignored: chkSUPPORT=5 leaves the box at 1,
    // so 1 is written.
    const char* writtenBack;
    const char* name;
};

// gtest builds the test name from this, so each name in the table must be unique and made of
// letters, digits or underscores.
std::string CaseName(const ::testing::TestParamInfo<StoredStateCase>& info) {
    return info.param.name;
}
// Without this overload gtest would print the raw bytes of the struct in its messages.
void PrintTo(const StoredStateCase& c, std::ostream* out) {
    *out << c.name;
}

class StoredStateTest : public Form2Test, public ::testing::WithParamInterface<StoredStateCase> {};

TEST_P(StoredStateTest, SetsTheBoxRunsTheRuleAndOkWritesTheStateBack) {
    const StoredStateCase& c = GetParam();
    // With no line for the key, only an empty line follows the section header, so the key is
    // really absent and not just empty.
    WriteIni(std::string("[DEFAULT]\r\n") + (c.line != nullptr ? c.line : "") + "\r\n");
    Open();
    EXPECT_EQ(State(c.box), c.state);
    // Taken as a plain QWidget because the field is a line edit in some cases and a text area in
    // others.
    QWidget* field = Get<QWidget>(c.field);
    EXPECT_EQ(field->isEnabled(), c.fieldEnabled);
    EXPECT_EQ(BackColourRole(field), c.fieldColour);

    Click("cmdOK");
    EXPECT_EQ(Stored(c.key), c.writtenBack);
}

// For the first three boxes 0 disables the field and 2 leaves it enabled. For chkRESPONS the rule
// is reversed: 0 enables, while 1 and 2 disable. Values that are no valid state, 5 and "junk",
// leave the box at its initial 1. The key chkmail shows that case does not matter when reading.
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

// Disabling a field must not clear it: the address typed before the first click is still there
// after the second.
TEST_F(Form2Test, ClickingTheBoxesSwitchesTheirFieldsAndKeepsTheText) {
    Open();
    auto* www = Get<QLineEdit>("txtWWW");
    www->setText(QStringLiteral("http://example.jp/"));
    QTest::mouseClick(Get<CheckBox>("chkWWW"), Qt::LeftButton);
    EXPECT_EQ(State("chkWWW"), 0);
    EXPECT_FALSE(www->isEnabled());
    EXPECT_EQ(BackColourRole(www), ColourRole::ScrollBar);
    QTest::mouseClick(Get<CheckBox>("chkWWW"), Qt::LeftButton);
    EXPECT_EQ(State("chkWWW"), 1);
    EXPECT_TRUE(www->isEnabled());
    EXPECT_EQ(BackColourRole(www), ColourRole::WindowBackground);
    EXPECT_EQ(www->text(), QStringLiteral("http://example.jp/"));

    // Brings up the page that holds the box, so that the clicks reach a visible widget.
    Get<QTabWidget>("TabStrip1")->setCurrentIndex(3);
    auto* respons = Get<QPlainTextEdit>("txtResponsibility");
    // The box starts at 1, so this click unchecks it and enables the field; the next one checks it
    // and disables the field again.
    QTest::mouseClick(Get<CheckBox>("chkResponsibility"), Qt::LeftButton);
    EXPECT_TRUE(respons->isEnabled());
    QTest::mouseClick(Get<CheckBox>("chkResponsibility"), Qt::LeftButton);
    EXPECT_FALSE(respons->isEnabled());
    // The same checked state has the Menu colour when the dialog opens, but ScrollBar once it is
    // reached by a click.
    EXPECT_EQ(BackColourRole(respons), ColourRole::ScrollBar);
}

enum class CloseBy { Ok, Cancel, CloseBox };
void PrintTo(CloseBy how, std::ostream* out) {
    *out << (how == CloseBy::Ok ? "OK" : how == CloseBy::Cancel ? "Cancel" : "close box");
}

class ClosingTest : public Form2Test, public ::testing::WithParamInterface<CloseBy> {};

// However the dialog is closed, the callback runs exactly once; what differs is whether the edits
// reach the disk.
TEST_P(ClosingTest, RunsTheResetOnceAndOnlyOkWrites) {
    WriteIni("[DEFAULT]\r\nMAKER=before\r\n");
    WriteBytes(Template(TemplateFile::Install), "old");
    // Taken before Open(), so a write made while opening would show up as well as one made while
    // closing.
    const auto before = Snapshot();
    Form2& dialog = Open();
    Get<QLineEdit>("txtMaker")->setText(QStringLiteral("after"));
    Get<QPlainTextEdit>("txtInstall")->setPlainText(QStringLiteral("new"));

    switch (GetParam()) {
        case CloseBy::Ok:
            Click("cmdOK");
            break;
        case CloseBy::Cancel:
            Click("cmdCancel");
            break;
        case CloseBy::CloseBox:
            // QWidget::close() sends the same close event as the window's close box.
            dialog.close();
            break;
    }

    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(m_closings, 1);
    if (GetParam() == CloseBy::Ok) {
        EXPECT_EQ(Stored("MAKER"), "after");
        EXPECT_EQ(ReadBytes(Template(TemplateFile::Install)), "new");
    } else {
        // Compares the whole folder, so a newly created template would fail this just as a changed
        // file would.
        EXPECT_EQ(Snapshot(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Form2, ClosingTest,
                         ::testing::Values(CloseBy::Ok, CloseBy::Cancel, CloseBy::CloseBox),
                         [](const ::testing::TestParamInfo<CloseBy>& param) {
                             switch (param.param) {
                                 case CloseBy::Ok:
                                     return std::string("Ok");
                                 case CloseBy::Cancel:
                                     return std::string("Cancel");
                                 case CloseBy::CloseBox:
                                     // Leaves the switch for the return below it, so the function
                                     // returns a value on every path.
                                     break;
                             }
                             return std::string("CloseBox");
                         });

// QDialog by default rejects on Escape and lets Enter press a default button. Both must have no
// effect here, even when the focus is on OK or Cancel itself.
TEST_F(Form2Test, EnterAndEscapeNeitherStoreNorClose) {
    Form2& dialog = Open();
    for (const char* focus : {"txtMaker", "cmdOK", "cmdCancel"}) {
        QWidget* widget = Get<QWidget>(focus);
        widget->setFocus();
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
            QTest::keyClick(widget, key);
            EXPECT_TRUE(dialog.isVisible()) << focus << " key " << key;
        }
    }
    EXPECT_EQ(m_closings, 0);
    EXPECT_FALSE(fs::exists(Ini()));
}

// The counterpart of the Enter test: with Enter ignored, Space is the key that works a focused
// button.
TEST_F(Form2Test, SpacePressesTheFocusedButton) {
    Form2& dialog = Open();
    auto* ok = Get<QPushButton>("cmdOK");
    ok->setFocus();
    QTest::keyClick(ok, Qt::Key_Space);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(m_closings, 1);
    EXPECT_TRUE(fs::is_regular_file(Ini()));
}

TEST_F(Form2Test, TabsBringTheirPageToTheDisplayPositionAndHideTheRest) {
    Open();
    auto* tabs = Get<QTabWidget>("TabStrip1");
    QTabBar* bar = tabs->tabBar();
    const QPoint display = TwipsPoint(240, 480);
    // Pages are named Frame1_0 to Frame1_4. The temporary byte array lives until the end of the
    // full expression, so the pointer from constData() is valid throughout the call to Get.
    auto panel = [this](int i) {
        return Get<QWidget>(QStringLiteral("Frame1_%1").arg(i).toLatin1().constData());
    };
    EXPECT_TRUE(panel(0)->isVisible());
    EXPECT_EQ(panel(0)->pos(), display);

    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(3).center());
    EXPECT_TRUE(panel(3)->isVisible());
    EXPECT_EQ(panel(3)->pos(), display);
    EXPECT_FALSE(panel(0)->isVisible());
    // isVisible() is true only if all parents are visible too, so this shows that the controls
    // came up with their page.
    EXPECT_TRUE(Get<QWidget>("chkResponsibility")->isVisible());

    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    EXPECT_TRUE(panel(0)->isVisible());
    EXPECT_EQ(panel(0)->pos(), display);
    for (int i = 1; i < 5; ++i) {
        EXPECT_FALSE(panel(i)->isVisible()) << i;
    }
    EXPECT_TRUE(Get<QWidget>("txtMaker")->isVisible());
}

TEST_F(Form2Test, FocusStartsOnTheTabStripAndTabFollowsTheDesignOrder) {
    Open();
    QTabBar* bar = Get<QTabWidget>("TabStrip1")->tabBar();
    EXPECT_EQ(QApplication::focusWidget(), bar);
    // The controls of the hidden pages are out of the cycle; a disabled field is skipped.
    struct PageCycle {
        int tab;
        std::vector<const char*> after;  // Tab from the tab strip, until it comes back
    };
    // Page 3 ends at chkResponsibility because the box is checked on a first start and its text
    // area is therefore disabled. On pages 1 and 4 Tab also has to leave a text area instead of
    // typing a tab character into it.
    const PageCycle cycles[] = {
        {0,
         {"txtDeve", "txtMaker", "chkMail", "txtMail", "txtWWW", "chkWWW", "chkSupport",
          "txtSupport", "cmdCancel", "cmdOK", "txtCutLine1", "txtCutLine2"}},
        {1, {"cmdCancel", "cmdOK", "txtInstall"}},
        {3, {"cmdCancel", "cmdOK", "chkResponsibility"}},
        {4, {"cmdCancel", "cmdOK", "txtlblMoney1", "txtlblMoney2"}},
    };
    for (const PageCycle& cycle : cycles) {
        SCOPED_TRACE(cycle.tab + 1);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(cycle.tab).center());
        // Starts each cycle at the tab strip, wherever the page before left the focus.
        bar->setFocus();
        for (const char* name : cycle.after) {
            // The key goes to whichever widget has the focus now, since the focus moves on with
            // each press.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            ASSERT_NE(QApplication::focusWidget(), nullptr);
            EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(name));
        }
        // One more Tab closes the circle; the Backtab after it must reach the last control of the
        // list, which checks the reverse direction.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), bar);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        EXPECT_EQ(QApplication::focusWidget()->objectName(),
                  QString::fromLatin1(cycle.after.back()));
    }
}

TEST_F(Form2Test, CutLineBoxesTakeAtMostThreeCharacters) {
    Open();
    for (const char* name : {"txtCutLine1", "txtCutLine2"}) {
        auto* box = Get<QLineEdit>(name);
        box->setFocus();
        // The box holds 40 or 80, and with a limit of three characters only one more would fit.
        // Selecting everything lets the typed digits replace it: 12345 is cut to 123.
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("12345"));
        EXPECT_EQ(box->text(), QStringLiteral("123")) << name;
        EXPECT_TRUE(box->inputMethodHints().testFlag(Qt::ImhPreferLatin)) << name;
    }
}

// OK writes the settings first and then the templates in order, and stops at the first failure.
// What was written before it stays, later files are not touched, and the user's text remains in
// the dialog.
TEST_F(Form2Test, UnwritableTemplateIsReportedAndTheDialogStaysOpenWithEarlierFilesWritten) {
    // A directory under the file's name makes writing fail without relying on permissions, which a
    // privileged account would bypass.
    fs::create_directory(Template(TemplateFile::Respons));
    m_prompts.AllowNotices();
    Form2& dialog = Open();
    Get<QLineEdit>("txtMaker")->setText(QStringLiteral("taro"));
    Get<QPlainTextEdit>("txtResponsibility")->setPlainText(QStringLiteral("mine"));

    Click("cmdOK");

    // One notice in total, so the templates after the failed one were not tried and reported as
    // well.
    ASSERT_EQ(m_prompts.notices.size(), 1u);
    EXPECT_NE(m_prompts.notices[0].text.find("strRESPONS.sav"), std::string::npos)
        << m_prompts.notices[0].text;
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(m_closings, 0);
    EXPECT_EQ(Get<QPlainTextEdit>("txtResponsibility")->toPlainText(), QStringLiteral("mine"));
    EXPECT_EQ(Stored("MAKER"), "taro");
    EXPECT_EQ(Stored("CUTLINE2"), "80");
    EXPECT_TRUE(fs::is_regular_file(Template(TemplateFile::Install)));
    EXPECT_TRUE(fs::is_regular_file(Template(TemplateFile::UnInstall)));
    // These two come after the failed template, so their absence shows that saving stopped there.
    EXPECT_FALSE(fs::exists(Template(TemplateFile::Furikomi)));
    EXPECT_FALSE(fs::exists(Template(TemplateFile::Kakitome)));

    // Once the obstacle is gone the same OK stores the rest and closes.
    fs::remove(Template(TemplateFile::Respons));
    Click("cmdOK");
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(m_closings, 1);
    EXPECT_EQ(ReadBytes(Template(TemplateFile::Respons)), "mine");
}

// The settings come first in the order of saving, so when they fail not even the first template
// may appear.
TEST_F(Form2Test, UnwritableSettingsFileIsReportedBeforeAnyTemplateIsSaved) {
    fs::create_directory(Ini());
    m_prompts.AllowNotices();
    Form2& dialog = Open();
    Click("cmdOK");
    ASSERT_EQ(m_prompts.notices.size(), 1u);
    EXPECT_NE(m_prompts.notices[0].text.find("brevalo.ini"), std::string::npos)
        << m_prompts.notices[0].text;
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(fs::exists(Template(TemplateFile::Install)));
}

TEST_F(Form2Test, IsAFixedToolWindowOfTheDesignedOuterSizeWithNamedFields) {
    Form2& dialog = Open();
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::Tool));
    EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(dialog.isModal());
    // frameGeometry() includes the title bar and border, so the designed size is that of the whole
    // window and not of its client area.
    EXPECT_EQ(dialog.frameGeometry().size(), TwipsSize(8400, 4200));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    // In a QDialog push buttons are autoDefault unless told otherwise, and Enter would then press
    // one of them; this guards the rule that Enter does nothing.
    for (auto* button : dialog.findChildren<QPushButton*>()) {
        EXPECT_FALSE(button->isDefault() || button->autoDefault())
            << button->objectName().toStdString();
    }
    for (QWidget* field : dialog.findChildren<QWidget*>()) {
        const bool input = qobject_cast<QLineEdit*>(field) != nullptr ||
                           qobject_cast<QPlainTextEdit*>(field) != nullptr ||
                           qobject_cast<QAbstractButton*>(field) != nullptr;
        if (input) {
            EXPECT_FALSE(field->accessibleName().isEmpty()) << field->objectName().toStdString();
        }
    }
    const QStringList tabs = {QString::fromUtf8("必須項目"), QString::fromUtf8("インストール"),
                              QString::fromUtf8("アンインストール"),
                              QString::fromUtf8("著作権・免責"), QString::fromUtf8("シェア情報")};
    auto* strip = Get<QTabWidget>("TabStrip1");
    // Must be fatal: the loop below indexes the expected names by the strip's own count.
    ASSERT_EQ(strip->count(), tabs.size());
    for (int i = 0; i < strip->count(); ++i) {
        EXPECT_EQ(strip->tabText(i), tabs[i]);
    }
    // Full-width parentheses, half-width blanks, U+FF3F with a half-width slash, U+FF0D.
    EXPECT_EQ(Get<QLabel>("Label1")->text(), QString::fromUtf8("区切り\uFF08 \uFF3F/ \uFF09の数"));
    EXPECT_EQ(Get<QLabel>("Label2")->text(), QString::fromUtf8("区切り\uFF08 \uFF0D \uFF09の数"));
}

TEST_F(Form2Test, ShowModalCentresOnTheOwnerAndDestroysTheDialogWhenClosed) {
    QWidget owner;
    owner.setGeometry(100, 80, 640, 480);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));

    QPoint ownerCentre = owner.frameGeometry().center();
    std::optional<QPoint> dialogCentre;
    // ShowModal returns only after the dialog has closed, so the check and the click are queued
    // beforehand and run inside its event loop.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<Form2*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialogCentre = dialog->frameGeometry().center();
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cmdCancel")),
                          Qt::LeftButton);
    });
    Form2::ShowModal(
        m_folder, m_prompts, [this] { ++m_closings; }, &owner);

    EXPECT_EQ(m_closings, 1);
    // Stays empty if the queued function did not find the dialog, and then stops the test before
    // the value is used.
    ASSERT_TRUE(dialogCentre.has_value());
    // Centres are whole pixels, so halving odd sizes can shift them slightly; two pixels in total
    // are allowed.
    EXPECT_LE((*dialogCentre - ownerCentre).manhattanLength(), 2);
    // The owner is the dialog's parent, so a dialog that was only hidden would still be found
    // here.
    EXPECT_TRUE(owner.findChildren<Form2*>().isEmpty());
    EXPECT_FALSE(fs::exists(Ini()));
}

TEST_F(Form2Test, OwnerNotShownYetCentresTheDialogOnTheScreen) {
    // The first start: the main window appears only after the dialog has closed.
    QWidget owner;
    // An owner in the corner has its centre at 149,99, far from the middle of an ordinary screen,
    // so centring on it by mistake would be noticed.
    owner.setGeometry(0, 0, 300, 200);
    // On the stack and declared after its parent, so it is destroyed first and removes itself from
    // the owner before the owner deletes its children.
    Form2 dialog(
        m_folder, m_prompts, [] {}, &owner);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QPoint screenCentre = owner.screen()->availableGeometry().center();
    EXPECT_LE((dialog.frameGeometry().center() - screenCentre).manhattanLength(), 2);
}

}  // namespace
}  // namespace brevalo::ui
