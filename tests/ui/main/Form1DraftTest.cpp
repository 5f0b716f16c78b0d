// Typed work is never lost: the draft a later start offers, the undo of a reset, and the
// preview of what Save writes, on the real window.
#include <QAction>
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>

#include <filesystem>

#include "Form1Fixture.h"
#include "fileutil/FileIo.h"
#include "readme/DraftFolder.h"
#include "readme/ReadMeFile.h"
#include "support/SavedReadMe.h"
#include "ui/common/TextConversion.h"
#include "ui/main/DraftKeeper.h"
#include "ui/main/PreviewText.h"
#include "ui/main/PreviewWindow.h"

namespace brevalo::ui {

using namespace brevalo::test;

namespace {

// Every line the preview's view shows as it paints them, joined by "\n".
QString ShownText(const PreviewText& view) {
    QString whole;
    for (int line = 0; line < view.lineCount(); ++line) {
        if (line > 0) {
            whole += u'\n';
        }
        whole += PreviewText::LineOf(view.content(), static_cast<std::size_t>(line)).text;
    }
    return whole;
}

// The characters the view paints marked, over all its lines.
std::size_t ShownMarks(const PreviewText& view) {
    std::size_t marks = 0;
    for (int line = 0; line < view.lineCount(); ++line) {
        marks += PreviewText::LineOf(view.content(), static_cast<std::size_t>(line)).marks.size();
    }
    return marks;
}

// The lines of the hints label under the view; none while it is hidden.
QStringList ShownHints(const PreviewWindow& preview) {
    const auto* label = preview.findChild<QLabel*>(QStringLiteral("lblHints"));
    if (label == nullptr || !label->isVisible()) {
        return {};
    }
    return label->text().split(u'\n', Qt::SkipEmptyParts);
}

class DraftTest : public Form1Test {
protected:
    void SetUp() override {
        Form1Test::SetUp();
        // A settings file, so a start opens no dialog; a template that waits unread.
        WriteIniLines({"MAKER=作者", "chkMAIL=0", "CUTLINE1=40", "CUTLINE2=80"});
        WriteTemplateText(TemplateFile::Install, "標準のインストール\r\n手順");
    }

    // A start of the program as main makes it.
    Form1& Start() {
        window = std::make_unique<Form1>(folder, prompts, [] { return kToday; });
        window->Startup();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        WaitForPages();
        return *window;
    }

    void Click(const char* name) { QTest::mouseClick(Find(name), Qt::LeftButton); }

    void TriggerMenu(const char* name) {
        QMenuBar* bar = window->menuBar();
        auto* entry = window->findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_TRUE(entry->isEnabled()) << name;
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(entry).center());
    }

    bool Enabled(const char* name) const {
        return window->findChild<QAction*>(QString::fromLatin1(name))->isEnabled();
    }

    // Types on every page, picks choices and clicks boxes, as a user fills a sheet.
    void FillEveryPage() {
        Type(Find("txtSoftName"), QStringLiteral("ブレバロ"));
        Type(Find("txtVersion"), QStringLiteral("1.2.1"));
        Type(Find("txtConfirm"), QStringLiteral("Windows 11"));
        Click("chkRuntime");  // off: its text stays, unprinted
        auto* type = Find<QComboBox>("cmbSoftType");
        type->setFocus();
        QTest::keyClick(type, Qt::Key_Down);  // シェアウェア
        auto* reprinting = Find<QComboBox>("cmbReprinting");
        reprinting->setFocus();
        QTest::keyClick(reprinting, Qt::Key_Down);
        ClickTab(1);
        Click("chkIntro");
        Type(Find("txtIntro"), QStringLiteral("紹介文\n二行目"));
        ClickTab(2);
        Type(Find("txtUnInstall"), QStringLiteral("削除する"));
        ClickTab(3);
        Find<QLineEdit>("txtMoney")->selectAll();
        Type(Find("txtMoney"), QStringLiteral("500円"));
        Click("chkRemit");
        Type(Find("txtRemit"), QStringLiteral("振込先"));
        ClickTab(4);
        Click("chkResponsibility");
        Type(Find("txtResponsibility"), QStringLiteral("自己責任で"));
        ClickTab(0);
    }

    std::vector<std::string> DraftFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.dir)) {
            const std::string name = entry.path().filename().string();
            if (name.ends_with(".draft")) {
                names.push_back(name);
            }
        }
        return names;
    }
};

