// The main window from the keyboard: the menu by F10 or Alt, the commands by their usual
// shortcuts, the pages by Ctrl+Tab and Ctrl+PgDn and their reverses.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QTabBar>

#include "Form1Fixture.h"

namespace brevalo::ui {

using namespace brevalo::test;

namespace {

// Sends press and release separately because a single keyClick would give both events the same
// modifiers.
void PressAlt(QWidget* at) {
    // As X11 delivers it: the press carries no modifier yet, the release carries Alt.
    QTest::keyPress(at, Qt::Key_Alt, Qt::NoModifier);
    QTest::keyRelease(at, Qt::Key_Alt, Qt::AltModifier);
}

TEST_F(Form1Test, F10OrAltReachesTheMenuAndEscapeGoesBackToTheField) {
    Open();
    QMenuBar* menu = window->menuBar();
    const struct {
        const char* name;
        std::function<void(QWidget*)> press;
    } ways[] = {
        {"F10", [](QWidget* at) { QTest::keyClick(at, Qt::Key_F10); }},
        {"Alt", PressAlt},
    };
    // Both ways run on one window, so the second pass also relies on Escape having closed the menu
    // in the first.
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        auto* field = Find("txtSoftName");
        field->setFocus();
        way.press(field);
        // Asserted rather than expected, since the next check dereferences the active action.
        ASSERT_NE(menu->activeAction(), nullptr);
        EXPECT_EQ(menu->activeAction()->objectName(), QStringLiteral("MnSetting"));
        EXPECT_TRUE(menu->hasFocus());
        // The key goes to whichever widget has the focus, which is the menu bar only if the way
        // just tried moved it there.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        ASSERT_NE(menu->activeAction(), nullptr);
        EXPECT_EQ(menu->activeAction()->objectName(), QStringLiteral("MnOpen"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_EQ(menu->activeAction(), nullptr);
        EXPECT_EQ(FocusName(), "txtSoftName");
    }
}

TEST_F(Form1Test, CtrlSOAndNRunSaveOpenAndNew) {
    WriteIniLines({"CUTLINE1=40", "CUTLINE2=80"});
    Open();
    auto* field = Find("txtSoftName");
    field->setFocus();
    // The answer is queued before the key, because the command asks while the key click is still
    // being handled. Empty stands for a cancelled dialog, so the window stays open for the next
    // shortcut, and TearDown fails if a queued answer is left over.
    prompts.ChooseNext(std::nullopt);
    QTest::keyClick(field, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(prompts.saveRequests.size(), 1u);
    prompts.OpenNext(std::nullopt);
    QTest::keyClick(field, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(prompts.openRequests.size(), 1u);
    prompts.AnswerNext(Answer::No);
    QTest::keyClick(field, Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(prompts.questions.size(), 1u);
    EXPECT_EQ(prompts.questions[0].caption, "新規作成");
}

TEST_F(Form1Test, CtrlTabAndCtrlPageKeysChangeThePageFromAnyField) {
    Open();
    auto* strip = Find<QTabBar>("TabStrip1");
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int step;
    } keys[] = {
        {"CtrlTab", Qt::Key_Tab, Qt::ControlModifier, 1},
        {"CtrlShiftTab", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, -1},
        {"CtrlPageDown", Qt::Key_PageDown, Qt::ControlModifier, 1},
        {"CtrlPageUp", Qt::Key_PageUp, Qt::ControlModifier, -1},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.name);
        // Each key starts again from the first tab, so the expected index depends only on the step
        // and the number of presses.
        ClickTab(0);
        // Five presses go once round the five tabs, covering the wrap at the end and the return to
        // index 0.
        for (int pressed = 1; pressed <= 5; ++pressed) {
            // From a field of the page where there is one, else from the strip.
            QWidget* at = QApplication::focusWidget();
            ASSERT_NE(at, nullptr);
            QTest::keyClick(at, k.key, k.modifiers);
            // In C++ the remainder of a negative number is negative or zero, hence the added 5.
            // With step -1, the first press gives -1, then 4, the last tab; the fifth gives 0
            // again.
            EXPECT_EQ(strip->currentIndex(), ((k.step * pressed) % 5 + 5) % 5) << pressed;
            EXPECT_EQ(FocusName(), "TabStrip1");
        }
    }
    // In a text area too, Ctrl+Tab leaves the text as it was.
    ClickTab(2);
    auto* area = Find<QPlainTextEdit>("txtInstall");
    area->setFocus();
    const QString before = area->toPlainText();
    QTest::keyClick(area, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(strip->currentIndex(), 3);
    EXPECT_EQ(area->toPlainText(), before);
}

TEST_F(Form1Test, TabIntoTheAmountPutsTheCaretAfterTheYenSign) {
    Open();
    // Index 1 is shareware, which enables the amount; for freeware, Tab from the strip would skip
    // it and land on cmdPNew.
    Find<QComboBox>("cmbSoftType")->setCurrentIndex(1);
    ClickTab(3);
    ASSERT_EQ(FocusName(), "TabStrip1");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(FocusName(), "txtMoney");
    // No caret position is set here, so the text shows where Tab left it: a caret before the sign
    // would give the digits first, and a selected sign would be overwritten.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1000"));
    EXPECT_EQ(Find<QLineEdit>("txtMoney")->text(), QChar(0x00A5) + QStringLiteral("1000"));
}

}  // namespace
}  // namespace brevalo::ui
