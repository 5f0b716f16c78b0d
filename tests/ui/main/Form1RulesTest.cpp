// The enabling rules, driven by clicks and picks on the window.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyleOptionButton>

#include <vector>

#include "Form1Fixture.h"
#include "readme/SheetFields.h"
#include "ui/common/CheckBox.h"

namespace brevalo::ui {

using namespace brevalo::test;

namespace {

using R = ColourRole;

// Has the same name as the struct in Form1ResetTest.cpp. Both sit in unnamed namespaces, which
// keeps the two types apart when the tests are linked together.
struct Expect {
    const char* name;
    bool enabled;
    ColourRole role;
};

// Drives the window with mouse clicks and key presses instead of setters, so the rules run by the
// same path as for a user.
class RulesTest : public Form1Test {
protected:
    // Clicks the middle of the little square and not of the widget. A check box reacts on its
    // square and label, and the centre of a wide box with a short label can lie outside both,
    // where a click changes nothing.
    void ClickBox(const char* name) {
        auto* box = Find<QCheckBox>(name);
        QStyleOptionButton option;
        // The style works out the square from this option, so it needs the size and state of the
        // box first.
        option.initFrom(box);
        const QPoint indicator =
            box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).center();
        QTest::mouseClick(box, Qt::LeftButton, {}, indicator);
    }

    // Steps one entry at a time, so the rule of each type on the way runs too: from 2 to 0 the
    // window passes through shareware. The index must be that of an existing entry, because the
    // loops end only when it is reached.
    void PickSoftType(int index) {
        auto* type = Find<QComboBox>("cmbSoftType");
        type->setFocus();
        while (type->currentIndex() < index) {
            QTest::keyClick(type, Qt::Key_Down);
        }
        while (type->currentIndex() > index) {
            QTest::keyClick(type, Qt::Key_Up);
        }
        // A failed ASSERT leaves this helper, not the test that called it.
        ASSERT_EQ(type->currentIndex(), index);
    }

    void ExpectFields(const std::vector<Expect>& expected) {
        // EXPECT is used inside the loop, so one wrong control does not hide the state of those
        // after it.
        for (const Expect& e : expected) {
            SCOPED_TRACE(e.name);
            QWidget* control = Find(e.name);
            EXPECT_EQ(control->isEnabled(), e.enabled);
            EXPECT_EQ(BackColourRole(control), e.role);
        }
    }

