// The template area on its own: once shown, it looks and acts as a plain-text area that
// was given the text at once.
#include <QApplication>
#include <QFont>
#include <QFrame>
#include <QImage>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "codepage/Cp932.h"
#include "settings/TemplateFile.h"
#include "support/CheckedTemplate.h"
#include "support/TemplateText.h"
#include "ui/common/TextArea.h"
#include "ui/common/TextConversion.h"

namespace brevalo::ui {
namespace {

// A hidden panel holding one area, as a page out of view holds it.
struct Panel {
    explicit Panel(QPlainTextEdit* a) : area(a) {
        area->setParent(&frame);
        area->setGeometry(10, 10, 300, 120);
        frame.resize(320, 140);
    }
    QImage Shown() {
        frame.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&frame));
        return area->grab().toImage();
    }
    QFrame frame;
    QPlainTextEdit* area;
};

TEST(TextArea, ShownItLooksLikeAnAreaFilledAtOnce) {
    std::string text;
    for (int line = 1; line <= 40; ++line) {
        text += "第" + std::to_string(line) +
                "行：解凍してできたフォルダをお好きな場所に置いてください\r\n";
    }
    const std::string bytes = cp932::Encode(text).bytes;

    Panel eager(new QPlainTextEdit);
    eager.area->setPlainText(MultiLineToQt(DecodeTemplate(bytes)));
    auto* lazy = new TextArea;
    Panel waiting(lazy);
    const test::TempFolder dir;
    lazy->setPendingSource(test::CheckedTemplate(dir, TemplateFile::Install, bytes), {});
    ASSERT_TRUE(lazy->hasPendingText());
    EXPECT_TRUE(lazy->toPlainText().isEmpty());

    const QImage want = eager.Shown();
    const QImage got = waiting.Shown();
    EXPECT_FALSE(lazy->hasPendingText());
    EXPECT_EQ(lazy->toPlainText(), eager.area->toPlainText());
    EXPECT_EQ(lazy->verticalScrollBar()->maximum(), eager.area->verticalScrollBar()->maximum());
    EXPECT_GT(lazy->verticalScrollBar()->maximum(), 0) << "the text is taller than the area";
    EXPECT_EQ(lazy->textCursor().position(), eager.area->textCursor().position());
    EXPECT_EQ(lazy->document()->isUndoAvailable(), eager.area->document()->isUndoAvailable());
    EXPECT_EQ(got, want);
    Panel empty(new QPlainTextEdit);
    EXPECT_NE(empty.Shown(), want) << "the text is drawn";
}

// A big template is filled in pieces between events: the area shows its first lines at
// once, the window goes on taking events, and the area ends up exactly as one filled at
// once. A key pressed meanwhile finds the whole text in place first.
TEST(TextArea, ABigTemplateFillsInPiecesAndEndsAsOneFilledAtOnce) {
    const std::string text = test::NumberedLines(3'000'000);
    const std::string bytes = cp932::Encode(text).bytes;
    const QString whole = MultiLineToQt(DecodeTemplate(bytes));
    Panel eager(new QPlainTextEdit);
    eager.area->setPlainText(whole);
    (void)eager.Shown();

    const test::TempFolder dir;
    const TemplateSource source = test::CheckedTemplate(dir, TemplateFile::Install, bytes);
    for (const bool typeMeanwhile : {false, true}) {
        SCOPED_TRACE(typeMeanwhile ? "a key pressed while it fills" : "left to fill");
        auto* lazy = new TextArea;
        Panel waiting(lazy);
        lazy->setPendingSource(source, {});
        waiting.frame.show();
        ASSERT_TRUE(lazy->hasPendingText()) << "the rest waits for the next events";
        ASSERT_GT(lazy->toPlainText().size(), 0);
        ASSERT_LT(lazy->toPlainText().size(), whole.size());
        EXPECT_EQ(lazy->text(), whole);
        EXPECT_EQ(lazy->sheetText(), DecodeTemplate(bytes));
        if (typeMeanwhile) {
            QTest::keyClick(lazy, Qt::Key_A);
            EXPECT_FALSE(lazy->hasPendingText());
            EXPECT_EQ(lazy->toPlainText(), QStringLiteral("a") + whole);
            EXPECT_TRUE(lazy->document()->isUndoAvailable()) << "the typing can be undone";
            lazy->undo();
            EXPECT_EQ(lazy->toPlainText(), whole) << "and only the typing";
            continue;
        }
        QTRY_VERIFY_WITH_TIMEOUT(!lazy->hasPendingText(), 20000);
        EXPECT_EQ(lazy->toPlainText(), whole);
        EXPECT_EQ(lazy->textCursor().position(), 0);
        EXPECT_EQ(lazy->document()->isUndoAvailable(), eager.area->document()->isUndoAvailable());
        EXPECT_EQ(lazy->document()->isModified(), eager.area->document()->isModified());
        EXPECT_EQ(lazy->verticalScrollBar()->maximum(), eager.area->verticalScrollBar()->maximum());
        lazy->clearFocus();  // no caret in either picture
        eager.area->clearFocus();
        EXPECT_EQ(lazy->grab().toImage(), eager.area->grab().toImage());
    }
}