TEST_F(DraftTest, ADraftFollowsAfterAPauseAndALaterStartRestoresItExactly) {
    Start();
    FillEveryPage();
    const ReadMeSheet typed = SheetOfWindow(*window);
    EXPECT_EQ(typed.cmbSoftType.index, 1);
    EXPECT_EQ(typed.chkRuntime, CheckState::Unchecked);
    // Not on every key: the draft comes once the typing has paused.
    EXPECT_TRUE(DraftFiles().empty());
    QTRY_VERIFY_WITH_TIMEOUT(DraftFiles().size() == 1 && !window->drafts()->Pending(),
                             DraftKeeper::kQuietMs * 3);
    window.reset();  // ended without Save and without closing, as by a kill

    prompts.AnswerNext(Answer::Yes);
    Start();
    ASSERT_EQ(prompts.questions.size(), 1u);
    EXPECT_NE(
        prompts.questions[0].text.find("前回、保存せずに終了した入力があります。復元しますか？"),
        std::string::npos);
    ExpectSheet(SheetOfWindow(*window), typed);
    // The payment rule ran for the restored type: its fields are enabled.
    EXPECT_TRUE(Find("txtRemit")->isEnabled());
    // The work is in this start's own draft at once (no scan offers it while this copy
    // runs); the old one is no longer offered.
    const std::string own = window->drafts()->path();
    EXPECT_FALSE(ScanDrafts(folder, "").offer.has_value());
    EXPECT_EQ(DraftFiles().size(), 2u);
    window.reset();
    const DraftScan scan = ScanDrafts(folder, "");
    ASSERT_TRUE(scan.offer.has_value());
    EXPECT_EQ(scan.offer->path, own);
    EXPECT_EQ(scan.offer->draft.sheet, typed);
}

TEST_F(DraftTest, NoKeepsTheDraftUnofferedAndTheSheetIsTheStoredDefaults) {
    Start();
    const ReadMeSheet fresh = SheetOfWindow(*window);
    FillEveryPage();
    window->drafts()->Flush();
    window.reset();

    prompts.AnswerNext(Answer::No);
    Start();
    ExpectSheet(SheetOfWindow(*window), fresh);
    window.reset();
    Start();  // asks nothing: the queue is empty
    EXPECT_EQ(prompts.questions.size(), 1u);
    ASSERT_EQ(DraftFiles().size(), 1u);
    const auto declined = ParseDraft(*ReadWholeFile(folder.dir + DraftFiles()[0]));
    ASSERT_TRUE(declined.has_value());
    EXPECT_EQ(declined->state, DraftState::Declined);
}

TEST_F(DraftTest, ASaveMarksTheDraftSavedAndAStartAfterItAsksNothing) {
    Start();
    FillEveryPage();
    window->drafts()->Flush(true);
    prompts.ChooseNext(PathInFolder("ReadMe.txt"));
    QTest::mouseClick(Find("cmdSave"), Qt::LeftButton);
    window.reset();
    Start();
    EXPECT_TRUE(prompts.questions.empty());
}

TEST_F(DraftTest, TwoCopiesInOneFolderKeepTwoDrafts) {
    Start();
    Form1 second(folder, prompts, [] { return kToday; });
    second.ResetSheet();
    EXPECT_NE(window->drafts()->path(), second.drafts()->path());
    Type(Find("txtSoftName"), QStringLiteral("first"));
    window->drafts()->Flush();
    Type(second.findChild<QLineEdit*>(QStringLiteral("txtSoftName")), QStringLiteral("2nd"));
    second.drafts()->Flush(true);
    EXPECT_EQ(DraftFiles().size(), 2u);
}

TEST_F(DraftTest, ASecondCopyStartedWhileTheFirstRunsIsNotOfferedItsDraft) {
    Start();
    FillEveryPage();
    window->drafts()->Flush();
    ASSERT_EQ(DraftFiles().size(), 1u);
    {
        Form1 second(folder, prompts, [] { return kToday; });
        second.Startup();
        EXPECT_TRUE(prompts.questions.empty());
    }
    // Once the first copy has ended without Save, its work is offered.
    const ReadMeSheet typed = SheetOfWindow(*window);
    window.reset();
    prompts.AnswerNext(Answer::Yes);
    Start();
    ASSERT_EQ(prompts.questions.size(), 1u);
    ExpectSheet(SheetOfWindow(*window), typed);
}