    // The tests count on 0 for unchecked and 1 for checked.
    int State(const char* name) { return CheckStateNumber(Find<CheckBox>(name)->state()); }
    // Gives the text as the window shows it, with the yen sign. SheetOfWindow gives the same
    // amount with a backslash.
    QString Money() { return Find<QLineEdit>("txtMoney")->text(); }
};

TEST_F(RulesTest, FirstResetBringsEveryFieldInLine) {
    Open();
    ExpectFields({
        {"txtRuntime", true, R::WindowBackground},
        {"txtWWW", true, R::WindowBackground},
        {"txtSupport", true, R::WindowBackground},
        {"txtMail", true, R::WindowBackground},
        // Their boxes did not change, so they keep the colour of the design.
        {"txtIntro", false, R::Menu},
        {"txtResponsibility", false, R::Menu},
        // Freeware: the software-type rule ran.
        {"txtMoney", false, R::ScrollBar},
        {"txtVector", false, R::ScrollBar},
        {"txtRemit", false, R::ScrollBar},
        {"txtLetter", false, R::ScrollBar},
        {"lblMoney", false, R::WindowBackground},
        {"chkVector", false, R::WindowBackground},
        {"chkRemit", false, R::WindowBackground},
        {"chkLetter", false, R::WindowBackground},
    });
    EXPECT_EQ(Money(), QString());
    EXPECT_TRUE(Find("cmbSoftType")->isEnabled());
}

TEST_F(RulesTest, CheckBoxClicksEnableAndDisableTheirFields) {
    // The four boxes of the first page start checked, so one click disables their fields. The last
    // two enable theirs: chkIntro starts unchecked, and chkResponsibility starts checked but is
    // inverted.
    const struct {
        int tab;
        const char* box;
        const char* field;
        bool enabledAfterOneClick;
    } cases[] = {
        {0, "chkRuntime", "txtRuntime", false}, {0, "chkWWW", "txtWWW", false},
        {0, "chkSupport", "txtSupport", false}, {0, "chkMail", "txtMail", false},
        {1, "chkIntro", "txtIntro", true},      {4, "chkResponsibility", "txtResponsibility", true},
    };
    Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        ClickTab(c.tab);
        QWidget* field = Find(c.field);
        // One-line fields and text areas are different widget classes, so the cast tells which
        // setter applies. Setting text from code also works on a field that is still disabled, as
        // txtIntro is at this point.
        if (auto* line = qobject_cast<QLineEdit*>(field)) {
            line->setText(QStringLiteral("kept"));
        } else {
            qobject_cast<QPlainTextEdit*>(field)->setPlainText(QStringLiteral("kept"));
        }
        const int before = State(c.box);
        ClickBox(c.box);
        // A click swaps 0 and 1, so 1 - before is the other state: 1 - 1 = 0, 1 - 0 = 1. This
        // holds because no box here starts grayed.
        EXPECT_EQ(State(c.box), 1 - before);
        EXPECT_EQ(field->isEnabled(), c.enabledAfterOneClick);
        EXPECT_EQ(BackColourRole(field),
                  c.enabledAfterOneClick ? R::WindowBackground : R::ScrollBar);
        // The second click brings the box back, but not the look of txtIntro and
        // txtResponsibility. They started in the Menu colour, and now that their rule has run they
        // are disabled in the ScrollBar colour.
        ClickBox(c.box);
        EXPECT_EQ(State(c.box), before);
        EXPECT_EQ(field->isEnabled(), !c.enabledAfterOneClick);
        EXPECT_EQ(BackColourRole(field),
                  c.enabledAfterOneClick ? R::ScrollBar : R::WindowBackground);
        // The rules never touch a field's value.
        const QString text = qobject_cast<QLineEdit*>(field) != nullptr
                                 ? qobject_cast<QLineEdit*>(field)->text()
                                 : qobject_cast<QPlainTextEdit*>(field)->toPlainText();
        EXPECT_EQ(text, QStringLiteral("kept"));
    }
}

// Every field of the sheet that a box enables follows its box on the window, the payment
// fields too once the software type asks for money: enabled while the box is checked (while
// it is unchecked for an inverted box).
TEST_F(RulesTest, EveryBoxOfTheSheetEnablesItsField) {
    Open();
    // Under freeware the payment boxes are disabled and would ignore the clicks, so shareware is
    // picked before the loop.
    PickSoftType(1);
    for (const SheetField& field : kSheetFields) {
        // Fields without a box have no rule of this kind to check.
        if (field.box.empty()) {
            continue;
        }
        SCOPED_TRACE(std::string(field.name));
        // The table counts pages from 1, ClickTab counts from 0.
        ClickTab(field.page - 1);
        const std::string box(field.box);
        QWidget* control = Find(std::string(field.name).c_str());
        // Two clicks visit both states whichever one the box starts in, and leave it as it was
        // found.
        for (int click = 0; click < 2; ++click) {
            ClickBox(box.c_str());
            const bool checked = State(box.c_str()) == 1;
            // A plain box that is checked gives true != false, so enabled. An inverted box that is
            // checked gives true != true, so disabled, and unchecked it gives false != true, so
            // enabled again.
            EXPECT_EQ(control->isEnabled(), checked != field.boxInverted);
            EXPECT_EQ(BackColourRole(control),
                      control->isEnabled() ? R::WindowBackground : R::ScrollBar);
        }
    }
}

