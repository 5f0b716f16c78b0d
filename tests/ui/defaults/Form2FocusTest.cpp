// The defaults dialog's pages and its focus order.
#include "Form2Fixture.h"

namespace brevalo::ui {

using namespace brevalo::test;

namespace {

// Follows the visible page and the keyboard focus while tabs are clicked and keys pressed. One
// test checks where each page appears and that the others hide. Another walks the Tab cycle,
// sending each key to whatever widget the last one left focused, so one wrong step shifts those
// after it. The last two check where the focus goes when its field is hidden, and which controls
// Enter presses.
TEST_F(Form2Test, TabsBringTheirPageToTheDisplayPositionAndHideTheRest) {
    Open();
    auto* tabs = Get<QTabWidget>("TabStrip1");
    QTabBar* bar = tabs->tabBar();
    const QPoint display = TwipsPoint(240, 480);
    // The temporary QByteArray from toLatin1() lives until the end of the full expression, so the
    // pointer stays valid throughout Get().
    auto panel = [this](int i) {
        return Get<QWidget>(QStringLiteral("Frame1_%1").arg(i).toLatin1().constData());
    };
    EXPECT_TRUE(panel(0)->isVisible());
    EXPECT_EQ(panel(0)->pos(), display);

    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(3).center());
    EXPECT_TRUE(panel(3)->isVisible());
    EXPECT_EQ(panel(3)->pos(), display);
    EXPECT_FALSE(panel(0)->isVisible());
    // isVisible() is true only if every ancestor is shown as well, so this proves that the page's
    // content came up with its frame.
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
    // On page 0 the two buttons come in the middle of the cycle, ahead of the counts; on the other
    // pages listed they come first. On index 3 the walk ends at chkResponsibility without reaching
    // txtResponsibility.
    const PageCycle cycles[] = {
        {0,
         {"txtDeve", "txtMaker", "chkMail", "txtMail", "txtWWW", "chkWWW", "chkSupport",
          "txtSupport", "cmdCancel", "cmdOK", "txtCutLine1", "txtCutLine2"}},
        {1, {"cmdCancel", "cmdOK", "txtInstall"}},
        {3, {"cmdCancel", "cmdOK", "chkResponsibility"}},
        {4, {"cmdCancel", "cmdOK", "txtlblMoney1", "txtlblMoney2"}},
    };
    for (const PageCycle& cycle : cycles) {
        // Traces count tabs from 1, so index 3 is reported as 4.
        SCOPED_TRACE(cycle.tab + 1);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(cycle.tab).center());
        // Starts each walk from the strip itself, wherever the previous walk left the focus.
        bar->setFocus();
        for (const char* name : cycle.after) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            // Has to stop the test, since the next line dereferences the focused widget.
            ASSERT_NE(QApplication::focusWidget(), nullptr);
            EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(name));
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), bar);
        // One step back from the strip must land on the last name, txtInstall for index 1, so the
        // cycle closes in both directions.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        EXPECT_EQ(QApplication::focusWidget()->objectName(),
                  QString::fromLatin1(cycle.after.back()));
    }
}

// With the focus in a field, a click on another tab hides that field: the focus goes to the
// tab strip, never to a button, so a Space that follows cancels nothing.
TEST_F(Form2Test, ClickingATabGivesTheTabStripTheFocusAndSpaceThenLosesNothing) {
    Form2& dialog = Open();
    QTabBar* bar = Get<QTabWidget>("TabStrip1")->tabBar();
    QLineEdit* maker = Get<QLineEdit>("txtMaker");
    for (int tab : {1, 4, 0}) {
        SCOPED_TRACE(tab + 1);
        maker->setFocus();
        QTest::keyClicks(maker, QStringLiteral("x"));
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
        // Checked before Space is sent, because on a focused button that key would press it.
        ASSERT_EQ(QApplication::focusWidget(), bar);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(m_closings, 0);
    }
    // The rounds start on pages 0, 1 and 4, so maker is hidden in the last two. keyClicks() sends
    // to it directly, so each round still adds one x, and the Spaces add nothing.
    EXPECT_EQ(maker->text(), QStringLiteral("xxx"));
}

// Enter presses the focused button, as Space does; Enter anywhere else presses nothing.
TEST_F(Form2Test, EnterPressesTheFocusedButtonAndNothingElse) {
    Form2& dialog = Open();
    for (const char* name : {"txtMaker", "txtCutLine1"}) {
        SCOPED_TRACE(name);
        Get<QLineEdit>(name)->setFocus();
        QTest::keyClick(Get<QLineEdit>(name), Qt::Key_Return);
        // Qt has separate key codes for the main Return key and the keypad's Enter, so both are
        // tried.
        QTest::keyClick(Get<QLineEdit>(name), Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_TRUE(dialog.isVisible());
    }
    // In a QDialog, Enter pressed in a field triggers the default button, so neither button may be
    // one.
    EXPECT_FALSE(Get<QPushButton>("cmdOK")->isDefault());
    EXPECT_FALSE(Get<QPushButton>("cmdCancel")->isDefault());
    EXPECT_FALSE(fs::exists(Ini()));

    Get<QPushButton>("cmdOK")->setFocus();
    QTest::keyClick(Get<QPushButton>("cmdOK"), Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(m_closings, 1);
    EXPECT_TRUE(fs::exists(Ini()));

    Form2& again = Open();
    Get<QPushButton>("cmdCancel")->setFocus();
    QTest::keyClick(Get<QPushButton>("cmdCancel"), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_FALSE(again.isVisible());
    // The count runs on from the first dialog: one for OK, one for Cancel.
    EXPECT_EQ(m_closings, 2);
}

}  // namespace
}  // namespace brevalo::ui
