// OK refuses a separator count typed as anything but a whole number from 0 to 999.
#include "Form2Fixture.h"

namespace brevalo::ui {

using namespace brevalo::test;

namespace {

// Puts counts into the separator boxes, presses OK and checks both the dialog and the settings
// file. Refused text must leave the dialog open with one notice naming the field, the text as
// typed, the focus in its box and the stored 40 and 80 unchanged. Accepted text closes the dialog
// and is stored. Each round opens its own dialog and drops it at the end, while m_closings runs on
// and so must stay 0 through all the refusals.
TEST_F(Form2Test, OkRefusesATypedCountThatIsNoWholeNumberNamingTheFieldAndKeepsIt) {
    WriteIni("[DEFAULT]\r\nCUTLINE1=40\r\nCUTLINE2=80\r\n");
    const struct {
        const char* box;
        const char* typed;
        const char* field;
    } refused[] = {
        {"txtCutLine1", "abc", "「区切り（ ＿/ ）の数」"},
        {"txtCutLine1", "", "「区切り（ ＿/ ）の数」"},
        {"txtCutLine2", "-1", "「区切り（ － ）の数」"},
        {"txtCutLine2", "4.5", "「区切り（ － ）の数」"},
        {"txtCutLine1", "1e2", "「区切り（ ＿/ ）の数」"},
        {"txtCutLine2", " 8", "「区切り（ － ）の数」"},
        {"txtCutLine2", "４０", "「区切り（ － ）の数」"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(std::string(c.box) + " \"" + c.typed + "\"");
        // Replaced while no dialog is open, so that notices holds this round's message alone and a
        // size of 1 means one notice for one press of OK.
        m_prompts = ScriptedPrompts();
        m_prompts.AllowNotices();
        Form2& dialog = Open();
        auto* box = Get<QLineEdit>(c.box);
        box->setFocus();
        box->selectAll();
        // QLineEdit::setText() clears the modified flag and emits no textEdited, so the box is
        // emptied by key and filled by an input-method commit, as a user would do it.
        QTest::keyClick(box, Qt::Key_Delete);
        QInputMethodEvent typing;
        typing.setCommitString(QString::fromUtf8(c.typed));
        QApplication::sendEvent(box, &typing);
        // Shows that the box itself let the text in unaltered, so the refusal below comes from OK
        // and not from an input filter.
        ASSERT_EQ(box->text(), QString::fromUtf8(c.typed));
        QTabBar* bar = Get<QTabWidget>("TabStrip1")->tabBar();
        // Moves to another page first: index 0 and the focus in the box can then hold after OK
        // only if the refusal brings the page back.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());

        Click("cmdOK");

        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(m_closings, 0);
        ASSERT_EQ(m_prompts.notices.size(), 1u);
        const std::string& text = m_prompts.notices[0].text;
        EXPECT_NE(text.find(c.field), std::string::npos) << text;
        EXPECT_NE(text.find("0から999"), std::string::npos) << text;
        EXPECT_EQ(box->text(), QString::fromUtf8(c.typed)) << "what was typed stays";
        EXPECT_EQ(Get<QTabWidget>("TabStrip1")->currentIndex(), 0);
        EXPECT_TRUE(box->hasFocus());
        EXPECT_EQ(Stored("CUTLINE1"), "40");
        EXPECT_EQ(Stored("CUTLINE2"), "80");
        m_dialog.reset();
    }
    for (const char* typed : {"0", "999", "040"}) {
        SCOPED_TRACE(typed);
        m_prompts = ScriptedPrompts();
        Form2& dialog = Open();
        Get<QLineEdit>("txtCutLine1")->setText(QString::fromUtf8(typed));
        Click("cmdOK");
        EXPECT_FALSE(dialog.isVisible());
        // The text is stored as given: "040" keeps its leading zero and does not become 40.
        EXPECT_EQ(Stored("CUTLINE1"), typed);
        m_dialog.reset();
    }
}

// A stored count left untouched is not the user's typing: OK takes it, as it takes every
// other stored value. Opened from a Save to mend it, the dialog refuses it.
TEST_F(Form2Test, AnUntouchedStoredCountPassesUnlessTheDialogWasOpenedToMendIt) {
    WriteIni("[DEFAULT]\r\nCUTLINE1=abc\r\nCUTLINE2=80\r\n");
    Form2& dialog = Open();
    Click("cmdOK");
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(m_closings, 1);

    m_prompts.AllowNotices();
    // The closing callback is null here, where Open() passes one that counts. Nothing else differs
    // in how the dialog is made, and with "abc" still stored, OK now refuses what it took above.
    m_dialog = std::make_unique<Form2>(m_folder, m_prompts, nullptr, nullptr);
    m_dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_dialog.get()));
    Click("cmdOK");
    EXPECT_TRUE(m_dialog->isVisible());
    ASSERT_EQ(m_prompts.notices.size(), 1u);
    EXPECT_NE(m_prompts.notices[0].text.find("「abc」"), std::string::npos);
    EXPECT_NE(Get<QLabel>("lblCaution")->text().indexOf(QStringLiteral("そのまま保存を続けます")),
              -1);
}

}  // namespace
}  // namespace brevalo::ui
