// The template areas: checked at the reset, read and filled when their page is first shown
// or their text is first needed.
#include <QAccessible>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iterator>
#include <vector>

#include "Form1Fixture.h"
#include "fileutil/IoReasons.h"
#include "readme/ReadMeFile.h"
#include "support/SavedReadMe.h"
#include "support/TemplateText.h"
#include "ui/common/TextArea.h"
#include "ui/common/TextConversion.h"
#include "ui/defaults/DefaultsMessages.h"
#include "ui/main/SheetSnapshot.h"

namespace brevalo::ui {

using namespace brevalo::test;

namespace {

struct AreaCase {
    TemplateFile file;
    const char* name;
    int tab;
    const char* text;  // as written to the file (UTF-8 before encoding)
};

const AreaCase kAreas[] = {
    {TemplateFile::Install, "txtInstall", 2, "解凍して\r\n実行します\nｾｯﾄｱｯﾌﾟ不要"},
    {TemplateFile::UnInstall, "txtUnInstall", 2, "フォルダごと\r削除"},
    {TemplateFile::Responsibility, "txtResponsibility", 4, "無保証です\r\n"},
    {TemplateFile::Remit, "txtRemit", 3, "〇〇銀行\r\n普通 1234567"},
    {TemplateFile::Letter, "txtLetter", 3, "住所\n氏名"},
};

// The text with CR LF line ends, as the sheet holds it.
std::string SheetText(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
            out += "\r\n";
        } else {
            out += text[i];
        }
    }
    return out;
}

// The text as the widget shows it, one "\n" per line end.
QString ShownText(std::string_view text) {
    return QString::fromStdString(SheetText(text)).replace(QStringLiteral("\r\n"), "\n");
}

std::string* SheetField(ReadMeSheet& sheet, TemplateFile file) {
    switch (file) {
        case TemplateFile::Install:
            return &sheet.txtInstall;
        case TemplateFile::UnInstall:
            return &sheet.txtUnInstall;
        case TemplateFile::Responsibility:
            return &sheet.txtResponsibility;
        case TemplateFile::Remit:
            return &sheet.txtRemit;
        case TemplateFile::Letter:
            return &sheet.txtLetter;
    }
    return nullptr;
}

class TemplateFillTest : public Form1Test {
protected:
    void WriteAllTemplates() {
        WriteIniLines({"CUTLINE1=10", "CUTLINE2=12", "MAKER=", "DEVE=", "WWW=http://",
                       "SUPPORT=http://", "MAIL="});
        for (const AreaCase& a : kAreas) {
            WriteTemplateText(a.file, a.text);
        }
    }
    TextArea* Area(const char* name) const { return Find<TextArea>(name); }
};

TEST_F(TemplateFillTest, AreasWaitHiddenAndShowTheirTextWhenTheirPageIsSelected) {
    WriteAllTemplates();
    Open();
    for (const AreaCase& a : kAreas) {
        SCOPED_TRACE(a.name);
        EXPECT_FALSE(Area(a.name)->isVisible());
        EXPECT_TRUE(Area(a.name)->hasPendingText());
    }
    for (const AreaCase& a : kAreas) {
        SCOPED_TRACE(a.name);
        ClickTab(a.tab);
        ASSERT_TRUE(Area(a.name)->isVisible());
        EXPECT_FALSE(Area(a.name)->hasPendingText());
        EXPECT_EQ(Area(a.name)->toPlainText(), ShownText(a.text));
        EXPECT_EQ(Area(a.name)->textCursor().position(), 0) << "the caret starts at the top";
    }
}

