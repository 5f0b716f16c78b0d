// The defaults dialog as a window: its kind, size, names and where it opens.
#include <QImage>

#include "Form2Fixture.h"

namespace brevalo::ui {

using namespace brevalo::test;

namespace {

// The dialog's size, flags and captions are read from the live window, so a change in how it is
// built shows here even when its fields still work.
TEST_F(Form2Test, IsAFixedToolWindowOfTheDesignedOuterSizeWithNamedFields) {
    Form2& dialog = Open();
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::Tool));
    EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(dialog.isModal());
    // frameGeometry counts the title bar and borders, so the designed size is compared with the
    // outer window and not with the client area.
    EXPECT_EQ(dialog.frameGeometry().size(), TwipsSize(8400, 4200));
    // Equal minimum and maximum sizes are what stop the user from resizing the dialog.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    // Qt makes a push button in a dialog auto-default unless told otherwise, and Enter would then
    // press it. Both properties have to be off on each button.
    for (auto* button : dialog.findChildren<QPushButton*>()) {
        EXPECT_FALSE(button->isDefault() || button->autoDefault())
            << button->objectName().toStdString();
    }
    // The search is recursive and also returns labels and containers, so the casts pick out the
    // line edits, text edits and buttons that need a name for screen readers.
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
    // This has to stop the test on a mismatch, since the loop below indexes tabs by the strip's
    // own count.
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

    // Taken after the owner is exposed, because the window system may still move or frame the
    // window until then.
    QPoint ownerCentre = owner.frameGeometry().center();
    // Stays empty if the callback never finds the dialog. An ASSERT inside the lambda leaves just
    // the lambda, so the test checks this again after ShowModal returns.
    std::optional<QPoint> dialogCentre;
    // ShowModal blocks, so the click is queued first and runs from the dialog's own event loop.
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
    ASSERT_TRUE(dialogCentre.has_value());
    // Centres are whole pixels and odd sizes round, so one pixel of difference on each axis is
    // accepted.
    EXPECT_LE((*dialogCentre - ownerCentre).manhattanLength(), 2);
    // The dialog must be gone from its parent by the time ShowModal returns, or each use would
    // leave one more child on the owner.
    EXPECT_TRUE(owner.findChildren<Form2*>().isEmpty());
    EXPECT_FALSE(fs::exists(Ini()));
}

TEST_F(Form2Test, OwnerNotShownYetCentresTheDialogOnTheScreen) {
    // The first start: the main window appears only after the dialog has closed.
    QWidget owner;
    // The hidden owner's centre is (149, 99), so centring on it by mistake would miss the middle
    // of a larger screen.
    owner.setGeometry(0, 0, 300, 200);
    Form2 dialog(
        m_folder, m_prompts, [] {}, &owner);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QPoint screenCentre = owner.screen()->availableGeometry().center();
    EXPECT_LE((dialog.frameGeometry().center() - screenCentre).manhattanLength(), 2);
}

// Each page lies on the tab pane as one pane: its free inside has the pane's own colour.
TEST_F(Form2Test, EachPageShowsThePanesOwnColour) {
    Form2& dialog = Open();
    QTabBar* bar = Get<QTabWidget>("TabStrip1")->tabBar();
    // The first and the last page stand for the five.
    for (int tab : {0, 4}) {
        SCOPED_TRACE(tab + 1);
        // tabRect is in the tab bar's coordinates, so the click goes to the bar and not to the tab
        // widget.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
        QWidget* page = Get<QWidget>(("Frame1_" + std::to_string(tab)).c_str());
        const QImage shot = dialog.grab().toImage();
        const QRect inside(page->mapTo(&dialog, QPoint(0, 0)), page->size());
        // The reference colour comes from four rows below the page's bottom edge, where the pane
        // itself shows. Comparing within one grab keeps the check independent of the style's
        // actual colours.
        const QColor pane = shot.pixelColor(inside.center().x(), inside.bottom() + 4);
        // Both points lie just inside the lower corners of the page, which must stay free of
        // controls for this check to hold.
        for (const QPoint at :
             {inside.bottomRight() - QPoint(2, 2), inside.bottomLeft() + QPoint(1, -1)}) {
            EXPECT_EQ(shot.pixelColor(at), pane) << at.x() << "," << at.y();
        }
    }
}

}  // namespace
}  // namespace brevalo::ui
