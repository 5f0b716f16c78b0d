// OK after editing a few lines of a big template writes the file's bytes with those lines
// encoded anew: whatever the edit, the file then holds exactly what encoding the area's whole
// text gives, a file whose text came back is left alone, and a file changed on disk gets the
// user's text.
#include <QClipboard>
#include <QTextBlock>

#include <functional>
#include <string_view>

#include "Form2Fixture.h"
#include "support/TemplateText.h"

namespace brevalo::ui {

using namespace brevalo::test;

namespace {

// Several of the file's 64 KiB steps, the last line without an end.
const std::string kText = NumberedLines(300 * 1024) + "最後の行";

void ToLine(TextArea* area, int line, int column = 0) {
    QTextCursor cursor(area->document()->findBlockByNumber(line));
    cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, column);
    area->setTextCursor(cursor);
}

std::string Encoded(const QString& text) {
    const QStringView units(text);
    return EncodeTemplateUtf16(
               std::u16string_view(units.utf16(), static_cast<std::size_t>(units.size())))
        .bytes;
}

class SplicedBytesTest : public Form2Test {
protected:
    // The dialog on the インストール page, its area filled whole.
    TextArea* OpenOnInstall() {
        WriteInstallTemplate(Cp932(kText));
        Open();
        TextArea* area = ShowInstallPage();
        area->materialise();
        return area;
    }
    std::optional<std::string> Install() const {
        return ReadBytes(Template(TemplateFile::Install));
    }
};

TEST_F(SplicedBytesTest, TheFileHoldsTheWholeEditedTextEncoded) {
    const int lines = static_cast<int>(std::count(kText.begin(), kText.end(), '\n'));
    const struct {
        const char* what;
        std::function<void(TextArea*)> edit;
    } cases[] = {
        {"one character at the end",
         [](TextArea* a) {
             QTest::keyClick(a, Qt::Key_End, Qt::ControlModifier);
             Type(a, "b");
         }},
        {"one character in the middle",
         [lines](TextArea* a) {
             ToLine(a, lines / 2, 3);
             Type(a, "中");
         }},
        {"a line joined to the one before by Backspace",
         [lines](TextArea* a) {
             ToLine(a, lines / 3);
             QTest::keyClick(a, Qt::Key_Backspace);
         }},
        {"the last line joined by Backspace",
         [lines](TextArea* a) {
             ToLine(a, lines);
             QTest::keyClick(a, Qt::Key_Backspace);
         }},
        {"a line split by Enter",
         [lines](TextArea* a) {
             ToLine(a, lines - 5, 2);
             QTest::keyClick(a, Qt::Key_Return);
         }},
        {"a paste of many lines",
         [lines](TextArea* a) {
             QString pasted;
             for (int i = 0; i < 500; ++i) {
                 pasted += QStringLiteral("貼り付けた%1行目\n").arg(i);
             }
             QApplication::clipboard()->setText(pasted);
             ToLine(a, lines / 4, 5);
             QTest::keyClick(a, Qt::Key_V, Qt::ControlModifier);
         }},
        {"a first and a last line edited",
         [](TextArea* a) {
             QTest::keyClick(a, Qt::Key_Home, Qt::ControlModifier);
             Type(a, "頭");
             QTest::keyClick(a, Qt::Key_End, Qt::ControlModifier);
             Type(a, "尾");
         }},
        {"many lines selected and typed over",
         [lines](TextArea* a) {
             ToLine(a, 10, 4);
             QTextCursor cursor = a->textCursor();
             cursor.setPosition(a->document()->findBlockByNumber(lines - 10).position() + 2,
                                QTextCursor::KeepAnchor);
             a->setTextCursor(cursor);
             Type(a, "置");
         }},
        {"typed, then lines pasted above it",
         [lines](TextArea* a) {
             ToLine(a, lines / 2);
             Type(a, "下");
             QApplication::clipboard()->setText(QStringLiteral("上の一行目\n上の二行目\n"));
             ToLine(a, lines / 2 - 3);
             QTest::keyClick(a, Qt::Key_V, Qt::ControlModifier);
         }},
        {"typed, undone and typed elsewhere",
         [lines](TextArea* a) {
             ToLine(a, 7);
             Type(a, "消");
             QTest::keyClick(a, Qt::Key_Z, Qt::ControlModifier);
             ToLine(a, lines - 7);
             Type(a, "残");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TextArea* area = OpenOnInstall();
        c.edit(area);
        const QString text = area->text();
        ASSERT_NE(text, MultiLineToQt(kText));

        Click("cmdOK");
        ASSERT_FALSE(m_dialog->isVisible());
        const std::optional<std::string> written = Install();
        ASSERT_TRUE(written.has_value());
        EXPECT_TRUE(*written == Encoded(text));
        EXPECT_EQ(written->size(), Encoded(text).size());
    }
}

TEST_F(SplicedBytesTest, AnEditUndoneLeavesTheFileUntouched) {
    TextArea* area = OpenOnInstall();
    ToLine(area, 100, 2);
    Type(area, "戻");
    QTest::keyClick(area, Qt::Key_Return);
    QTest::keyClick(area, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(area, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(area->text(), MultiLineToQt(kText));

    Click("cmdOK");
    ASSERT_FALSE(m_dialog->isVisible());
    EXPECT_TRUE(Install() == Cp932(kText));
    EXPECT_TRUE(InstallUntouched());
}

TEST_F(SplicedBytesTest, ACharacterCp932CannotHoldIsAskedAboutAndWrittenAsTheWholeText) {
    TextArea* area = OpenOnInstall();
    ToLine(area, 50);
    Type(area, "♥");
    const QString text = area->text();

    m_prompts.AnswerNext(Answer::Yes);
    Click("cmdOK");
    ASSERT_EQ(m_prompts.questions.size(), 1u);
    EXPECT_NE(m_prompts.questions[0].text.find("「♥」U+2665"), std::string::npos);
    ASSERT_FALSE(m_dialog->isVisible());
    EXPECT_TRUE(Install() == Encoded(text));
}

TEST_F(SplicedBytesTest, AFileChangedOnDiskAfterTheDialogOpenedGetsTheUsersText) {
    const struct {
        const char* what;
        bool beforeFilling;
        bool undone;  // the edit undone: the text is the file's as the dialog opened
    } cases[] = {{"before the area filled", true, false},
                 {"after the area was edited", false, false},
                 {"after an edit undone", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteInstallTemplate(Cp932(kText));
        Open();
        const auto change = [this] {
            WriteBytes(Template(TemplateFile::Install), Cp932("よそで書き換えた\r\n"));
        };
        if (c.beforeFilling) {
            change();
        }
        TextArea* area = ShowInstallPage();
        area->materialise();
        QTest::keyClick(area, Qt::Key_End, Qt::ControlModifier);
        Type(area, "b");
        if (c.undone) {
            QTest::keyClick(area, Qt::Key_Z, Qt::ControlModifier);
        }
        if (!c.beforeFilling) {
            QTest::qWait(200);  // the file's own check has had time to read it
            change();
        }
        const QString text = area->text();
        m_prompts.AnswerNext(Answer::Yes);  // a file that could not be read is replaced

        Click("cmdOK");
        ASSERT_FALSE(m_dialog->isVisible());
        EXPECT_TRUE(Install() == Encoded(text));
        m_dialog.reset();
    }
}

}  // namespace
}  // namespace brevalo::ui
