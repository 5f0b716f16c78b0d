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
#include "ui/defaults/TemplateBases.h"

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

// The file's bytes as Store writes them, or in a form Store does not write: the text is
// then written again from those bytes, and line n is still block n.
enum class Form { Own, LfLineEnds, NecTwins, Utf8 };
const Form kForms[] = {Form::Own, Form::LfLineEnds, Form::NecTwins, Form::Utf8};

const char* FormName(Form form) {
    return form == Form::Own          ? "CP932, CR LF"
           : form == Form::LfLineEnds ? "LF line ends"
           : form == Form::NecTwins   ? "NEC twins"
                                      : "UTF-8";
}

std::string OnDisk(Form form) {
    if (form == Form::Utf8) {
        return kText;
    }
    std::string bytes = Cp932(kText);
    if (form == Form::LfLineEnds) {
        std::string lf;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (bytes.compare(i, 2, "\r\n") != 0) {
                lf += bytes[i];
            }
        }
        return lf;
    }
    if (form == Form::NecTwins) {
        // 纊 as NEC's selection of IBM's pair, and ∵ from NEC's row 13, early and late.
        for (const std::size_t line : {2u, 6000u}) {
            std::size_t at = 0;
            for (std::size_t l = 0; l < line; ++l) {
                at = bytes.find("\r\n", at) + 2;
            }
            bytes.insert(at, "\xED\x40\x87\x9A");
        }
    }
    return bytes;
}

class SplicedBytesTest : public Form2Test {
protected:
    // The dialog on the インストール page, its area filled whole.
    TextArea* OpenOnInstall(Form form = Form::Own) {
        WriteInstallTemplate(OnDisk(form));
        Open();
        TextArea* area = ShowInstallPage();
        area->materialise();
        return area;
    }
    TemplateBases* Bases() const {
        auto* bases = m_dialog->findChild<TemplateBases*>();
        EXPECT_NE(bases, nullptr);
        return bases;
    }
    std::optional<std::string> Install() const {
        return ReadBytes(Template(TemplateFile::Install));
    }
    // The bytes OK would write for the area's text are spliced, not made another way; they
    // are given back for OK itself.
    void ExpectSplicedAs(const QString& text) {
        std::optional<TemplateBases::Spliced> spliced = Bases()->TakeSpliced(0);
        ASSERT_TRUE(spliced.has_value());
        EXPECT_TRUE(spliced->bytes == Encoded(text));
        Bases()->GiveBack(0, std::move(spliced->bytes));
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
    for (const Form form : kForms) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(FormName(form)) + ", " + c.what);
            TextArea* area = OpenOnInstall(form);
            c.edit(area);
            const QString text = area->text();
            ASSERT_NE(text, MultiLineToQt(kText));
            ExpectSplicedAs(text);

            Click("cmdOK");
            ASSERT_FALSE(m_dialog->isVisible());
            const std::optional<std::string> written = Install();
            ASSERT_TRUE(written.has_value());
            EXPECT_TRUE(*written == Encoded(text));
            EXPECT_EQ(written->size(), Encoded(text).size());
        }
    }
}

TEST_F(SplicedBytesTest, AnEditUndoneLeavesTheFileUntouched) {
    for (const Form form : kForms) {
        SCOPED_TRACE(FormName(form));
        TextArea* area = OpenOnInstall(form);
        ToLine(area, 100, 2);
        Type(area, "戻");
        QTest::keyClick(area, Qt::Key_Return);
        QTest::keyClick(area, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(area, Qt::Key_Z, Qt::ControlModifier);
        ASSERT_EQ(area->text(), QString::fromUtf8(DecodeTemplate(OnDisk(form)))
                                    .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

        Click("cmdOK");
        ASSERT_FALSE(m_dialog->isVisible());
        EXPECT_TRUE(Install() == OnDisk(form));
        EXPECT_TRUE(InstallUntouched());
        m_dialog.reset();
    }
}

// An OK that does not close leaves the file's bytes to splice into: the next OK, after more
// typing, still writes exactly the whole text's bytes.
TEST_F(SplicedBytesTest, AfterAnOkAnsweredNoOrFailedTheNextOkSplicesTheWholeEdit) {
    enum class Stop { AnsweredNo, StoreFailed };
    for (const Form form : kForms) {
        for (const Stop stop : {Stop::AnsweredNo, Stop::StoreFailed}) {
            SCOPED_TRACE(std::string(FormName(form)) +
                         (stop == Stop::AnsweredNo ? ", answered No" : ", the store failed"));
            TextArea* area = OpenOnInstall(form);
            const int lines = area->document()->blockCount();
            ToLine(area, lines / 2, 3);
            Type(area, "前");
            if (stop == Stop::AnsweredNo) {
                // Another area's character CP932 cannot hold brings the question.
                Get<TextArea>("txtUnInstall")->setPlainText(QStringLiteral("♥"));
                m_prompts.AnswerNext(Answer::No);
            } else {
                fs::remove(Ini());
                fs::create_directory(Ini());
                m_prompts.AllowNotices();
            }
            Click("cmdOK");
            ASSERT_TRUE(m_dialog->isVisible());
            EXPECT_EQ(m_prompts.notices.size(), stop == Stop::StoreFailed ? 1u : 0u);
            EXPECT_TRUE(InstallUntouched());
            EXPECT_TRUE(Bases()->Splices(0));

            // More typing, before and after the first edit.
            ToLine(area, lines / 3);
            QTest::keyClick(area, Qt::Key_Backspace);
            QTest::keyClick(area, Qt::Key_End, Qt::ControlModifier);
            Type(area, "後");
            if (stop == Stop::AnsweredNo) {
                m_prompts.AnswerNext(Answer::Yes);
            } else {
                fs::remove(Ini());
                WriteIni("[DEFAULT]\r\nMAKER=x\r\n");
            }
            const QString text = area->text();
            ExpectSplicedAs(text);
            Click("cmdOK");
            ASSERT_FALSE(m_dialog->isVisible());
            EXPECT_TRUE(Install() == Encoded(text));
            m_dialog.reset();
            m_prompts.questions.clear();
            m_prompts.notices.clear();
        }
    }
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
