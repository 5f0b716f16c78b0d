// How the defaults dialog closes: the buttons, the close box, Enter, Escape and Space.
#include "Form2Fixture.h"

namespace brevalo::ui {

using namespace brevalo::test;

namespace {

// Closes the dialog by several routes and then looks at its visibility, the closing count and the
// files. The parameterised test edits one setting and one template, closes by OK, Cancel or the
// close box, and expects one call of the closing callback each time, with the files changed by OK
// alone. The two tests after it send Escape and Space to focused controls.
enum class CloseBy { Ok, Cancel, CloseBox };
// GoogleTest finds this through argument-dependent lookup, so a failing case prints the way of
// closing in words.
void PrintTo(CloseBy how, std::ostream* out) {
    *out << (how == CloseBy::Ok ? "OK" : how == CloseBy::Cancel ? "Cancel" : "close box");
}

class ClosingTest : public Form2Test, public ::testing::WithParamInterface<CloseBy> {};

TEST_P(ClosingTest, RunsTheResetOnceAndOnlyOkWrites) {
    WriteIni("[DEFAULT]\r\nMAKER=before\r\n");
    WriteBytes(Template(TemplateFile::Install), "old");
    // Taken once both files are written but before the dialog opens, so a write made while opening
    // would also show as a difference after Cancel or the close box.
    const auto before = Snapshot();
    Form2& dialog = Open();
    Get<QLineEdit>("txtMaker")->setText(QStringLiteral("after"));
    Get<QPlainTextEdit>("txtInstall")->setPlainText(QStringLiteral("new"));

    switch (GetParam()) {
        case CloseBy::Ok:
            Click("cmdOK");
            break;
        case CloseBy::Cancel:
            Click("cmdCancel");
            break;
        case CloseBy::CloseBox:
            dialog.close();
            break;
    }

    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(m_closings, 1);
    if (GetParam() == CloseBy::Ok) {
        EXPECT_EQ(Stored("MAKER"), "after");
        EXPECT_EQ(ReadBytes(Template(TemplateFile::Install)), "new");
    } else {
        EXPECT_EQ(Snapshot(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Form2, ClosingTest,
                         ::testing::Values(CloseBy::Ok, CloseBy::Cancel, CloseBy::CloseBox),
                         [](const ::testing::TestParamInfo<CloseBy>& param) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so PrintTo's "close box" with its space would not do.
                             switch (param.param) {
                                 case CloseBy::Ok:
                                     return std::string("Ok");
                                 case CloseBy::Cancel:
                                     return std::string("Cancel");
                                 case CloseBy::CloseBox:
                                     break;
                             }
                             return std::string("CloseBox");
                         });

// Enter presses only the focused button (Form2FocusTest); Escape presses none.
TEST_F(Form2Test, EscapeNeitherStoresNorCloses) {
    Form2& dialog = Open();
    for (const char* focus : {"txtMaker", "cmdOK", "cmdCancel"}) {
        QWidget* widget = Get<QWidget>(focus);
        widget->setFocus();
        QTest::keyClick(widget, Qt::Key_Escape);
        EXPECT_TRUE(dialog.isVisible()) << focus;
    }
    EXPECT_EQ(m_closings, 0);
    // No settings file was written at the start, so its absence shows that Escape stored nothing,
    // even with cmdOK focused.
    EXPECT_FALSE(fs::exists(Ini()));
}

TEST_F(Form2Test, SpacePressesTheFocusedButton) {
    Form2& dialog = Open();
    auto* ok = Get<QPushButton>("cmdOK");
    ok->setFocus();
    // A Qt button clicks when Space is released, and keyClick sends both the press and the
    // release.
    QTest::keyClick(ok, Qt::Key_Space);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(m_closings, 1);
    EXPECT_TRUE(fs::is_regular_file(Ini()));
}

}  // namespace
}  // namespace brevalo::ui