TEST_F(DraftTest, ADamagedOrForeignDraftIsReportedAndLeftAlone) {
    const std::string foreign = "[DEFAULT]\r\nMAKER=x\r\n";
    WriteBytes(PathInFolder("Brevalo.old-1.draft"), foreign);
    prompts.AllowNotices();
    Start();
    ASSERT_EQ(prompts.notices.size(), 1u);
    EXPECT_NE(prompts.notices[0].text.find("Brevalo.old-1.draft"), std::string::npos);
    EXPECT_NE(prompts.notices[0].text.find("Brevaloの下書きではありません"), std::string::npos);
    EXPECT_TRUE(prompts.questions.empty());
    EXPECT_EQ(ReadBytes(PathInFolder("Brevalo.old-1.draft")), foreign);
}

// The columns of a line as the preview counts them: half-width characters 1, others 2.
int ColumnsOf(const QString& line) {
    int columns = 0;
    for (QChar c : line) {
        columns += c.unicode() < 0x80 || (c.unicode() >= 0xFF61 && c.unicode() <= 0xFF9F) ? 1 : 2;
    }
    return columns;
}

TEST(PreviewText, EachLineShownIsItsLineOfTheDecodedBytesWithItsMarks) {
    // Line ends of every kind, two-byte characters right before them, "?" to mark, lines of
    // many lengths, and enough of them for the line ends to be found in pieces side by side.
    const std::string pieces[] = {cp932::Encode("漢字").bytes, cp932::Encode("ｶﾅ").bytes, "\\~ ",
                                  cp932::Encode("表").bytes};
    std::string big;
    std::vector<std::size_t> questions;
    for (int line = 0; big.size() < 3 * 1024 * 1024; ++line) {
        for (int i = 0; i < line % 97; ++i) {
            big += pieces[static_cast<std::size_t>(i + line) % 4];
        }
        if (line % 100 == 0) {
            questions.push_back(big.size());
            big += '?';
            big += pieces[3];
        }
        big += line % 7 == 0 ? "\n" : line % 11 == 0 ? "\r" : "\r\n";
    }
    big += pieces[1];  // a last line without its end
    const struct {
        const char* name;
        std::string bytes;
        std::vector<std::size_t> marks;
    } cases[] = {
        {"big", big, questions},
        {"empty", "", {}},
        {"ends with a line end", "a\r\n", {}},
        {"only line ends", "\r\n\n\r", {}},
        {"a mark first", "?b\rc", {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList lines = MultiLineToQt(cp932::Decode(c.bytes)).split(u'\n');
        const PreviewText::Content content = PreviewText::MakeContent(c.bytes, c.marks);
        ASSERT_EQ(content.lineStarts.size(), static_cast<std::size_t>(lines.size()));
        for (unsigned threads : {2u, 3u, 8u}) {
            const PreviewText::Content side = PreviewText::MakeContent(c.bytes, c.marks, threads);
            EXPECT_EQ(side.lineStarts, content.lineStarts) << threads;
            EXPECT_EQ(side.widestColumns, content.widestColumns) << threads;
        }
        int widest = 0;
        std::size_t marks = 0;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const PreviewText::ShownLine shown =
                PreviewText::LineOf(content, static_cast<std::size_t>(i));
            EXPECT_EQ(shown.text, lines[i]) << i;
            for (qsizetype position : shown.marks) {
                ASSERT_LT(position, shown.text.size());
                EXPECT_EQ(shown.text[position], u'?') << i;
            }
            marks += shown.marks.size();
            widest = std::max(widest, ColumnsOf(lines[i]));
        }
        EXPECT_EQ(marks, c.marks.size());
        EXPECT_EQ(content.widestColumns, widest);
    }
}

TEST(PreviewPlace, BesideTheOwnerOnTheScreen) {
    const QRect screen(0, 0, 1920, 1040);
    const QSize size(600, 427);
    const struct {
        QRect owner;
        QPoint at;
    } cases[] = {
        {{100, 100, 543, 427}, {651, 100}},   // room on the right
        {{1300, 50, 543, 427}, {692, 50}},    // only on the left
        {{700, 900, 543, 427}, {1251, 613}},  // the right, moved up onto the screen
        {{1000, 0, 543, 427}, {392, 0}},      // the left
        {{250, 0, 1400, 427}, {1320, 0}},     // neither fits: the right has more room
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PlaceBeside(c.owner, size, screen), c.at) << c.owner.x();
    }
}

// Each command that replaces the sheet, with the user's answers it needs.
enum class Replacement { New, Open, DefaultsDialogClosed };

std::string ReplacementName(Replacement replacement) {
    switch (replacement) {
        case Replacement::New:
            return "New";
        case Replacement::Open:
            return "Open";
        case Replacement::DefaultsDialogClosed:
            break;
    }
    return "DefaultsDialogClosed";
}

