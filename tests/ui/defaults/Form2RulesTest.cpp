// The defaults dialog's boxes switch their fields; the separator counts are short.
#include <QClipboard>

#include "Form2Fixture.h"

namespace brevalo::ui {

using namespace brevalo::test;

namespace {

TEST_F(Form2Test, ClickingTheBoxesSwitchesTheirFieldsAndKeepsTheText) {
    Open();
    // The text is set first so that the last check of this part can show it survived being
    // disabled and enabled again.
    auto* www = Get<QLineEdit>("txtWWW");
    www->setText(QStringLiteral("http://example.jp/"));
    // The box opens checked, so this click takes it from 1 to 0 and the field goes grey; the
    // second click brings both back.
    QTest::mouseClick(Get<CheckBox>("chkWWW"), Qt::LeftButton);
    EXPECT_EQ(State("chkWWW"), 0);
    EXPECT_FALSE(www->isEnabled());
    EXPECT_EQ(BackColourRole(www), ColourRole::ScrollBar);
    QTest::mouseClick(Get<CheckBox>("chkWWW"), Qt::LeftButton);
    EXPECT_EQ(State("chkWWW"), 1);
    EXPECT_TRUE(www->isEnabled());
    EXPECT_EQ(BackColourRole(www), ColourRole::WindowBackground);
    EXPECT_EQ(www->text(), QStringLiteral("http://example.jp/"));

    // The box and its area sit on the page at index 3, which is brought to the front before the
    // clicks.
    Get<QTabWidget>("TabStrip1")->setCurrentIndex(3);
    auto* respons = Get<QPlainTextEdit>("txtResponsibility");
    // The rule runs the other way here: the checked box holds the area disabled, so unchecking it
    // enables the area.
    QTest::mouseClick(Get<CheckBox>("chkResponsibility"), Qt::LeftButton);
    EXPECT_TRUE(respons->isEnabled());
    QTest::mouseClick(Get<CheckBox>("chkResponsibility"), Qt::LeftButton);
    EXPECT_FALSE(respons->isEnabled());
    EXPECT_EQ(BackColourRole(respons), ColourRole::ScrollBar);
}

TEST_F(Form2Test, CutLineBoxesTakeAtMostThreeCharacters) {
    Open();
    for (const char* name : {"txtCutLine1", "txtCutLine2"}) {
        auto* box = Get<QLineEdit>(name);
        box->setFocus();
        // Selecting the opening value lets the typing replace it; with "40" left in place, only
        // one more digit would fit.
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("12345"));
        EXPECT_EQ(box->text(), QStringLiteral("123")) << name;
        EXPECT_TRUE(box->inputMethodHints().testFlag(Qt::ImhPreferLatin)) << name;
    }
}

// A longer paste is refused and told, never cut.
TEST_F(Form2Test, ALongPasteIntoACutLineBoxIsToldNotCut) {
    Open();
    auto* count = Get<QLineEdit>("txtCutLine1");
    count->setFocus();
    count->selectAll();
    QApplication::clipboard()->setText(QStringLiteral("1234"));
    m_prompts.AllowNotices();
    QTest::keyClick(count, Qt::Key_V, Qt::ControlModifier);
    QApplication::processEvents();  // the notice comes once the refused paste is over
    // The "40" was selected when the paste came, so this also shows that a refused paste does not
    // delete the selection.
    EXPECT_EQ(count->text(), QStringLiteral("40"));
    ASSERT_EQ(m_prompts.notices.size(), 1u);
    EXPECT_EQ(m_prompts.notices[0].text,
              "「区切り（ ＿/ ）の数」に入るのは3文字までです。\r\n"
              "貼り付けた文字は長すぎるため、入れませんでした。\r\n"
              "入っていた内容はそのままです。");

    // A paste that fits goes in, a line break as a space.
    QApplication::clipboard()->setText(QStringLiteral("1\n2"));
    // "1\n2" is three characters with the break counted as one, exactly the limit, and it replaces
    // the "40" that is still selected.
    QTest::keyClick(count, Qt::Key_V, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(count->text(), QStringLiteral("1 2"));
    // Still the one notice from before: the paste that fits adds none.
    EXPECT_EQ(m_prompts.notices.size(), 1u);
}

}  // namespace
}  // namespace brevalo::ui