// Bytes that are not all CP932 text show as DecodeTemplate reads them: U+FFFD for each
// bad byte or unassigned pair, an ASCII trail read afresh, every line end one break.
TEST(TextArea, OddBytesShowAsTheirTemplateText) {
    for (const std::string& bytes :
         {std::string("\x82\xA0\r\n\x85\x40"
                      "A\rB\n\n\x82"),
          std::string("\xA0\xFD\xFE\xFF\xB1\x81\x5C"), std::string("\x88\x9F\x88\r\n\r\r\n")}) {
        SCOPED_TRACE(bytes);
        const test::TempFolder dir;
        TextArea area;
        area.setPendingSource(test::CheckedTemplate(dir, TemplateFile::Install, bytes), {});
        area.materialise();
        EXPECT_EQ(area.toPlainText(), MultiLineToQt(DecodeTemplate(bytes)));
    }
}

TEST(TextArea, AVisibleAreaFillsAtOnceAndNewBytesReplaceTheText) {
    auto* area = new TextArea;
    Panel panel(area);
    (void)panel.Shown();
    area->setPlainText(QStringLiteral("typed"));
    const test::TempFolder dir;
    area->setPendingSource(
        test::CheckedTemplate(dir, TemplateFile::Install, cp932::Encode("一\r\n二").bytes), {});
    EXPECT_FALSE(area->hasPendingText());
    EXPECT_EQ(area->toPlainText(), QStringLiteral("一\n二"));

    panel.frame.hide();
    area->setPendingSource(
        test::CheckedTemplate(dir, TemplateFile::UnInstall, cp932::Encode("三").bytes), {});
    EXPECT_TRUE(area->hasPendingText());
    EXPECT_EQ(area->text(), QStringLiteral("三"));
    EXPECT_EQ(area->sheetText(), "三");
    EXPECT_TRUE(area->hasPendingText()) << "reading the text leaves the area waiting";
}

// What an area holds changes hands whole: the area left behind acts as a new one, and the
// content put back is the text, the waiting template and the undo steps as they were.
TEST(TextArea, ATakenContentComesBackAsItWasAndTheAreaLeftActsAsNew) {
    auto* area = new TextArea;
    Panel panel(area);
    (void)panel.Shown();
    area->setFont(QFont(area->font().family(), 17));
    area->setFocus();
    QTest::keyClicks(area, QStringLiteral("typed"));
    const QString font = area->document()->defaultFont().toString();
    TextArea::Content typed = area->takeContent();
    EXPECT_TRUE(area->toPlainText().isEmpty());
    EXPECT_FALSE(area->document()->isUndoAvailable());
    EXPECT_FALSE(area->edited());
    EXPECT_EQ(area->document()->defaultFont().toString(), font);
    QTest::keyClicks(area, QStringLiteral("new"));
    EXPECT_TRUE(area->edited()) << "the area follows its new document";

    panel.frame.hide();
    const test::TempFolder dir;
    area->setPendingSource(
        test::CheckedTemplate(dir, TemplateFile::Install, cp932::Encode("一\r\n二").bytes), {});
    TextArea::Content waiting = area->takeContent();
    EXPECT_FALSE(area->hasPendingText());
    EXPECT_EQ(area->sheetText(), "");

    area->putContent(std::move(typed));
    EXPECT_EQ(area->toPlainText(), QStringLiteral("typed"));
    EXPECT_TRUE(area->edited());
    area->undo();
    EXPECT_EQ(area->toPlainText(), QString()) << "its own undo steps came along";
    area->putContent(std::move(waiting));
    ASSERT_NE(area->waitingSource(), nullptr) << "the template still waits unread";
    EXPECT_EQ(area->sheetText(), "一\r\n二");
    EXPECT_FALSE(area->edited());
}

}  // namespace
}  // namespace brevalo::ui
