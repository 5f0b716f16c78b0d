// The defaults dialog's pages from the keyboard.
#include "Form2Fixture.h"

namespace brevalo::ui {

using namespace brevalo::test;

namespace {

// Steps round the dialog's five pages with the four Ctrl shortcuts. Each shortcut starts on page 0
// with the focus in txtMaker and is pressed five times; the first press moves the focus to the tab
// bar, which receives the rest.
TEST_F(Form2Test, CtrlTabAndCtrlPageKeysChangeThePageFromAnyField) {
    Open();
    auto* tabs = Get<QTabWidget>("TabStrip1");
    // Ctrl+Shift+Tab is sent as Key_Backtab, the code Qt uses for Tab with Shift held.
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
        tabs->setCurrentIndex(0);
        Get<QLineEdit>("txtMaker")->setFocus();
        for (int pressed = 1; pressed <= 5; ++pressed) {
            QTest::keyClick(QApplication::focusWidget(), k.key, k.modifiers);
            // C++ keeps the sign in %, so 5 is added before the second one: one step back gives
            // -1, then 4, the last page.
            EXPECT_EQ(tabs->currentIndex(), ((k.step * pressed) % 5 + 5) % 5) << pressed;
            EXPECT_EQ(QApplication::focusWidget(), tabs->tabBar());
            const QByteArray panel =
                QStringLiteral("Frame1_%1").arg(tabs->currentIndex()).toLatin1();
            EXPECT_TRUE(Get<QWidget>(panel.constData())->isVisible());
        }
    }
}

}  // namespace
}  // namespace brevalo::ui
