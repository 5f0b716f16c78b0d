// The shared widget pieces on real widgets.
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>

#include "ui/common/CheckBox.h"
#include "ui/common/FieldEnabling.h"
#include "ui/common/Pages.h"
#include "ui/common/QtUserPrompts.h"
#include "ui/common/TextConversion.h"

namespace brevalo::ui {
namespace {

// Fusion's own palette is used in place of the desktop's, whose colours might coincide. The roles
// must differ pairwise, or a disabled field could look like an enabled one.
TEST(RoleColour, ThreeRolesDifferOnTheFusionPalette) {
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    ASSERT_NE(fusion, nullptr);
    const QPalette palette = fusion->standardPalette();
    const QColor window = RoleColour(ColourRole::WindowBackground, palette);
    const QColor scroll = RoleColour(ColourRole::ScrollBar, palette);
    const QColor menu = RoleColour(ColourRole::Menu, palette);
    // The window background role is the palette's Base, the colour Qt paints behind the text of an
    // entry field.
    EXPECT_EQ(window, palette.color(QPalette::Base));
    EXPECT_NE(window, scroll);
    EXPECT_NE(window, menu);
    EXPECT_NE(scroll, menu);
}

// Without keepColour the new role depends on the enable flag alone: true gives WindowBackground
// and false gives ScrollBar, whatever the role was before. With keepColour the state changes and
// the role stays.
TEST(SetFieldEnabled, SetsStateThenColourUnlessKept) {
    struct Case {
        const char* name;
        bool startEnabled;
        ColourRole startRole;
        bool enable;
        bool keepColour;
        ColourRole expectedRole;
    };
    const Case cases[] = {
        {"disable sets scroll-bar", true, ColourRole::WindowBackground, false, false,
         ColourRole::ScrollBar},
        {"enable sets window background", false, ColourRole::ScrollBar, true, false,
         ColourRole::WindowBackground},
        {"enable from menu colour", false, ColourRole::Menu, true, false,
         ColourRole::WindowBackground},
        {"disable from menu colour", false, ColourRole::Menu, false, false, ColourRole::ScrollBar},
        {"kept colour on disable", true, ColourRole::WindowBackground, false, true,
         ColourRole::WindowBackground},
        {"kept menu colour on enable", false, ColourRole::Menu, true, true, ColourRole::Menu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QLineEdit field;
        field.setText(QStringLiteral("keep"));
        field.setEnabled(c.startEnabled);
        // The starting colour is set after the starting state, so each case enters SetFieldEnabled
        // with exactly the pair its row names.
        SetBackColour(&field, c.startRole);
        SetFieldEnabled(&field, c.enable, c.keepColour);
        EXPECT_EQ(field.isEnabled(), c.enable);
        EXPECT_EQ(BackColourRole(&field), c.expectedRole);
        const QColor shown = RoleColour(c.expectedRole, QApplication::palette());
        // The colour the field paints with in its current state, disabled included.
        const QPalette::ColorGroup group = c.enable ? QPalette::Active : QPalette::Disabled;
        EXPECT_EQ(field.palette().color(group, QPalette::Base), shown);
        // Changing state and colour must not touch what the user typed.
        EXPECT_EQ(field.text(), QStringLiteral("keep"));
    }
}

// No SetBackColour call comes first, so this covers the fallback role. Keeping the colour while
// disabling must leave that fallback in place and not switch to ScrollBar.
TEST(SetFieldEnabled, AFieldNeverColouredReadsAsWindowBackground) {
    QPlainTextEdit field;
    EXPECT_EQ(BackColourRole(&field), ColourRole::WindowBackground);
    SetFieldEnabled(&field, false, true);
    EXPECT_FALSE(field.isEnabled());
    EXPECT_EQ(BackColourRole(&field), ColourRole::WindowBackground);
}

// Asks the style where it draws the indicator, since that place differs between styles. The middle
// of a wide box with a short caption may lie in blank space where a click does nothing.
QPoint IndicatorCentre(const QCheckBox& box) {
    QStyleOptionButton option;
    option.initFrom(&box);
    return box.style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, &box).center();
}

TEST(CheckBox, ClicksToggleOnlyBetweenUncheckedAndChecked) {
    CheckBox box(QStringLiteral("box"));
    box.resize(120, 20);
    box.show();
    QSignalSpy changes(&box, &QCheckBox::stateChanged);
    EXPECT_EQ(box.state(), CheckState::Unchecked);
    QTest::mouseClick(&box, Qt::LeftButton, {}, IndicatorCentre(box));
    EXPECT_EQ(box.state(), CheckState::Checked);
    QTest::mouseClick(&box, Qt::LeftButton, {}, IndicatorCentre(box));
    EXPECT_EQ(box.state(), CheckState::Unchecked);
    // Grayed is reached from code here. A plain tristate QCheckBox would also cycle through the
    // partial state on clicks, which this class must not do.
    box.setState(CheckState::Grayed);
    EXPECT_EQ(box.checkState(), Qt::PartiallyChecked);
    QTest::mouseClick(&box, Qt::LeftButton, {}, IndicatorCentre(box));
    EXPECT_EQ(box.state(),
              CheckState::Unchecked);  // a click never leads to grayed, and leaves it for 0
    QTest::mouseClick(&box, Qt::LeftButton, {}, IndicatorCentre(box));
    QTest::keyClick(&box, Qt::Key_Space);
    EXPECT_EQ(box.state(), CheckState::Unchecked);
    // One signal for each change: checked, unchecked, grayed from code, unchecked, checked, then
    // unchecked by the space key.
    EXPECT_EQ(changes.count(), 6);
}

TEST(CheckBox, StateFromCodeSignalsOnlyOnChange) {
    CheckBox box(QStringLiteral("box"));
    QSignalSpy changes(&box, &QCheckBox::stateChanged);
    const struct {
        std::optional<CheckState> set;  // nothing: a stored text that is no state
        CheckState expectedState;
        // A running total since the spy was made, not a count for the step. Setting Checked twice
        // therefore gives 1 and 1, and the empty value after Grayed leaves both the state and the
        // total of 2 as they were.
        int expectedSignals;
    } steps[] = {{CheckState::Unchecked, CheckState::Unchecked, 0},
                 {CheckState::Checked, CheckState::Checked, 1},
                 {CheckState::Checked, CheckState::Checked, 1},
                 {CheckState::Grayed, CheckState::Grayed, 2},
                 {CheckState::Grayed, CheckState::Grayed, 2},
                 {std::nullopt, CheckState::Grayed, 2},
                 {CheckState::Unchecked, CheckState::Unchecked, 3}};
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        const auto& step = steps[i];
        SCOPED_TRACE(i);
        box.setState(step.set);
        EXPECT_EQ(box.state(), step.expectedState);
        EXPECT_EQ(changes.count(), step.expectedSignals);
    }
}

TEST(ShowPage, ShowsAndRaisesOnePanelAtTheDisplayPositionAndHidesTheOthers) {
    QWidget window;
    window.resize(400, 300);
    std::array<QWidget*, 5> panels{};
    for (std::size_t i = 0; i < panels.size(); ++i) {
        panels[i] = new QWidget(&window);
        // The panels start at x 500 to 540, outside the 400 pixel wide window, so a panel found at
        // the display position must have been moved there by ShowPage.
        panels[i]->setGeometry(500 + static_cast<int>(i) * 10, 10, 100, 100);
    }
    // isVisible is false for children of a hidden window, so the window has to be shown before the
    // checks below mean anything.
    window.show();
    const QPoint display(16, 24);
    // Pages count from 1, so page 3 is panels[2]. The sequence repeats page 2 to cover selecting
    // the shown page again, and ends on page 1, which the checks after the loop rely on.
    for (int page : {3, 2, 2, 5, 1}) {
        SCOPED_TRACE(page);
        ShowPage(panels, page, display);
        QWidget* shown = panels[static_cast<std::size_t>(page - 1)];
        EXPECT_EQ(shown->pos(), display);
        // Qt keeps children in stacking order and raise() moves a widget to the end of the list,
        // so the last child is the one in front.
        EXPECT_EQ(window.children().last(), shown);  // in front of its siblings
        for (QWidget* panel : panels) {
            EXPECT_EQ(panel->isVisible(), panel == shown);
        }
    }
    // Not a page: nothing changes.
    ShowPage(panels, 0, QPoint(0, 0));
    // 0 and 6 are the nearest values outside 1 to 5. The different position would give away a
    // panel that was moved anyway.
    ShowPage(panels, 6, QPoint(0, 0));
    EXPECT_TRUE(panels[0]->isVisible());
    EXPECT_EQ(panels[0]->pos(), display);
}

// Each kind of line break has to become exactly one CR LF: a bare LF, an existing CR LF that must
// not turn into two breaks, and U+2029, which Qt uses between paragraphs in its text documents.
TEST(TextConversion, MultiLineTextsUseCrLfInTheCore) {
    const struct {
        QString widget;
        std::string core;
    } cases[] = {
        {QStringLiteral("一行目\n二行目"), "一行目\r\n二行目"},
        {QStringLiteral("a\r\nb"), "a\r\nb"},
        {QStringLiteral("a") + QChar(0x2029) + QStringLiteral("b"), "a\r\nb"},
        {QStringLiteral("\n\nend\n"), "\r\n\r\nend\r\n"},
        {QString(), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.core);
        EXPECT_EQ(MultiLineFromQt(c.widget), c.core);
    }
    // The way back accepts both CR LF and a bare LF and gives the widget plain LF.
    EXPECT_EQ(MultiLineToQt("x\r\ny\nz"), QStringLiteral("x\ny\nz"));
    // Half-width katakana, a full-width blank, a backslash and full-width parentheses must survive
    // the round trip without being normalised.
    EXPECT_EQ(FromQt(ToQt("ﾗﾝﾀｲﾑ　\\（）")), "ﾗﾝﾀｲﾑ　\\（）");
}

// Runs check on the modal dialog of type T once it is open; check closes it.
template <typename T>
void WhenModalOpens(std::function<void(T*)> check) {
    // Call this before the blocking call that opens the dialog: the timer then fires inside the
    // dialog's own event loop. It lives on the heap because this function returns long before
    // that.
    auto* poll = new QTimer;
    poll->setInterval(10);
    // Both captures are copies, since the parameters are gone when the timer fires. What check
    // itself captures by reference must live until the dialog has closed.
    QObject::connect(poll, &QTimer::timeout, [poll, check] {
        // The cast gives null while no modal widget is open or when it is of another type, and
        // polling simply goes on.
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            // Stopped before check runs, so events handled inside check cannot start it a second
            // time on the same dialog. Deletion is deferred because the timer is still emitting
            // its signal.
            poll->stop();
            poll->deleteLater();
            check(dialog);
        }
    });
    poll->start();
}