TEST_F(TemplateFillTest, TakeSheetAndSaveHoldTheTemplatesWithoutTheirPagesShown) {
    WriteAllTemplates();
    Open();
    ReadMeSheet want = BlankAfterReset();
    for (const AreaCase& a : kAreas) {
        *SheetField(want, a.file) = SheetText(a.text);
    }
    ExpectSheet(SheetOfWindow(*window), want);

    // A fresh window: Save is the first thing that reads the areas.
    window.reset();
    Open();
    const std::string path = PathInFolder("ReadMe.txt");
    prompts.ChooseNext(path);
    QTest::mouseClick(Find("cmdSave"), Qt::LeftButton);
    const auto content = EncodeReadMe(want, "10", "12");
    ASSERT_TRUE(content.has_value());
    const std::string bytes = ReadBytes(path);
    EXPECT_EQ(bytes, content->bytes);
    EXPECT_NE(bytes.find(cp932::Encode("解凍して\r\n実行します\r\nｾｯﾄｱｯﾌﾟ不要").bytes),
              std::string::npos);
    for (const AreaCase& a : kAreas) {
        EXPECT_FALSE(Area(a.name)->isVisible()) << a.name;
    }
}

// A template of about `size` bytes with everything a file may hold: kanji, kana and
// half-width katakana, every kind of line end, NEC and IBM codes of one character, bytes
// that are no CP932, a lead byte without its trail, NUL.
std::string OddTemplate(std::size_t size, std::uint32_t seed) {
    const std::string pieces[] = {
        cp932::Encode("解凍してできたフォルダをお好きな場所に置いてください。ｾｯﾄｱｯﾌﾟ").bytes,
        "\r\n",
        "\n",
        "\r",
        "\xED\x40\xFA\x5C\x87\x90",
        "\x80\xFF\xA0",
        "\x88\r\n",
        std::string("a\0b", 3),
        "plain ASCII words "};
    std::string bytes;
    while (bytes.size() < size) {
        seed = seed * 1103515245u + 12345u;
        bytes += pieces[(seed >> 16) % std::size(pieces)];
    }
    return bytes;
}

// Save takes a template area that was never shown as its file's bytes and writes them
// without making the text; showing the pages first makes the text. Both give the same
// file, byte for byte, and it is the ReadMe of the sheet as the window shows it.
TEST_F(TemplateFillTest, SavedUnseenOrShownFirstTheFileIsTheSame) {
    WriteIniLines({"CUTLINE1=40", "CUTLINE2=80", "chkRESPONS=0"});
    std::uint32_t seed = 1;
    for (const AreaCase& a : kAreas) {
        WriteBytes(TemplatePath(folder, a.file), OddTemplate(1'500'000, seed++));
    }
    const auto save = [this](const char* name, bool showPagesFirst) {
        Open();
        Find<QComboBox>("cmbSoftType")->setCurrentIndex(1);
        for (const char* box : {"chkRemit", "chkLetter"}) {
            QTest::mouseClick(Find(box), Qt::LeftButton);
        }
        if (showPagesFirst) {
            for (const int tab : {2, 3, 4}) {
                ClickTab(tab);
            }
        }
        const std::string path = PathInFolder(name);
        // The bytes that are no CP932 are shown as U+FFFD, which is asked about.
        prompts.ChooseNext(path).AnswerNext(Answer::Yes);
        window->Save();
        for (const AreaCase& a : kAreas) {
            // A shown area may still be filling its big template in; Save takes it all.
            EXPECT_EQ(Area(a.name)->waitingSource() != nullptr, !showPagesFirst)
                << a.name << ": Save leaves an unseen area's bytes waiting";
        }
        EXPECT_EQ(prompts.questions.size(), 1u);
        prompts.questions.clear();
        return ReadBytes(path);
    };
    const std::string unseen = save("unseen.txt", false);
    const auto fromText = EncodeReadMe(SheetOfWindow(*window), "40", "80");
    ASSERT_TRUE(fromText.has_value());
    const std::string shown = save("shown.txt", true);
    ASSERT_GT(unseen.size(), 5u * 1'000'000);
    EXPECT_TRUE(unseen == shown);
    EXPECT_TRUE(unseen == fromText->bytes);
    EXPECT_EQ(fromText->unmappable, std::vector<char32_t>{U'\uFFFD'});
}

