// Keyboard order on the running window: Tab and Shift+Tab after each tab selection.
#include <QComboBox>
#include <QLineEdit>
#include <QScreen>

#include <ostream>
#include <string>
#include <vector>

#include "Form1Fixture.h"
#include "readme/SheetFields.h"
#include "ui/common/CheckBox.h"

namespace brevalo::ui {

using namespace brevalo::test;

namespace {

using FocusTest = Form1Test;

struct FocusWalk {
    const char* name;
    std::vector<int> tabsClicked;  // 0-based tab indexes clicked, in order; empty: none
    bool shareware;                // the software type chosen before
    const char* start;
    Qt::Key key;  // Tab or Backtab
    std::vector<const char*> expected;
};

void PrintTo(const FocusWalk& walk, std::ostream* out) {
    *out << walk.name;
}

class FocusWalkTest : public Form1Test, public ::testing::WithParamInterface<FocusWalk> {};

TEST_P(FocusWalkTest, FocusFollowsTheOrderOfTheSelectedPage) {
    const FocusWalk& walk = GetParam();
    Open();
    if (walk.shareware) {
        auto* type = Find<QComboBox>("cmbSoftType");
        type->setFocus();
        QTest::keyClick(type, Qt::Key_Down);  // picks シェアウェア
        ASSERT_EQ(type->currentIndex(), 1);
    }
    for (int tab : walk.tabsClicked) {
        ClickTab(tab);
    }
    Find(walk.start)->setFocus();
    ASSERT_EQ(FocusName(), walk.start);
    for (const char* expected : walk.expected) {
        QTest::keyClick(QApplication::focusWidget(), walk.key,
                        walk.key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_EQ(FocusName(), expected);
    }
}

const FocusWalk kWalks[] = {
    {"BeforeAnySelectionRowByRow",
     {},
     false,
     "txtVersion",
     Qt::Key_Tab,
     {"txtPublication", "txtArcName", "txtLastUpdate", "txtMaker"}},
    {"BeforeAnySelectionBack",
     {},
     false,
     "txtArcName",
     Qt::Key_Backtab,
     {"txtPublication", "txtVersion", "txtSoftName"}},
    {"Page1LeftColumnFirst",
     {0},
     false,
     "txtVersion",
     Qt::Key_Tab,
     {"txtArcName", "txtPublication", "txtLastUpdate"}},
    {"Page1CheckBoxThenItsField",
     {0},
     false,
     "txtSupport",
     Qt::Key_Tab,
     {"chkMail", "txtMail", "cmdPNew", "cmdSave", "cmdQuit", "TabStrip1", "txtSoftName"}},
    {"Page1Back", {0}, false, "txtSoftName", Qt::Key_Backtab, {"TabStrip1", "cmdQuit"}},
    {"Page2", {1}, false, "TabStrip1", Qt::Key_Tab, {"chkIntro", "cmdPNew"}},
    {"Page3",
     {2},
     false,
     "TabStrip1",
     Qt::Key_Tab,
     {"txtInstall", "txtUnInstall", "cmdPNew", "cmdSave", "cmdQuit", "TabStrip1"}},
    {"Page4Shareware",
     {3},
     true,
     "TabStrip1",
     Qt::Key_Tab,
     {"txtMoney", "chkVector", "chkRemit", "chkLetter", "cmdPNew"}},
    {"Page4Freeware", {3}, false, "TabStrip1", Qt::Key_Tab, {"cmdPNew"}},
    {"Page5", {4}, false, "TabStrip1", Qt::Key_Tab, {"chkResponsibility", "cmdPNew"}},
    {"Page3Then2", {2, 1}, false, "cmdQuit", Qt::Key_Tab, {"TabStrip1", "chkIntro"}},
    {"Page4ThenBackTo1",
     {3, 0},
     true,
     "cmdQuit",
     Qt::Key_Backtab,
     {"cmdSave", "cmdPNew", "txtMail", "chkMail"}},
};

INSTANTIATE_TEST_SUITE_P(Walks, FocusWalkTest, ::testing::ValuesIn(kWalks),
                         [](const ::testing::TestParamInfo<FocusWalk>& walk) {
                             return std::string(walk.param.name);
                         });

// Every field of the sheet is reached by Tab on its page, in the order of its page's row:
// with each field enabled, Tab from the strip walks the page's fields of kSheetFields in
// their order, then the three buttons, and comes back to the strip.
TEST_F(FocusTest, TabReachesEveryFieldOfEachPageInTheSheetsOrder) {
    Open();
    auto* type = Find<QComboBox>("cmbSoftType");
    type->setFocus();
    QTest::keyClick(type, Qt::Key_Down);  // シェアウェア: the payment fields enabled
    for (const SheetField& field : kSheetFields) {
        if (!field.box.empty()) {
            Find<CheckBox>(std::string(field.box).c_str())
                ->setState(field.boxInverted ? CheckState::Unchecked : CheckState::Checked);
        }
    }
    for (int page = 1; page <= 5; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        std::vector<std::string> expected;
        for (const SheetField& field : kSheetFields) {
            if (field.page == page) {
                expected.emplace_back(field.name);
            }
        }
        expected.insert(expected.end(), {"cmdPNew", "cmdSave", "cmdQuit", "TabStrip1"});
        ClickTab(page - 1);
        Find("TabStrip1")->setFocus();
        std::vector<std::string> walked;
        for (std::size_t step = 0; step < expected.size(); ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            walked.push_back(FocusName());
        }
        EXPECT_EQ(walked, expected);
    }
}

TEST_F(FocusTest, StartupPutsTheFocusInTheSoftwareName) {
    WriteIniLines({"MAKER=x"});  // a settings file: no defaults dialog first
    window = std::make_unique<Form1>(folder, prompts, [] { return kToday; });
    window->Startup();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    EXPECT_EQ(FocusName(), "txtSoftName");
    EXPECT_EQ(window->windowTitle(), MainCaption());
    // Centred on the screen, frame included.
    const QRect screen = window->screen()->availableGeometry();
    EXPECT_LE((window->frameGeometry().center() - screen.center()).manhattanLength(), 2);
}

TEST_F(FocusTest, CloseButtonClosesTheWindowAndEndsTheProgram) {
    Open();
    EXPECT_TRUE(window->testAttribute(Qt::WA_QuitOnClose));
    QTest::mouseClick(Find("cmdQuit"), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(FocusTest, TabSelectionShowsItsPageInFront) {
    Open();
    ClickTab(2);
    ClickTab(1);
    EXPECT_TRUE(Find("frame1")->isVisible());
    EXPECT_EQ(Find("frame1")->pos(), TwipsPoint(240, 360));
    for (const char* hidden : {"frame0", "frame2", "frame3", "frame4"}) {
        EXPECT_FALSE(Find(hidden)->isVisible()) << hidden;
    }
    // Arrow keys on the strip select too.
    Find("TabStrip1")->setFocus();
    QTest::keyClick(Find("TabStrip1"), Qt::Key_Right);
    EXPECT_TRUE(Find("frame2")->isVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(FocusName(), "txtInstall");
}

// With the focus in a field of page 1, a click on another tab hides that field: the focus
// goes to the tab strip, not to 新規作成, so a Space that follows asks and resets nothing;
// Tab then walks the new page's order.
TEST_F(FocusTest, ClickingATabGivesTheTabStripTheFocus) {
    Open();
    Find("txtSoftName")->setFocus();
    Type(Find("txtSoftName"), QStringLiteral("ソフト"));
    ClickTab(1);
    ASSERT_EQ(FocusName(), "TabStrip1");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_TRUE(prompts.questions.empty());
    EXPECT_EQ(Find<QLineEdit>("txtSoftName")->text(), QStringLiteral("ソフト"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(FocusName(), "chkIntro");
    // The tab already shown, clicked again, keeps the focus on the strip as well.
    Find("chkIntro")->setFocus();
    ClickTab(1);
    EXPECT_EQ(FocusName(), "TabStrip1");
}

// Enter presses the button that has the focus, as Space does; in a text field it does
// nothing, since the window has no default button.
TEST_F(FocusTest, EnterPressesTheFocusedButtonOnly) {
    Open();
    Find("txtSoftName")->setFocus();
    QTest::keyClick(Find("txtSoftName"), Qt::Key_Return);
    QTest::keyClick(Find("txtSoftName"), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(prompts.questions.empty());
    EXPECT_TRUE(prompts.saveRequests.empty());

    prompts.ChooseNext(std::nullopt);  // the save dialog, cancelled
    Find("cmdSave")->setFocus();
    QTest::keyClick(Find("cmdSave"), Qt::Key_Return);
    EXPECT_EQ(prompts.saveRequests.size(), 1u);

    prompts.AnswerNext(Answer::No);
    Find("cmdPNew")->setFocus();
    QTest::keyClick(Find("cmdPNew"), Qt::Key_Enter, Qt::KeypadModifier);
    ASSERT_EQ(prompts.questions.size(), 1u);
    EXPECT_EQ(prompts.questions[0].caption, "新規作成");

    Find("cmdQuit")->setFocus();
    QTest::keyClick(Find("cmdQuit"), Qt::Key_Return);
    EXPECT_FALSE(window->isVisible());
}

}  // namespace
}  // namespace brevalo::ui