TEST(QtUserPrompts, AskShowsAYesNoQuestionWithTheChosenDefault) {
    QtUserPrompts prompts;
    for (Answer chosenDefault : {Answer::Yes, Answer::No}) {
        bool seen = false;
        WhenModalOpens<QMessageBox>([&](QMessageBox* box) {
            seen = true;
            EXPECT_EQ(box->windowTitle(), QStringLiteral("新規作成"));
            // The request carries CR LF, as core texts do, while the box must show plain LF.
            EXPECT_EQ(box->text(), QStringLiteral("一行目\n二行目"));
            EXPECT_EQ(box->icon(), QMessageBox::Question);
            EXPECT_EQ(box->standardButtons(), QMessageBox::Yes | QMessageBox::No);
            EXPECT_EQ(
                box->defaultButton(),
                box->button(chosenDefault == Answer::Yes ? QMessageBox::Yes : QMessageBox::No));
            QTest::keyClick(box, Qt::Key_Return);  // presses the default button
        });
        const Answer answer = prompts.Ask({"新規作成", "一行目\r\n二行目", chosenDefault});
        // Guards against a pass without a box: the answer alone could match the default even if no
        // question was ever shown.
        EXPECT_TRUE(seen);
        EXPECT_EQ(answer, chosenDefault);
    }
}