TEST_F(TemplateFillTest, TypingAfterShowingAppendsToTheLoadedText) {
    WriteAllTemplates();
    Open();
    ClickTab(2);
    TextArea* area = Area("txtInstall");
    QTest::mouseClick(area->viewport(), Qt::LeftButton);
    QTest::keyClick(area, Qt::Key_End, Qt::ControlModifier);
    Type(area, QStringLiteral("\n追記 ok"));
    EXPECT_EQ(SheetOfWindow(*window).txtInstall, SheetText(kAreas[0].text) + "\r\n追記 ok");
}

// A big template still filling in pieces is no typing: replacing the sheet asks nothing, and
// the sheet and the window end as they would after a small template.
TEST_F(TemplateFillTest, ATemplateStillFillingIsNoTyping) {
    WriteAllTemplates();
    const std::string big = test::NumberedLines(2'000'000);
    WriteTemplateText(TemplateFile::Install, big);
    Open();
    ClickTab(2);
    const qsizetype first = Area("txtInstall")->toPlainText().size();
    ASSERT_GT(first, 0);
    while (Area("txtInstall")->toPlainText().size() == first) {
        QCoreApplication::processEvents();  // a piece more
    }
    ASSERT_TRUE(Area("txtInstall")->hasPendingText()) << "the rest fills between events";
    const std::string path = PathInFolder("Saved.txt");
    ASSERT_TRUE(SaveReadMeAt(path, BlankSheet(kToday), "10", "12").ok());
    window->OpenReadMe(path);  // no question is queued: asking one fails the test
    EXPECT_TRUE(prompts.questions.empty());
    EXPECT_EQ(SheetOfWindow(*window).txtInstall, "") << "the file's empty text replaces it";
}

// 新規作成 and 元に戻す while big templates fill: each sheet's fill goes on where it was, and
// each area ends with exactly its template.
TEST_F(TemplateFillTest, UndoAndRedoWhileATemplateFillsEndWithTheWholeTemplate) {
    WriteAllTemplates();
    const std::string old = test::NumberedLines(2'000'000);
    WriteTemplateText(TemplateFile::Install, old);
    Open();
    ClickTab(2);
    ASSERT_TRUE(Area("txtInstall")->hasPendingText());
    std::string replaced = old;
    replaced.replace(0, 3, "新");
    WriteTemplateText(TemplateFile::Install, replaced);
    prompts.AnswerNext(Answer::Yes);
    window->NewSheet();
    ASSERT_TRUE(Area("txtInstall")->hasPendingText());
    window->Undo();
    ASSERT_TRUE(Area("txtInstall")->hasPendingText()) << "the fill goes on";
    QTRY_VERIFY_WITH_TIMEOUT(!Area("txtInstall")->hasPendingText(), 20000);
    EXPECT_EQ(Area("txtInstall")->toPlainText(), ShownText(old));
    EXPECT_EQ(SheetOfWindow(*window).txtInstall, old);
    window->Redo();
    QTRY_VERIFY_WITH_TIMEOUT(!Area("txtInstall")->hasPendingText(), 20000);
    EXPECT_EQ(Area("txtInstall")->toPlainText(), ShownText(replaced));
    EXPECT_FALSE(Area("txtInstall")->document()->isUndoAvailable()) << "a fill is no step";
}

