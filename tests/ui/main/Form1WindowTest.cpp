// The main window as it is built: captions, places, kinds and names.
#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>

#include <QImage>

#include <string>

#include "Form1Fixture.h"
#include "readme/SheetFields.h"
#include "ui/common/CheckBox.h"
#include "ui/common/TextArea.h"
#include "ui/common/Twips.h"

namespace brevalo::ui {

using namespace brevalo::test;

namespace {

using WindowTest = Form1Test;

// Captions are compared character for character, so half-width katakana (ﾗﾝﾀｲﾑ), full-width
// brackets and the full-width space in these tables must stay exactly as typed. Normalising them
// in an editor would make the test fail or expect a different caption.
TEST_F(WindowTest, CaptionsHoldTheirEasilyMissedCharacters) {
    Open();
    const struct {
        const char* name;
        const char* caption;
    } cases[] = {
        {"chkIntro", "紹介文を入れる　（ソフトの特徴など）"},
        {"chkRuntime", "必要なﾗﾝﾀｲﾑ"},
        {"chkVector", "Vectorシェアレジ"},
        {"chkResponsibility", "著作権・免責を自動入力する"},
        {"lblDeve", "開発OS"},
        {"lblConfirm", "動作確認OS"},
        {"lblMoney", "代金"},
        {"cmdPNew", "新規作成"},
        {"cmdSave", "保存"},
        {"cmdQuit", "閉じる"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* control = Find(c.name);
        ASSERT_NE(control, nullptr);
        // QLabel and QAbstractButton have no common base that offers text(), so the cast picks
        // which one to ask. A control that is not a label is taken to be a button, so each row of
        // the table must name one or the other.
        const QString text = qobject_cast<QLabel*>(control) != nullptr
                                 ? qobject_cast<QLabel*>(control)->text()
                                 : qobject_cast<QAbstractButton*>(control)->text();
        EXPECT_EQ(text, QString::fromUtf8(c.caption));
    }
    auto* strip = Find<QTabBar>("TabStrip1");
    const QStringList tabs = {"必須項目", "紹介・特徴", "ｲﾝｽﾄｰﾙ・ｱﾝｲﾝｽﾄｰﾙ", "シェア・カンパ",
                              "著作権・免責"};
    // The exact count stops the test first: the loop compares only positions 0 to 4, so a sixth
    // tab would otherwise pass unnoticed, and a missing one would be reported as a wrong caption.
    ASSERT_EQ(strip->count(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(strip->tabText(i), tabs[i]);
    }
    EXPECT_EQ(window->windowTitle(), MainCaption());
}

// The tables hold twips, 1440 to the inch, and the widgets hold pixels. At 15 twips to the pixel,
// for example, a button of 1455 by 375 twips is 97 by 25 pixels. The expected values go through
// the shared conversion helpers rather than being written as pixels.
TEST_F(WindowTest, ControlsSitAtTheirDesignPlaces) {
    Open();
    const struct {
        const char* name;
        int left, top, width, height;
    } cases[] = {
        {"txtSoftName", 1560, 120, 5895, 270},    {"txtPublication", 5280, 480, 2175, 270},
        {"cmbDistribute", 4800, 3000, 2655, 300}, {"txtIntro", 120, 720, 7335, 3615},
        {"txtUnInstall", 120, 2640, 7335, 1815},  {"txtLetter", 1800, 2760, 5655, 1695},
        {"cmdPNew", 960, 5160, 1455, 375},        {"cmdQuit", 5880, 5160, 1455, 375},
        {"frame0", 240, 360, 7575, 4575},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // geometry() is relative to the parent widget, so a row's left and top count from whatever
        // holds the control, not from the window's corner. Moving a control to another parent
        // changes what its row means.
        EXPECT_EQ(Find(c.name)->geometry(), TwipsRect(c.left, c.top, c.width, c.height));
    }
    // Captions keep their left edge and may grow to the desktop font, never into their field.
    const struct {
        const char* caption;
        const char* field;
        int left;
    } captioned[] = {{"chkRuntime", "txtRuntime", 50},
                     {"chkMail", "txtMail", 50},
                     {"chkVector", "txtVector", 120},
                     {"lblMoney", "txtMoney", 480},
                     {"lblDistribute", "cmbDistribute", 4200}};
    for (const auto& c : captioned) {
        SCOPED_TRACE(c.caption);
        const QRect place = Find(c.caption)->geometry();
        EXPECT_EQ(place.left(), TwipsToPixels(c.left));
        // QRect::right() is the last column inside the rectangle, left + width - 1. A caption at 3
        // that is 60 wide has right() 62, so a field starting at 62 still passes with one shared
        // column, while one starting at 61 fails.
        EXPECT_LE(place.right(), Find(c.field)->geometry().left());  // chkVector: 1 px by design
    }
    // The strip starts at 120, 0 and spans 7815 twips; its pane reaches down to 5055.
    const QRect strip = Find("TabStrip1")->geometry();
    EXPECT_EQ(strip.topLeft(), TwipsPoint(120, 0));
    EXPECT_EQ(strip.width(), TwipsToPixels(7815));
    // bottom() is the last row inside the pane, top + height - 1; adding 1 gives the edge just
    // below it, which is what the twips value measures.
    EXPECT_EQ(Find("TabStrip1Pane")->geometry().bottom() + 1, TwipsToPixels(5055));
}

TEST_F(WindowTest, KindsAndListsAreAsDesigned) {
    Open();
    auto* intro = Find<QPlainTextEdit>("txtIntro");
    EXPECT_EQ(intro->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(intro->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(intro->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    for (const char* area :
         {"txtInstall", "txtUnInstall", "txtRemit", "txtLetter", "txtResponsibility"}) {
        EXPECT_NE(Find<QPlainTextEdit>(area), nullptr) << area;
    }
    const struct {
        const char* name;
        QStringList items;
    } lists[] = {
        {"cmbSoftType", {"フリーウェア", "シェアウェア", "カンパウェア"}},
        {"cmbReprinting",
         {"OKです", "ダメです", "事前に連絡ください", "後日でもいいので連絡ください"}},
        {"cmbDistribute",
         {"OKです", "ダメです", "事前に連絡ください", "後日でもいいので連絡ください"}},
    };
    // Whole lists are compared, so the order of the items counts as well as their words. Code that
    // selects by index depends on it: index 1 of cmbSoftType is シェアウェア.
    for (const auto& list : lists) {
        SCOPED_TRACE(list.name);
        auto* combo = Find<QComboBox>(list.name);
        EXPECT_FALSE(combo->isEditable());
        QStringList items;
        for (int i = 0; i < combo->count(); ++i) {
            items << combo->itemText(i);
        }
        EXPECT_EQ(items, list.items);
    }
}

// The table of sheet fields finds each control by its name: every entry names one control
// of its kind, on its page, and no two entries name the same.
TEST_F(WindowTest, EveryFieldOfTheSheetNamesOneControlOfItsKindOnItsPage) {
    Open();
    for (const SheetField& field : kSheetFields) {
        const std::string name(field.name);
        SCOPED_TRACE(name);
        // findChildren searches the whole tree below the window, so a second control of the same
        // name on another page is found too. The size check must come before front(), which needs
        // a list that is not empty.
        const QList<QWidget*> named = window->findChildren<QWidget*>(QString::fromStdString(name));
        ASSERT_EQ(named.size(), 1);
        QWidget* control = named.front();
        // Line and Amount are both plain QLineEdit controls, so this check cannot tell them apart.
        // There is no default branch: a new FieldKind needs a case of its own here, or its
        // controls are only checked for name and page.
        switch (field.kind) {
            case FieldKind::Line:
            case FieldKind::Amount:
                EXPECT_NE(qobject_cast<QLineEdit*>(control), nullptr);
                break;
            case FieldKind::Lines:
                EXPECT_NE(qobject_cast<QPlainTextEdit*>(control), nullptr);
                break;
            case FieldKind::Template:
                EXPECT_NE(qobject_cast<TextArea*>(control), nullptr);
                break;
            case FieldKind::Choice:
                EXPECT_NE(qobject_cast<QComboBox*>(control), nullptr);
                break;
            case FieldKind::Check:
                EXPECT_NE(qobject_cast<CheckBox*>(control), nullptr);
                break;
        }
        // Pages count from 1 in the table and frames from 0 in the window, so a field on page 3
        // must lie in frame2. isAncestorOf accepts any depth of nesting, so a control may sit in a
        // group inside its page.
        const auto* page = Find(("frame" + std::to_string(field.page - 1)).c_str());
        EXPECT_TRUE(page != nullptr && page->isAncestorOf(control)) << "page " << field.page;
    }
}

TEST_F(WindowTest, FixedSizeWithoutMaximiseAndAMenuEntryWithoutSubmenu) {
    Open();
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    // frameGeometry() includes the title bar and borders, so the design size is that of the whole
    // window, not of its client area. The next check pins the figure itself, so that window and
    // function cannot change together unnoticed.
    EXPECT_EQ(window->frameGeometry().size(), Form1::DesignOuterSize());
    EXPECT_EQ(Form1::DesignOuterSize(), QSize(543, 427));

    // Every entry runs its command at a click; none opens a submenu.
    QList<QAction*> entries;
    for (const auto& [name, caption] :
         {std::pair{"MnSetting", "標準設定"}, std::pair{"MnOpen", "開く"},
          std::pair{"MnUndo", "元に戻す"}, std::pair{"MnRedo", "やり直し"},
          std::pair{"MnPreview", "プレビュー"}}) {
        auto* entry = window->findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_EQ(entry->text(), QString::fromUtf8(caption));
        EXPECT_EQ(entry->menu(), nullptr) << name;
        entries << entry;
    }
    // The entries were collected in table order, so this one comparison catches a changed order,
    // an additional entry and a separator alike.
    EXPECT_EQ(window->menuBar()->actions(), entries);

    // Pages 2 to 5 are out of view until their tab is selected.
    EXPECT_TRUE(Find("frame0")->isVisible());
    for (const char* frame : {"frame1", "frame2", "frame3", "frame4"}) {
        EXPECT_FALSE(Find(frame)->isVisible()) << frame;
    }
}

// A text field has no caption of its own, so it is named after the label or check box beside it:
// txtMoney repeats lblMoney, and txtRuntime shares its name with chkRuntime. A caption changed on
// the form has to be changed here and in the caption test.
TEST_F(WindowTest, EveryFieldCarriesTheNameOfItsCaption) {
    Open();
    const struct {
        const char* field;
        const char* name;
    } cases[] = {
        {"txtSoftName", "ソフト名"},
        {"txtVersion", "バージョン"},
        {"txtArcName", "アーカイブ名"},
        {"txtPublication", "発表日"},
        {"txtLastUpdate", "更新日"},
        {"txtMaker", "作者"},
        {"txtDeve", "開発OS"},
        {"txtConfirm", "動作確認OS"},
        {"chkRuntime", "必要なﾗﾝﾀｲﾑ"},
        {"txtRuntime", "必要なﾗﾝﾀｲﾑ"},
        {"cmbSoftType", "ソフト種別"},
        {"cmbReprinting", "転載"},
        {"cmbDistribute", "再配布"},
        {"chkWWW", "ホームページ"},
        {"txtWWW", "ホームページ"},
        {"txtSupport", "サポートページ"},
        {"txtMail", "メールアドレス"},
        {"txtIntro", "紹介文を入れる　（ソフトの特徴など）"},
        {"txtInstall", "インストール方法"},
        {"txtUnInstall", "アンインストール方法"},
        {"txtMoney", "代金"},
        {"txtVector", "Vectorシェアレジ"},
        {"txtRemit", "振込み"},
        {"txtLetter", "現金書留"},
        {"txtResponsibility", "著作権・免責を自動入力する"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(Find(c.field)->accessibleName(), QString::fromUtf8(c.name));
    }
    // Labels lead the keyboard to their field.
    EXPECT_EQ(Find<QLabel>("lblSoftType")->buddy(), Find("cmbSoftType"));
    EXPECT_EQ(Find<QLabel>("lblMoney")->buddy(), Find("txtMoney"));
}

// The page lies on the tab strip's pane as one pane: its free inside has the pane's colour
// where the pane shows around it, and it draws no frame of its own.
TEST_F(WindowTest, EachPageShowsThePanesOwnColour) {
    Open();
    // Tab indexes and frame numbers both count from 0, so index 3 shows frame3; only the trace
    // message counts from 1.
    for (int tab : {0, 3}) {
        SCOPED_TRACE(tab + 1);
        ClickTab(tab);
        QWidget* page = Find(("frame" + std::to_string(tab)).c_str());
        const QImage shot = window->grab().toImage();
        // The screenshot is in window coordinates while the page knows only its place in its
        // parent, so its corner is mapped to the window before pixels are read.
        const QPoint origin = page->mapTo(window.get(), QPoint(0, 0));
        // For a page of 100 by 80 at (10, 20), this rectangle ends at (109, 99). The pane is then
        // sampled at (59, 103), and the page at (107, 97), (11, 98) and (108, 98). A control
        // placed over one of these points would break the comparison.
        const QRect inside(origin, page->size());
        // Below the page, inside the pane: the pane's own colour.
        const QColor pane = shot.pixelColor(inside.center().x(), inside.bottom() + 4);
        // The page's bottom-right corner and a point just inside its edges hold no control.
        for (const QPoint at :
             {inside.bottomRight() - QPoint(2, 2), inside.bottomLeft() + QPoint(1, -1),
              inside.bottomRight() - QPoint(1, 1)}) {
            EXPECT_EQ(shot.pixelColor(at), pane) << at.x() << "," << at.y();
        }
    }
}

}  // namespace
}  // namespace brevalo::ui
