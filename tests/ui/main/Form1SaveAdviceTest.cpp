// Save's advice to open 標準設定 when a separator count is unusable: the dialog opened from
// there keeps the sheet however it closes, and after its OK the Save goes on.
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <optional>

#include "Form1Fixture.h"
#include "readme/ReadMeFile.h"
#include "ui/defaults/Form2.h"

namespace brevalo::ui {

using namespace brevalo::test;

namespace {

// Each case starts from its own settings, types a program name, clicks Save and answers the
// advice. It then checks what became of the dialog, the sheet and the file on disk.
TEST_F(Form1Test, SaveAdviceOpensTheDefaultsKeepsTheSheetAndGoesOnAfterOk) {
    const struct {
        const char* name;
        const char* cutLine1;  // nullptr: no settings file (the first-start dialog cancelled)
        Answer advice;
        const char* typed;   // typed over the dialog's txtCutLine1; nullptr leaves it
        const char* button;  // how the dialog is closed
        bool saved;
    } cases[] = {
        {"NoSettingsThenOk", nullptr, Answer::Yes, nullptr, "cmdOK", true},
        {"LettersMendedThenOk", "abc", Answer::Yes, "40", "cmdOK", true},
        {"LettersThenCancel", "abc", Answer::Yes, nullptr, "cmdCancel", false},
        {"NoSettingsAdviceDeclined", nullptr, Answer::No, nullptr, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Files left by the case before would spoil this one: the last case needs a folder without
        // settings, yet the one before it writes CUTLINE1=abc.
        std::filesystem::remove(IniPath(folder));
        if (c.cutLine1 != nullptr) {
            WriteIniLines({std::string("CUTLINE1=") + c.cutLine1, "CUTLINE2=80"});
        }
        Open();
        auto* name = Find<QLineEdit>("txtSoftName");
        name->setFocus();
        Type(name, QStringLiteral("ブレバロ"));
        const std::string path = PathInFolder("ReadMe.txt");
        // Removed as well, so that a file found at the end can only come from this case's Save.
        std::filesystem::remove(path);
        // A fresh script empties the recorded questions and notices, so the counts below belong to
        // this case alone.
        prompts = ScriptedPrompts();
        prompts.ChooseNext(path).AnswerNext(c.advice);

        bool dialogShown = false;
        if (c.button != nullptr) {
            // The dialog is modal, so the click on Save does not return until it closes. The timer
            // is set beforehand and fires inside the dialog's own event loop, where it can type
            // and press the button.
            QTimer::singleShot(0, [&] {
                auto* dialog = qobject_cast<Form2*>(QApplication::activeModalWidget());
                ASSERT_NE(dialog, nullptr);
                dialogShown = true;
                if (c.typed != nullptr) {
                    auto* count = dialog->findChild<QLineEdit*>(QStringLiteral("txtCutLine1"));
                    count->setFocus();
                    // Selected first, so that 40 replaces abc and does not join it.
                    count->selectAll();
                    QTest::keyClicks(count, QString::fromUtf8(c.typed));
                }
                QTest::mouseClick(dialog->findChild<QPushButton*>(QString::fromUtf8(c.button)),
                                  Qt::LeftButton);
            });
        }
        QTest::mouseClick(Find("cmdSave"), Qt::LeftButton);

        ASSERT_EQ(prompts.questions.size(), 1u);
        EXPECT_NE(prompts.questions[0].text.find("標準設定を開きますか？"), std::string::npos)
            << prompts.questions[0].text;
        EXPECT_EQ(prompts.questions[0].defaultButton, Answer::Yes);
        EXPECT_EQ(dialogShown, c.button != nullptr);
        // An unusable count comes up as a question, not as an error notice beside it.
        EXPECT_TRUE(prompts.notices.empty());
        EXPECT_EQ(name->text(), QStringLiteral("ブレバロ")) << "the sheet is kept";
        if (c.saved) {
            // Both saved cases end with 40 and 80. The first takes them from the dialog as it
            // opens without settings, the second from the typed 40 and the stored CUTLINE2=80.
            const auto bytes = EncodeReadMe(SheetOfWindow(*window), "40", "80");
            ASSERT_TRUE(bytes.has_value());
            EXPECT_EQ(ReadBytes(path), bytes->bytes);
        } else {
            EXPECT_FALSE(std::filesystem::exists(path));
        }
    }
}

}  // namespace
}  // namespace brevalo::ui