// 新規作成 leaves an area that shows just its unchanged template as it is (its document kept,
// nothing read into it again), and 元に戻す and やり直し then change nothing there; the sheet,
// the draft's snapshot and typing after it see the same text as after a refill.
TEST_F(TemplateFillTest, NewKeepsAnAreaShowingItsUnchangedTemplateAndUndoBringsTheSameBack) {
    WriteAllTemplates();
    Open();
    ClickTab(3);  // txtRemit and txtLetter filled, then hidden again
    ClickTab(2);
    const QTextDocument* install = Area("txtInstall")->document();
    const QTextDocument* remit = Area("txtRemit")->document();
    const ReadMeSheet before = SheetOfWindow(*window);
    prompts.AnswerNext(Answer::Yes);
    window->NewSheet();
    EXPECT_EQ(Area("txtInstall")->document(), install);
    EXPECT_EQ(Area("txtRemit")->document(), remit);
    EXPECT_FALSE(Area("txtInstall")->hasPendingText());
    ReadMeSheet drafted = SheetOfWindow(*window);
    ReadMeSheet saved = window->TakeSheetForSave();
    for (const AreaCase& a : kAreas) {
        SCOPED_TRACE(a.name);
        EXPECT_EQ(*SheetField(drafted, a.file), SheetText(a.text));
        if (a.file != TemplateFile::Responsibility) {  // never shown, it waits as its file
            EXPECT_EQ(*SheetField(saved, a.file), SheetText(a.text));
        }
    }
    window->Undo();
    EXPECT_EQ(Area("txtInstall")->document(), install);
    ExpectSheet(SheetOfWindow(*window), before);
    window->Redo();
    EXPECT_EQ(Area("txtInstall")->document(), install);
    EXPECT_EQ(SheetOfWindow(*window).txtInstall, SheetText(kAreas[0].text));

    // Typed into after 新規作成, the kept area is the template again after 元に戻す, with no
    // step of its own, as before; やり直し brings the typing back.
    TextArea* area = Area("txtInstall");
    area->setFocus();
    QTest::keyClick(area, Qt::Key_End, Qt::ControlModifier);
    Type(area, QStringLiteral("追記"));
    window->Undo();
    EXPECT_EQ(Area("txtInstall")->toPlainText(), ShownText(kAreas[0].text));
    EXPECT_FALSE(Area("txtInstall")->document()->isUndoAvailable());
    EXPECT_FALSE(Area("txtInstall")->document()->isModified());
    window->Redo();
    EXPECT_EQ(SheetOfWindow(*window).txtInstall, SheetText(kAreas[0].text) + "追記");
    window->Undo();
    EXPECT_EQ(SheetOfWindow(*window).txtInstall, SheetText(kAreas[0].text));
}

// A template that is no longer the file the area was filled from is taken afresh by 新規作成,
// and 元に戻す brings back exactly the old text.
TEST_F(TemplateFillTest, NewFillsAgainAnAreaWhoseTemplateChangedSinceItWasShown) {
    const struct {
        const char* what;
        std::function<void(const std::string& path)> change;
        const char* expected;
        bool told;
    } changes[] = {
        {"new text",
         [](const std::string& path) { WriteBytes(path, cp932::Encode("新しい手順です").bytes); },
         "新しい手順です", false},
        {"the same text in another file",
         [](const std::string& path) {
             std::filesystem::rename(path, path + ".old");
             WriteBytes(path, cp932::Encode(kAreas[0].text).bytes);
         },
         kAreas[0].text, false},
        {"file removed", [](const std::string& path) { std::filesystem::remove(path); }, "", false},
        {"a folder in its place",
         [](const std::string& path) {
             std::filesystem::remove(path);
             std::filesystem::create_directory(path);
         },
         "", true},
        {"settings removed",
         [this](const std::string&) { std::filesystem::remove(IniPath(folder)); }, "", false},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(TemplatePath(folder, TemplateFile::Install));
        std::filesystem::remove(TemplatePath(folder, TemplateFile::Install) + ".old");
        WriteAllTemplates();
        Open();
        ClickTab(2);
        ASSERT_EQ(Area("txtInstall")->toPlainText(), ShownText(kAreas[0].text));
        c.change(TemplatePath(folder, TemplateFile::Install));
        prompts.AllowNotices(c.told);
        prompts.notices.clear();
        prompts.AnswerNext(Answer::Yes);
        window->NewSheet();
        EXPECT_EQ(prompts.notices.size(), c.told ? 1u : 0u);
        EXPECT_EQ(Area("txtInstall")->toPlainText(), ShownText(c.expected));
        EXPECT_EQ(SheetOfWindow(*window).txtInstall, SheetText(c.expected));
        window->Undo();
        EXPECT_EQ(Area("txtInstall")->toPlainText(), ShownText(kAreas[0].text));
        EXPECT_EQ(SheetOfWindow(*window).txtInstall, SheetText(kAreas[0].text));
    }
}