class UndoTest : public DraftTest, public ::testing::WithParamInterface<Replacement> {
protected:
    void Replace() {
        switch (GetParam()) {
            case Replacement::New:
                prompts.AnswerNext(Answer::Yes);
                QTest::mouseClick(Find("cmdPNew"), Qt::LeftButton);
                break;
            case Replacement::Open: {
                ReadMeSheet saved = BlankSheet(kToday);
                saved.txtSoftName = "開いたReadMe";
                const std::string path = PathInFolder("Saved.txt");
                ASSERT_TRUE(test::SaveReadMeAt(path, saved, "40", "80").ok());
                prompts.AnswerNext(Answer::Yes).OpenNext(path);
                TriggerMenu("MnOpen");
                break;
            }
            case Replacement::DefaultsDialogClosed: {
                bool sawForm2 = false;
                bool ownerVisible = false;
                RejectModalWhenOpen(&sawForm2, &ownerVisible, window.get());
                TriggerMenu("MnSetting");
                EXPECT_TRUE(sawForm2);
                break;
            }
        }
    }
};

TEST_P(UndoTest, UndoBringsBackTheReplacedSheetExactlyAndRedoTheNewOne) {
    Start();
    EXPECT_FALSE(Enabled("MnUndo"));
    EXPECT_FALSE(Enabled("MnRedo"));
    FillEveryPage();
    const ReadMeSheet before = SheetOfWindow(*window);
    Replace();
    const ReadMeSheet after = SheetOfWindow(*window);
    ASSERT_NE(after, before);
    EXPECT_FALSE(Enabled("MnRedo"));

    TriggerMenu("MnUndo");
    ExpectSheet(SheetOfWindow(*window), before);
    EXPECT_TRUE(Find("txtRemit")->isEnabled());  // the rules follow the restored sheet
    EXPECT_FALSE(Enabled("MnUndo"));
    TriggerMenu("MnRedo");
    ExpectSheet(SheetOfWindow(*window), after);
    EXPECT_TRUE(Enabled("MnUndo"));
    EXPECT_FALSE(Enabled("MnRedo"));
}

INSTANTIATE_TEST_SUITE_P(Commands, UndoTest,
                         testing::Values(Replacement::New, Replacement::Open,
                                         Replacement::DefaultsDialogClosed),
                         [](const testing::TestParamInfo<Replacement>& param) {
                             return ReplacementName(param.param);
                         });

// 新規作成 gives the areas fresh documents and 元に戻す their own ones back: typing into an
// area either way reaches the draft and the sheet, and the area's own undo takes it back.
TEST_F(DraftTest, TypingIntoAnAreaAfterNewOrUndoReachesTheDraftAndTheSheet) {
    Start();
    FillEveryPage();
    const auto typeAtEnd = [this](const QString& text) {
        window->drafts()->Flush();
        ASSERT_FALSE(window->drafts()->Pending());
        ClickTab(2);
        auto* area = Find<QPlainTextEdit>("txtUnInstall");
        area->setFocus();
        QTest::keyClick(area, Qt::Key_End, Qt::ControlModifier);
        Type(area, text);
        EXPECT_TRUE(window->drafts()->Pending()) << "the draft follows the area";
    };
    prompts.AnswerNext(Answer::Yes);
    QTest::mouseClick(Find("cmdPNew"), Qt::LeftButton);
    typeAtEnd(QStringLiteral("新しい"));
    EXPECT_EQ(SheetOfWindow(*window).txtUnInstall, "新しい");
    TriggerMenu("MnUndo");
    typeAtEnd(QStringLiteral("追記"));
    EXPECT_EQ(SheetOfWindow(*window).txtUnInstall, "削除する追記");
    window->drafts()->Flush();
    const auto draft = ParseDraft(*ReadWholeFile(window->drafts()->path()));
    ASSERT_TRUE(draft.has_value());
    EXPECT_EQ(draft->sheet.txtUnInstall, "削除する追記");
    QTest::keyClick(Find("txtUnInstall"), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(SheetOfWindow(*window).txtUnInstall, "削除する");
}

// Ctrl+Z and Ctrl+Y (or Ctrl+Shift+Z) in the window: a text field's own typing is undone
// first; where the field has no step of its own, and on any other control, the key is
// 元に戻す or やり直し of the replaced sheet.
TEST_F(DraftTest, UndoAndRedoKeysLeaveATextFieldItsOwnUndoFirst) {
    Start();
    FillEveryPage();
    const ReadMeSheet before = SheetOfWindow(*window);
    prompts.AnswerNext(Answer::Yes);
    QTest::mouseClick(Find("cmdPNew"), Qt::LeftButton);
    const ReadMeSheet fresh = SheetOfWindow(*window);
    ASSERT_NE(fresh, before);
    const struct {
        const char* name;
        int page;
        bool text;
    } controls[] = {{"txtSoftName", 0, true}, {"txtUnInstall", 2, true}, {"chkRuntime", 0, false}};
    for (const auto& control : controls) {
        SCOPED_TRACE(control.name);
        ClickTab(control.page);
        QWidget* at = Find(control.name);
        at->setFocus();
        const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers) {
            QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        };
        if (control.text) {
            Type(at, QStringLiteral("typed"));
            ASSERT_NE(SheetOfWindow(*window), fresh);
            press(Qt::Key_Z, Qt::ControlModifier);  // the field's own undo
            ExpectSheet(SheetOfWindow(*window), fresh);
            EXPECT_TRUE(Enabled("MnUndo"));
        }
        press(Qt::Key_Z, Qt::ControlModifier);
        ExpectSheet(SheetOfWindow(*window), before);
        press(Qt::Key_Y, Qt::ControlModifier);
        ExpectSheet(SheetOfWindow(*window), fresh);
        press(Qt::Key_Z, Qt::ControlModifier);
        ExpectSheet(SheetOfWindow(*window), before);
        press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        ExpectSheet(SheetOfWindow(*window), fresh);
        EXPECT_EQ(FocusName(), control.name);
    }
}