TEST(QtUserPrompts, SaveDialogOffersThePathWithTheTextFilterAndNoOverwriteQuestion) {
    QtUserPrompts prompts;
    // A path of this system's own form (a drive letter on Windows).
    const QString path = QDir::tempPath() + QStringLiteral("/ReadMe.txt");
    bool seen = false;
    WhenModalOpens<QFileDialog>([&](QFileDialog* dialog) {
        seen = true;
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        // The request has the form "description|pattern", and the part before the bar becomes the
        // dialog's name filter.
        EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("テキストファイル(*.txt)")});
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
        // With no default suffix Qt adds no extension to a name typed without one.
        EXPECT_TRUE(dialog->defaultSuffix().isEmpty());
        EXPECT_EQ(dialog->selectedFiles().value(0), path);
        // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the
        // file dialog's own version still runs.
        static_cast<QDialog*>(dialog)->accept();  // the Save button of the dialog
    });
    const auto chosen =
        prompts.ChooseSaveFile({"テキストファイル(*.txt)|*.txt", path.toStdString()});
    EXPECT_TRUE(seen);
    // The path comes back as the system writes it ("\\" between folders on Windows), as
    // messages then show it.
    EXPECT_EQ(chosen, std::optional<std::string>(QDir::toNativeSeparators(path).toStdString()));

    WhenModalOpens<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
    // A cancelled dialog gives no value, which callers can tell apart from a path. The empty
    // starting path is covered as well.
    EXPECT_EQ(prompts.ChooseSaveFile({"テキストファイル(*.txt)|*.txt", ""}), std::nullopt);
}

// The three kinds must map to three different icons. Tell blocks until the box is accepted, so
// seen is settled when it returns.
TEST(QtUserPrompts, TellShowsTheIconOfItsKind) {
    QtUserPrompts prompts;
    const struct {
        Notice::Kind kind;
        QMessageBox::Icon icon;
    } cases[] = {{Notice::Kind::Error, QMessageBox::Critical},
                 {Notice::Kind::Warning, QMessageBox::Warning},
                 {Notice::Kind::Information, QMessageBox::Information}};
    for (const auto& c : cases) {
        bool seen = false;
        WhenModalOpens<QMessageBox>([&](QMessageBox* box) {
            seen = true;
            EXPECT_EQ(box->icon(), c.icon);
            EXPECT_EQ(box->windowTitle(), QStringLiteral("保存"));
            box->accept();
        });
        prompts.Tell({c.kind, "保存", "書けません"});
        EXPECT_TRUE(seen);
    }
}

}  // namespace
}  // namespace brevalo::ui