// A key typed and undone leaves the same text but not the same document (its step can be
// redone): 新規作成 fills the area again, and 元に戻す brings back that document, step and all.
TEST_F(TemplateFillTest, NewFillsAgainAnAreaTypedIntoAndUndone) {
    WriteAllTemplates();
    Open();
    ClickTab(2);
    TextArea* area = Area("txtInstall");
    area->setFocus();
    Type(area, QStringLiteral("x"));
    QTest::keyClick(area, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(area->toPlainText(), ShownText(kAreas[0].text));
    const QTextDocument* typed = area->document();
    ASSERT_TRUE(typed->isRedoAvailable());
    prompts.AnswerNext(Answer::Yes);
    window->NewSheet();
    EXPECT_NE(area->document(), typed);
    EXPECT_EQ(area->toPlainText(), ShownText(kAreas[0].text));
    EXPECT_FALSE(area->document()->isRedoAvailable());
    window->Undo();
    EXPECT_EQ(area->document(), typed);
    EXPECT_TRUE(area->document()->isRedoAvailable());
}

// Typing into a big template filled in pieces, then 新規作成: the area fills afresh from the file
// as it is at that moment, 元に戻す brings back exactly the typed text with the caret where it
// was, and やり直し the reset's text again, whatever became of the file in between.
TEST_F(TemplateFillTest, NewAfterTypingIntoABigTemplateAndUndoBringsBackTheTypingAndItsCaret) {
    const std::string big = test::NumberedLines(2'000'000);
    std::string changed = big;
    changed.replace(0, 3, "新");
    const struct {
        const char* what;
        std::function<void(const std::string& path)> change;
        std::string after;  // the template 新規作成 shows
    } cases[] = {
        {"file unchanged", [](const std::string&) {}, big},
        {"file changed",
         [&](const std::string&) { WriteTemplateText(TemplateFile::Install, changed); }, changed},
        {"file removed", [](const std::string& path) { std::filesystem::remove(path); }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteAllTemplates();
        WriteTemplateText(TemplateFile::Install, big);
        Open();
        ClickTab(2);
        TextArea* area = Area("txtInstall");
        ASSERT_TRUE(area->hasPendingText()) << "a big template fills in pieces";
        area->setFocus();  // the whole text is there before a key reaches it
        QTextCursor caret = area->textCursor();
        caret.setPosition(area->document()->findBlockByNumber(1000).position() + 2);
        area->setTextCursor(caret);
        Type(area, QStringLiteral("追記"));
        const QString typed = area->toPlainText();
        const int typedAt = area->textCursor().position();
        // The view scrolled on past the caret, as with the wheel.
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->value() + 500);
        const int shownFrom = area->verticalScrollBar()->value();
        ASSERT_GT(shownFrom, 1000);
        ASSERT_EQ(typed, ShownText(big).insert(typedAt - 2, QStringLiteral("追記")));

        c.change(TemplatePath(folder, TemplateFile::Install));
        prompts.AnswerNext(Answer::Yes);
        window->NewSheet();
        QTRY_VERIFY_WITH_TIMEOUT(!area->hasPendingText(), 20000);
        EXPECT_EQ(area->toPlainText(), ShownText(c.after));

        window->Undo();
        EXPECT_EQ(area->toPlainText(), typed);
        EXPECT_EQ(area->textCursor().position(), typedAt);
        EXPECT_EQ(area->verticalScrollBar()->value(), shownFrom);
        EXPECT_EQ(SheetOfWindow(*window).txtInstall,
                  QString(typed).replace(u'\n', QStringLiteral("\r\n")).toStdString());
        window->Redo();
        QTRY_VERIFY_WITH_TIMEOUT(!area->hasPendingText(), 20000);
        EXPECT_EQ(area->toPlainText(), ShownText(c.after));
        EXPECT_EQ(SheetOfWindow(*window).txtInstall, c.after);
        window->Undo();
        EXPECT_EQ(area->toPlainText(), typed) << "the typing comes back again";
        EXPECT_EQ(area->textCursor().position(), typedAt);
    }
}

// Whatever meets a hidden area's text finds the template in it.
// The draft and the preview take the sheet while texts still wait or fill: each area's text
// in the snapshot is the whole text it ends up showing, and the snapshot leaves it waiting.
TEST_F(TemplateFillTest, ASnapshotWhileTextsWaitHoldsTheirWholeTextAndLeavesThemWaiting) {
    const std::string big = test::NumberedLines(2'000'000);
    const auto openReadMe = [this](const std::string& install) {
        ReadMeSheet sheet = BlankSheet(kToday);
        sheet.txtInstall = install;
        const std::string path = PathInFolder("Opened.txt");
        ASSERT_TRUE(SaveReadMeAt(path, sheet, "10", "12").ok());
        window->OpenReadMe(path);
    };
    const auto untilAPieceMore = [this] {
        const qsizetype first = Area("txtInstall")->toPlainText().size();
        ASSERT_GT(first, 0);
        while (Area("txtInstall")->toPlainText().size() == first) {
            QCoreApplication::processEvents();
        }
    };
    const struct {
        const char* what;
        std::function<void()> act;
    } cases[] = {
        {"a big template filling in pieces",
         [&] {
             WriteTemplateText(TemplateFile::Install, big);
             Open();
             ClickTab(2);
             untilAPieceMore();
         }},
        {"a template read while its page is hidden",
         [&] {
             Open();
             (void)Area("txtInstall")->text();
         }},
        {"an opened file's text waiting", [&] { openReadMe("開いた\r\n\r\n文書の\r\n"); }},
        {"an opened file's big text filling in pieces",
         [&] {
             openReadMe(big);
             ClickTab(2);
             untilAPieceMore();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteAllTemplates();
        Open();
        c.act();
        TextArea* area = Area("txtInstall");
        ASSERT_TRUE(area->hasPendingText());
        const ReadMeSheet taken = SheetOf(window->TakeSnapshot());
        EXPECT_TRUE(area->hasPendingText()) << "the snapshot fills nothing";
        area->materialise();
        EXPECT_FALSE(taken.txtInstall.empty());
        EXPECT_EQ(taken.txtInstall, MultiLineFromQt(area->toPlainText()));
    }
}

TEST_F(TemplateFillTest, AnythingThatMeetsAHiddenAreasTextFindsTheTemplate) {
    const struct {
        const char* what;
        std::function<void(TextArea*)> act;
        QString expected;  // the widget's own text afterwards
        bool othersWait = true;
    } cases[] = {
        {"key press", [](TextArea* a) { QTest::keyClicks(a, QStringLiteral("x")); },
         QStringLiteral("x") + ShownText(kAreas[0].text)},
        {"input method commit",
         [](TextArea* a) {
             QInputMethodEvent event;
             event.setCommitString(QStringLiteral("字"));
             QApplication::sendEvent(a, &event);
         },
         QStringLiteral("字") + ShownText(kAreas[0].text)},
        {"input method query",
         [](TextArea* a) {
             EXPECT_EQ(a->inputMethodQuery(Qt::ImSurroundingText).toString(),
                       QStringLiteral("解凍して"));
         },
         ShownText(kAreas[0].text)},
        {"painting", [](TextArea* a) { (void)a->grab(); }, ShownText(kAreas[0].text)},
        {"assistive tools switched on",
         [](TextArea*) {
             QAccessible::setActive(true);
             QAccessible::setActive(false);
         },
         ShownText(kAreas[0].text), false},
    };
    WriteAllTemplates();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Open();
        TextArea* area = Area("txtInstall");
        ASSERT_FALSE(area->isVisible());
        ASSERT_TRUE(area->hasPendingText());
        c.act(area);
        EXPECT_FALSE(area->hasPendingText());
        EXPECT_EQ(area->toPlainText(), c.expected);
        // Only assistive tools need every area filled.
        EXPECT_EQ(Area("txtLetter")->hasPendingText(), c.othersWait);
    }
}

TEST_F(TemplateFillTest, SettingOrClearingAHiddenAreaReplacesTheWaitingText) {
    const struct {
        const char* what;
        std::function<void(QPlainTextEdit*)> act;
        const char* expected;
    } cases[] = {
        {"setPlainText", [](QPlainTextEdit* a) { a->setPlainText(QStringLiteral("set")); }, "set"},
        {"clear", [](QPlainTextEdit* a) { a->clear(); }, ""},
    };
    WriteAllTemplates();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Open();
        c.act(Find<QPlainTextEdit>("txtRemit"));
        EXPECT_EQ(SheetOfWindow(*window).txtRemit, c.expected);
        ClickTab(3);
        EXPECT_EQ(Area("txtRemit")->toPlainText(), QString::fromUtf8(c.expected));
    }
}

TEST_F(TemplateFillTest, TheNextResetReadsTheFileAfresh) {
    const struct {
        const char* what;
        std::function<void(const std::string& path)> change;
        const char* expected;
    } changes[] = {
        {"new text",
         [](const std::string& path) { WriteBytes(path, cp932::Encode("新しい手順").bytes); },
         "新しい手順"},
        {"file removed", [](const std::string& path) { std::filesystem::remove(path); }, ""},
        {"a folder in its place",
         [](const std::string& path) {
             std::filesystem::remove(path);
             std::filesystem::create_directory(path);
         },
         ""},
    };
    for (const auto& c : changes) {
        for (const bool typedFirst : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (typedFirst ? ", typed into first" : ", waiting"));
            std::filesystem::remove_all(TemplatePath(folder, TemplateFile::Install));
            WriteAllTemplates();
            Open();
            if (typedFirst) {
                ClickTab(2);
                Find("txtInstall")->setFocus();
                Type(Find("txtInstall"), QStringLiteral("typed"));
                ClickTab(0);
            }
            c.change(TemplatePath(folder, TemplateFile::Install));
            // A file that is there but cannot be read is reported by the reset.
            const bool unreadable =
                std::filesystem::is_directory(TemplatePath(folder, TemplateFile::Install));
            prompts.AllowNotices(unreadable);
            prompts.notices.clear();
            window->ResetSheet();
            ASSERT_EQ(prompts.notices.size(), unreadable ? 1u : 0u);
            if (unreadable) {
                EXPECT_NE(prompts.notices[0].text.find("strINSTALL.sav"), std::string::npos);
            }
            EXPECT_EQ(SheetOfWindow(*window).txtInstall, c.expected);
            ClickTab(2);
            EXPECT_EQ(Area("txtInstall")->toPlainText(), QString::fromUtf8(c.expected));
        }
    }
}

