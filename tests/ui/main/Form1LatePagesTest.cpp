// Pages 2 to 5 are built after the first frame: until then the window holds page 1 alone, and
// whatever route builds them (the idle moment, a key, a command) leaves the window exactly as
// a window built whole before its start-up would be.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include "Form1Fixture.h"
#include "readme/SheetFields.h"
#include "support/SavedReadMe.h"
#include "ui/common/TextArea.h"
#include "ui/main/DraftKeeper.h"

namespace brevalo::test {
namespace {

using ui::Form1;

// What a user can see and reach of the window, and what Save would take.
struct Look {
    ReadMeSheet forSave;
    std::vector<bool> waiting;          // by kSheetFields' templates: the area hands over its file
    ReadMeSheet shown;                  // with each waiting template read
    std::vector<std::string> controls;  // each field's name, enabled state and colours
    std::vector<std::string> focusChain;
    int tab = -1;
};

std::string Colour(const QWidget* widget, QPalette::ColorRole role) {
    return widget->palette().color(role).name().toStdString();
}

Look LookOf(Form1& window) {
    Look look;
    look.forSave = window.TakeSheetForSave();
    for (const SheetField& field : kSheetFields) {
        if (field.waiting != nullptr) {
            look.waiting.push_back(static_cast<bool>(look.forSave.waiting.*field.waiting));
        }
    }
    look.shown = SheetOfWindow(window);
    std::vector<std::string> names;
    for (const SheetField& field : kSheetFields) {
        names.emplace_back(field.name);
    }
    names.emplace_back("lblMoney");
    for (const std::string& name : names) {
        const auto* control = window.findChild<QWidget*>(QString::fromStdString(name));
        look.controls.push_back(control == nullptr
                                    ? name + " missing"
                                    : name + (control->isEnabled() ? " enabled " : " disabled ") +
                                          Colour(control, QPalette::Base) + " " +
                                          Colour(control, QPalette::Window));
    }
    auto* first = window.findChild<QWidget*>(QStringLiteral("txtSoftName"));
    QWidget* at = first;
    do {
        if (at->window() == &window && (at->focusPolicy() & Qt::TabFocus) != 0 &&
            !at->objectName().isEmpty()) {
            look.focusChain.push_back(at->objectName().toStdString());
        }
        at = at->nextInFocusChain();
    } while (at != first && at != nullptr);
    look.tab = window.findChild<QTabBar*>(QStringLiteral("TabStrip1"))->currentIndex();
    return look;
}

void ExpectSameLook(const Look& got, const Look& want) {
    {
        SCOPED_TRACE("TakeSheetForSave");
        ExpectSheet(got.forSave, want.forSave);
    }
    EXPECT_EQ(got.waiting, want.waiting);
    {
        SCOPED_TRACE("the sheet shown");
        ExpectSheet(got.shown, want.shown);
    }
    EXPECT_EQ(got.controls, want.controls);
    EXPECT_EQ(got.focusChain, want.focusChain);
    EXPECT_EQ(got.tab, want.tab);
}

class LatePagesTest : public Form1Test {
protected:
    void SetUp() override {
        Form1Test::SetUp();
        // Defaults for page 1 and page 5's box; templates for pages 3, 4 and 5.
        WriteIniLines({"MAKER=作者", "DEVE=Windows XP", "chkWWW=1", "WWW=http://example.jp/",
                       "chkRESPONS=0", "CUTLINE1=40", "CUTLINE2=80"});
        WriteTemplateText(TemplateFile::Install, "解凍します。\r\n");
        WriteTemplateText(TemplateFile::Remit, "○○銀行");
        WriteTemplateText(TemplateFile::Responsibility, "無保証です。");
    }

    // The start-up as main makes it, with nothing processed after it.
    void Start(bool builtFirst) {
        window = std::make_unique<Form1>(folder, prompts, [] { return kToday; });
        if (builtFirst) {
            window->EnsurePagesBuilt();  // as the window was built before it was lazy
        }
        window->Startup();
    }

    // Runs route on a window started lazily and on one built whole first; both end the
    // same. The lazy one is not built before the route begins, unless its start-up had to.
    void ExpectRouteAsBuiltWhole(const std::function<void()>& route, bool builtByStartup = false) {
        Start(false);
        ASSERT_EQ(window->pagesBuilt(), builtByStartup);
        route();
        WaitForPages();
        const Look lazy = LookOf(*window);
        window.reset();

        Start(true);
        route();
        const Look whole = LookOf(*window);
        ExpectSameLook(lazy, whole);
    }

    // Opens a ReadMe without a question: the sheet is the one last kept.
    void ExpectOpensWithoutAsking() {
        const std::string path = PathInFolder("other.txt");
        ReadMeSheet sheet = BlankSheet(kToday);
        sheet.txtSoftName = "別のソフト";
        ASSERT_FALSE(SaveReadMeAt(path, sheet, "40", "80").failed());
        const std::size_t asked = prompts.questions.size();
        window->OpenReadMe(path);
        EXPECT_EQ(prompts.questions.size(), asked);
        EXPECT_EQ(Find<QLineEdit>("txtSoftName")->text(), QStringLiteral("別のソフト"));
    }