TEST_F(RulesTest, SharewareEnablesThePaymentsAndEachBoxItsField) {
    Open();
    PickSoftType(1);
    ClickTab(3);
    ClickBox("chkVector");
    // The sheet's backslash shows as the yen sign a Japanese reader expects there.
    EXPECT_EQ(Money(), QString(QChar(0x00A5)));
    // Window and sheet hold different characters for the same sign: U+00A5 on screen, a backslash
    // in the sheet.
    EXPECT_EQ(SheetOfWindow(*window).txtMoney, "\\");
    ExpectFields({
        {"txtMoney", true, R::WindowBackground},
        {"lblMoney", true, R::WindowBackground},
        {"chkVector", true, R::WindowBackground},
        {"chkRemit", true, R::WindowBackground},
        {"chkLetter", true, R::WindowBackground},
        {"txtVector", true, R::WindowBackground},
        {"txtRemit", false, R::ScrollBar},
        {"txtLetter", false, R::ScrollBar},
    });

    // An amount typed after the yen sign is lost when the type changes.
    Type(Find("txtMoney"), QStringLiteral("1,000"));
    // Type adds to what the field holds, so the yen sign written by the shareware rule stays in
    // front.
    EXPECT_EQ(Money(), QChar(0x00A5) + QStringLiteral("1,000"));
    EXPECT_EQ(SheetOfWindow(*window).txtMoney, "\\1,000");
    // Donationware writes its own phrase over the amount, and the field stays open for editing.
    PickSoftType(2);
    EXPECT_EQ(Money(), QStringLiteral("いくらでもいいです"));
    EXPECT_TRUE(Find("txtMoney")->isEnabled());

    // Back to freeware: all eight disabled, the boxes keep their marks.
    ClickBox("chkRemit");
    // Going up from 2 passes shareware first, which writes the yen sign again. The empty text
    // below shows that the freeware rule ran last and cleared it.
    PickSoftType(0);
    EXPECT_EQ(Money(), QString());
    ExpectFields({
        {"txtMoney", false, R::ScrollBar},
        {"lblMoney", false, R::WindowBackground},
        {"chkVector", false, R::WindowBackground},
        {"chkRemit", false, R::WindowBackground},
        {"chkLetter", false, R::WindowBackground},
        {"txtVector", false, R::ScrollBar},
        {"txtRemit", false, R::ScrollBar},
        {"txtLetter", false, R::ScrollBar},
    });
    // The marks have to outlive the disabling, because the next pick of shareware reads them to
    // decide which fields open.
    EXPECT_EQ(State("chkVector"), 1);
    EXPECT_EQ(State("chkRemit"), 1);

    // Shareware again re-applies each box to its field.
    PickSoftType(1);
    ExpectFields({
        {"txtVector", true, R::WindowBackground},
        {"txtRemit", true, R::WindowBackground},
        {"txtLetter", false, R::ScrollBar},
    });
}

// Disabled has two looks: Menu until the rule of the box has run once, ScrollBar from then on.
// Both ends of that change are checked here.
TEST_F(RulesTest, IntroShowsScrollBarColourAfterCheckedAndUncheckedAgain) {
    Open();
    ClickTab(1);
    EXPECT_EQ(BackColourRole(Find("txtIntro")), R::Menu);
    ClickBox("chkIntro");
    ClickBox("chkIntro");
    EXPECT_FALSE(Find("txtIntro")->isEnabled());
    EXPECT_EQ(BackColourRole(Find("txtIntro")), R::ScrollBar);
}

// Tries the grayed state from both sides, first with an enabled field and then with a disabled
// one, so that "as it was" cannot be mistaken for a fixed result.
TEST_F(RulesTest, GrayedFromCodeLeavesTheFieldAsItWas) {
    Open();
    auto* www = Find<CheckBox>("chkWWW");
    www->setState(CheckState::Grayed);
    ExpectFields({{"txtWWW", true, R::WindowBackground}});
    ClickBox("chkWWW");  // a click on a grayed box unchecks it and runs the rule
    EXPECT_EQ(www->state(), CheckState::Unchecked);
    ExpectFields({{"txtWWW", false, R::ScrollBar}});
    www->setState(CheckState::Grayed);
    ExpectFields({{"txtWWW", false, R::ScrollBar}});
}

}  // namespace
}  // namespace brevalo::ui