TEST_F(DraftTest, CtrlPShowsThePreviewFromATextFieldAndFromABox) {
    Start();
    for (const char* name : {"txtSoftName", "chkRuntime"}) {
        SCOPED_TRACE(name);
        window->preview()->close();
        QWidget* at = Find(name);
        at->setFocus();
        const ReadMeSheet sheet = SheetOfWindow(*window);
        QTest::keyClick(at, Qt::Key_P, Qt::ControlModifier);
        EXPECT_TRUE(window->preview()->isVisible());
        ExpectSheet(SheetOfWindow(*window), sheet);
    }
}

TEST_F(DraftTest, ThePreviewShowsWhatSaveWritesAndFollowsTheSheet) {
    Start();
    FillEveryPage();
    Type(Find("txtSoftName"), QStringLiteral("𠮷"));
    TriggerMenu("MnPreview");
    PreviewWindow* preview = window->preview();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(preview));
    auto* text = preview->findChild<QWidget*>(QStringLiteral("txtPreview"));
    // A Japanese monospace face: every half-width character as wide, a kanji twice as wide.
    const QFontMetrics metrics(text->font());
    EXPECT_EQ(metrics.horizontalAdvance(u'i'), metrics.horizontalAdvance(u'W'));
    EXPECT_EQ(metrics.horizontalAdvance(u'ｱ'), metrics.horizontalAdvance(u'W'));
    EXPECT_EQ(metrics.horizontalAdvance(u'漢'), 2 * metrics.horizontalAdvance(u'W'));

    prompts.AnswerNext(Answer::Yes);  // the unmappable question of Save
    prompts.ChooseNext(PathInFolder("ReadMe.txt"));
    QTest::mouseClick(Find("cmdSave"), Qt::LeftButton);
    const std::string saved = cp932::Decode(*ReadWholeFile(PathInFolder("ReadMe.txt")));
    const auto* view = preview->findChild<PreviewText*>(QStringLiteral("txtPreview"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(MultiLineFromQt(ShownText(*view)), saved);
    EXPECT_EQ(ShownMarks(*view), 1u);
    const QStringList hints = ShownHints(*preview);
    EXPECT_TRUE(hints.contains(QStringLiteral("・「𠮷」(U+20BB7) は「?」になります（ソフト名）")))
        << hints.join(u'|').toStdString();
    EXPECT_TRUE(
        hints.contains(QStringLiteral("・作者への連絡先（ホームページ、サポートページ、"
                                      "メールアドレス）がありません。")));

    // It follows the sheet after a pause.
    Type(Find("txtVersion"), QStringLiteral("β"));
    QTRY_VERIFY_WITH_TIMEOUT(ShownText(*view).contains(QStringLiteral("1.2.1β")),
                             PreviewWindow::kPauseMs * 10);
}

}  // namespace
}  // namespace brevalo::ui
