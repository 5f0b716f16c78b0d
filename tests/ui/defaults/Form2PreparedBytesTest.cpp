// An edited template area's bytes made while the user pauses: OK uses them only for the very
// text they were made of, and a file whose text came back is still left alone.

#include <string_view>

#include "Form2Fixture.h"
#include "ui/defaults/TemplatePreparation.h"

namespace brevalo::ui {

using namespace brevalo::test;

namespace {

// Big enough that encoding it takes the worker a while, small enough for a quick test.
std::string Lines(std::size_t size) {
    std::string text;
    for (int line = 0; text.size() < size; ++line) {
        text += "インストール手順の行 " + std::to_string(line) + "\r\n";
    }
    return text;
}

// The file's bytes: the text's CP932 with CR alone as the line end, which the area shows
// as line ends too.
std::string OnDisk(const std::string& text) {
    std::string bytes = Cp932(text);
    std::string cr;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes.compare(i, 2, "\r\n") == 0) {
            cr += '\r';
            ++i;
        } else {
            cr += bytes[i];
        }
    }
    return cr;
}

class PreparedBytesTest : public Form2Test {
protected:
    // The dialog on the インストール page with the cursor at the end of its area.
    TextArea* OpenAtInstallEnd(const std::string& text) {
        // Lone CRs are line ends no bytes OK writes into hold, so the bytes are prepared.
        WriteInstallTemplate(OnDisk(text));
        Open();
        TextArea* area = ShowInstallPage();
        QTest::keyClick(area, Qt::Key_End, Qt::ControlModifier);
        return area;
    }
    TemplatePreparation* Preparation() const {
        auto* preparation = m_dialog->findChild<TemplatePreparation*>();
        EXPECT_NE(preparation, nullptr);
        return preparation;
    }
    // The pause after which the area's bytes are made.
    void WaitUntilPrepared() {
        EXPECT_TRUE(QTest::qWaitFor([this] { return Preparation()->Ready(0); }, 20000));
    }
    // A file written anew has the time of writing, not the one given it long ago.
};

TEST_F(PreparedBytesTest, OkWritesTheTextAsItIsNotAsItWasWhenPrepared) {
    const struct {
        const char* what;
        std::size_t size;
    } cases[] = {{"small", 100}, {"big", 2u * 1024 * 1024}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = Lines(c.size);
        TextArea* area = OpenAtInstallEnd(text);
        Type(area, "あ");
        WaitUntilPrepared();
        Type(area, "い");
        EXPECT_FALSE(Preparation()->Ready(0));

        Click("cmdOK");
        ASSERT_FALSE(m_dialog->isVisible());
        EXPECT_EQ(ReadBytes(Template(TemplateFile::Install)), Cp932(text + "あい"));
    }
}

TEST_F(PreparedBytesTest, OkWritesThePreparedBytesOfTheTextShown) {
    const std::string text = Lines(2u * 1024 * 1024);
    TextArea* area = OpenAtInstallEnd(text);
    Type(area, "う");
    WaitUntilPrepared();

    Click("cmdOK");
    ASSERT_FALSE(m_dialog->isVisible());
    EXPECT_EQ(ReadBytes(Template(TemplateFile::Install)), Cp932(text + "う"));
}

TEST_F(PreparedBytesTest, AnEditUndoneLeavesTheFileUntouchedWhenPreparedBeforeOrAfter) {
    const struct {
        const char* what;
        bool prepareTyped;   // the pause comes after the typing, before the undo
        bool prepareUndone;  // the pause comes after the undo
    } cases[] = {{"prepared, then undone", true, false},
                 {"undone, then prepared", false, true},
                 {"prepared, undone, prepared again", true, true}};
    const std::string text = Lines(64 * 1024);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TextArea* area = OpenAtInstallEnd(text);
        Type(area, "え");
        if (c.prepareTyped) {
            WaitUntilPrepared();
        }
        QTest::keyClick(area, Qt::Key_Z, Qt::ControlModifier);
        ASSERT_EQ(area->toPlainText(), MultiLineToQt(text));
        if (c.prepareUndone) {
            WaitUntilPrepared();
        }

        Click("cmdOK");
        ASSERT_FALSE(m_dialog->isVisible());
        EXPECT_EQ(ReadBytes(Template(TemplateFile::Install)), OnDisk(text));
        EXPECT_TRUE(InstallUntouched());
    }
}

TEST_F(PreparedBytesTest, PreparedCharactersCp932CannotHoldAreAskedAboutAndNoWritesNothing) {
    const std::string text = Lines(1000);
    TextArea* area = OpenAtInstallEnd(text);
    Type(area, "♥");
    WaitUntilPrepared();
    const auto before = Snapshot();

    m_prompts.AnswerNext(Answer::No);
    Click("cmdOK");
    ASSERT_EQ(m_prompts.questions.size(), 1u);
    EXPECT_NE(m_prompts.questions[0].text.find("「♥」U+2665"), std::string::npos)
        << m_prompts.questions[0].text;
    EXPECT_TRUE(m_dialog->isVisible());
    EXPECT_EQ(Snapshot(), before);

    // The bytes the first OK made serve the second.
    m_prompts.AnswerNext(Answer::Yes);
    Click("cmdOK");
    EXPECT_FALSE(m_dialog->isVisible());
    EXPECT_EQ(ReadBytes(Template(TemplateFile::Install)), Cp932(text + "?"));
}

TEST_F(PreparedBytesTest, OkOrCancelWhileTheBytesAreBeingMadeWaitsForThem) {
    const std::string text = Lines(4u * 1024 * 1024);
    for (const char* button : {"cmdOK", "cmdCancel"}) {
        SCOPED_TRACE(button);
        TextArea* area = OpenAtInstallEnd(text);
        Type(area, "お");
        // The quiet time passes and the worker starts; the button comes while it runs.
        QTest::qWait(TemplatePreparation::kQuietMs + 20);
        Click(button);
        ASSERT_FALSE(m_dialog->isVisible());
        m_dialog.reset();
        EXPECT_EQ(ReadBytes(Template(TemplateFile::Install)),
                  std::string_view(button) == "cmdOK" ? Cp932(text + "お") : OnDisk(text));
    }
}

}  // namespace
}  // namespace brevalo::ui