    std::string SavedReadMe() {
        const std::string path = PathInFolder("ReadMe.txt");
        ReadMeSheet sheet = BlankSheet(kToday);
        sheet.txtSoftName = "開いたソフト";
        sheet.cmbSoftType = {2, std::string(kSoftTypeItems[2])};  // donationware
        sheet.txtMoney = "任意";
        sheet.chkRemit = CheckState::Checked;
        sheet.txtIntro = "紹介\r\n二行目";
        sheet.chkIntro = CheckState::Checked;
        EXPECT_FALSE(SaveReadMeAt(path, sheet, "40", "80").failed());
        return path;
    }
};

TEST_F(LatePagesTest, BeforeTheFirstFrameOnlyPageOneIsBuiltWithTheStoredDefaults) {
    Start(false);
    EXPECT_FALSE(window->pagesBuilt());
    EXPECT_EQ(Find<QLineEdit>("txtMaker")->text(), QStringLiteral("作者"));
    EXPECT_EQ(Find<QLineEdit>("txtDeve")->text(), QStringLiteral("Windows XP"));
    EXPECT_EQ(Find<QLineEdit>("txtWWW")->text(), QStringLiteral("http://example.jp/"));
    EXPECT_EQ(Find<QLineEdit>("txtLastUpdate")->text(), QStringLiteral("2004/11/30"));
    for (int page = 1; page < 5; ++page) {
        const auto* frame = Find(QStringLiteral("frame%1").arg(page).toLatin1().constData());
        EXPECT_TRUE(frame->findChildren<QWidget*>().isEmpty()) << "frame" << page;
    }
    for (const SheetField& field : kSheetFields) {
        const auto* control = window->findChild<QWidget*>(
            QString::fromLatin1(field.name.data(), static_cast<qsizetype>(field.name.size())));
        EXPECT_EQ(control != nullptr, field.page == 1) << field.name;
    }
    // The first frame, then the idle moment after it.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    WaitForPages();
    EXPECT_NE(window->findChild<QWidget*>(QStringLiteral("txtResponsibility")), nullptr);
    ExpectOpensWithoutAsking();
}

TEST_F(LatePagesTest, BuiltInTheIdleMomentTheWindowIsAsBuiltWhole) {
    ExpectRouteAsBuiltWhole([this] { EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get())); });
    // The reset's own baseline holds for the pages built late: nothing to ask before 開く.
    window.reset();
    Start(false);
    WaitForPages();
    ExpectOpensWithoutAsking();
}

TEST_F(LatePagesTest, CtrlTabStraightAfterTheStartupFindsThePagesBuilt) {
    ExpectRouteAsBuiltWhole([this] {
        // Active at once, with no event processed: no first frame, no idle moment.
        QApplication::setActiveWindow(window.get());
        ASSERT_EQ(FocusName(), "txtSoftName");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    });
    EXPECT_EQ(FocusName(), "TabStrip1");
    EXPECT_EQ(window->findChild<QTabBar*>(QStringLiteral("TabStrip1"))->currentIndex(), 2);
    EXPECT_TRUE(Find("txtInstall")->isVisible());
}

TEST_F(LatePagesTest, TypingStraightAfterTheStartupIsTypedWorkOnceThePagesAreBuilt) {
    Start(false);
    QApplication::setActiveWindow(window.get());
    ASSERT_FALSE(window->pagesBuilt());
    Type(Find("txtSoftName"), QStringLiteral("ab"));
    EXPECT_TRUE(window->pagesBuilt());
    EXPECT_EQ(Find<QLineEdit>("txtSoftName")->text(), QStringLiteral("ab"));
    // The build before the first key kept the sheet; the key after it is the user's.
    prompts.AnswerNext(Answer::No);
    window->OpenReadMe(SavedReadMe());
    EXPECT_EQ(prompts.questions.size(), 1u);
    EXPECT_EQ(Find<QLineEdit>("txtSoftName")->text(), QStringLiteral("ab"));
}

TEST_F(LatePagesTest, OpeningBeforeTheIdleMomentIsAsBuiltWhole) {
    const std::string path = SavedReadMe();
    ExpectRouteAsBuiltWhole([this, &path] { window->OpenReadMe(path); });
    EXPECT_EQ(Find<QLineEdit>("txtMoney")->text(), QStringLiteral("任意"));
    EXPECT_TRUE(Find("txtRemit")->isEnabled());
}

TEST_F(LatePagesTest, TheDefaultsDialogBeforeTheIdleMomentIsAsBuiltWhole) {
    ExpectRouteAsBuiltWhole([this] {
        QTimer::singleShot(0, [] {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                QTest::mouseClick(dialog->findChild<QWidget*>(QStringLiteral("cmdOK")),
                                  Qt::LeftButton);
            }
        });
        window->OpenDefaults();
    });
    EXPECT_EQ(Find<QLineEdit>("txtMaker")->text(), QStringLiteral("作者"));
}

TEST_F(LatePagesTest, ARestoredDraftIsAsBuiltWhole) {
    // A copy that ended with shareware and a price typed, without Save.
    {
        Start(false);
        WaitForPages();
        auto* type = Find<QComboBox>("cmbSoftType");
        type->setFocus();
        QTest::keyClick(type, Qt::Key_Down);
        Find<QLineEdit>("txtMoney")->setText(QStringLiteral("\\500"));
        Type(Find("txtSoftName"), QStringLiteral("x"));
        window->drafts()->Flush(true);
        window.reset();
    }
    // Each start restores the newest draft: the lazy one's own becomes the whole one's.
    prompts.AnswerNext(Answer::Yes).AnswerNext(Answer::Yes);
    // Restoring builds the pages first, inside the start-up.
    ExpectRouteAsBuiltWhole([] {}, true);
    EXPECT_EQ(SheetOfWindow(*window).txtMoney, "\\500");
    EXPECT_TRUE(Find("chkRemit")->isEnabled());  // the payment rule ran for shareware
}

}  // namespace
}  // namespace brevalo::test