// The sheet's text is fixed when the reset pours a template in, read or not yet: a file
// changed, replaced or gone before its area first needs it is a failure that says so, never
// the new text; once read, an area keeps what it holds.
TEST_F(TemplateFillTest, AFileChangedSinceTheResetIsReportedAndItsNewTextNeverTaken) {
    WriteAllTemplates();
    Open();
    prompts.AllowNotices(true);
    WriteTemplateText(TemplateFile::Install, "後から書き換えた、長さも違う文章");
    WriteTemplateText(TemplateFile::Remit, "後から書き換えた、長さも違う文章");
    std::filesystem::remove(TemplatePath(folder, TemplateFile::Letter));
    std::filesystem::rename(TemplatePath(folder, TemplateFile::Responsibility),
                            TemplatePath(folder, TemplateFile::Responsibility) + ".old");
    WriteTemplateText(TemplateFile::Responsibility, kAreas[2].text);  // same text, another file
    // Each failure is told when its area is first shown, in sheet order.
    ClickTab(2);
    QCoreApplication::processEvents();
    EXPECT_EQ(Area("txtInstall")->toPlainText(), QString());
    ClickTab(3);
    QCoreApplication::processEvents();
    EXPECT_EQ(Area("txtRemit")->toPlainText(), QString());
    EXPECT_EQ(Area("txtLetter")->toPlainText(), QString());
    ClickTab(4);
    QCoreApplication::processEvents();
    EXPECT_EQ(Area("txtResponsibility")->toPlainText(), QString());
    EXPECT_EQ(SheetOfWindow(*window).txtRemit, "");
    EXPECT_EQ(SheetOfWindow(*window).txtResponsibility, "");
    const std::pair<TemplateFile, std::string> told[] = {
        {TemplateFile::Install, TemplateChangedReason()},
        {TemplateFile::Remit, TemplateChangedReason()},
        {TemplateFile::Letter, TemplateGoneReason()},
        {TemplateFile::Responsibility, TemplateChangedReason()},
    };
    ASSERT_EQ(prompts.notices.size(), std::size(told));
    for (std::size_t i = 0; i < std::size(told); ++i) {
        EXPECT_EQ(
            prompts.notices[i].text,
            UnreadableDefaultsNotice({IoError{TemplatePath(folder, told[i].first), told[i].second}})
                .text);
    }
    // Read once, an area keeps its text.
    EXPECT_EQ(Area("txtUnInstall")->toPlainText(), ShownText(kAreas[1].text));
    WriteTemplateText(TemplateFile::UnInstall, "三度目");
    const ReadMeSheet sheet = window->TakeSheetForSave();
    EXPECT_EQ(sheet.txtUnInstall, SheetText(kAreas[1].text));
    EXPECT_EQ(prompts.notices.size(), std::size(told));
}

// Save takes a waiting template through the same check and stops on a failure, which it
// tells itself; a failure met earlier, when an area was shown, was told then, once.
TEST_F(TemplateFillTest, AFileThatCannotBeReadWhenFirstNeededIsReportedAndLeavesTheAreaEmpty) {
    const auto folderInPlace = [this](TemplateFile file) {
        std::filesystem::remove(TemplatePath(folder, file));
        std::filesystem::create_directory(TemplatePath(folder, file));
    };
    WriteAllTemplates();
    Open();
    prompts.AllowNotices(true);
    folderInPlace(TemplateFile::Install);  // needed by showing its page
    folderInPlace(TemplateFile::Remit);    // needed by Save
    ClickTab(2);
    QCoreApplication::processEvents();
    ASSERT_EQ(prompts.notices.size(), 1u);
    EXPECT_EQ(prompts.notices[0].text,
              UnreadableDefaultsNotice(
                  {IoError{TemplatePath(folder, TemplateFile::Install), TemplateChangedReason()}})
                  .text);
    EXPECT_EQ(Area("txtInstall")->toPlainText(), QString());
    EXPECT_EQ(Area("txtUnInstall")->toPlainText(), ShownText(kAreas[1].text));

    const auto taken = window->TakeSheetToSave();
    ASSERT_FALSE(taken.has_value());
    EXPECT_EQ(taken.error().path, TemplatePath(folder, TemplateFile::Remit));
    EXPECT_EQ(prompts.notices.size(), 1u) << "Save tells it, not the area";
    ClickTab(3);
    QCoreApplication::processEvents();
    EXPECT_EQ(prompts.notices.size(), 1u) << "each failure is told once";
    EXPECT_EQ(Area("txtRemit")->toPlainText(), QString());
    // Taken again, the sheet now holds what the window shows.
    const auto again = window->TakeSheetToSave();
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->txtRemit, "");
    EXPECT_EQ(again->txtLetter, SheetText(kAreas[4].text));
}

}  // namespace
}  // namespace brevalo::ui
