// The defaults dialog's captions in the desktop font: whole, inside their panels, clear of
// their fields and of the tab strip.
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "support/ScriptedPrompts.h"
#include "ui/defaults/Form2.h"
#include "ui/main/CaptionChecks.h"

namespace brevalo::ui {

using namespace brevalo::test;

namespace {

// Each test runs once for every entry of DesktopFontCases(), with m_font built from that entry
// before any dialog exists. Open() makes a Form2 over an empty temporary folder, shows it and
// waits until it is exposed. The tests then hand the whole dialog, or the tab bar of its strip, to
// the shared caption checks.
class Form2CaptionsTest : public ::testing::TestWithParam<DesktopFontCase> {
protected:
    Form2& Open() {
        EXPECT_TRUE(m_dir.isValid());
        const ProgramFolder folder = ProgramFolder::At(m_dir.path().toStdString() + "/", "brevalo");
        m_dialog = std::make_unique<Form2>(
            folder, m_prompts, [] {}, nullptr);
        m_dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_dialog.get()));
        return *m_dialog;
    }

    // Declared ahead of the dialog so that it outlives it: members are destroyed in reverse order,
    // so m_dialog goes first, while the font, the folder and the prompts are still there.
    DesktopFont m_font{GetParam()};
    QTemporaryDir m_dir;
    brevalo::test::ScriptedPrompts m_prompts;
    std::unique_ptr<Form2> m_dialog;
};

TEST_P(Form2CaptionsTest, EveryCaptionShowsWholeBesideItsField) {
    ExpectAllCaptionsShowWhole(&Open());
}

TEST_P(Form2CaptionsTest, EveryTabShowsItsWholeCaption) {
    Open();
    const auto* strip = m_dialog->findChild<QTabWidget*>(QStringLiteral("TabStrip1"));
    ASSERT_NE(strip, nullptr);
    ExpectTabCaptionsShowWhole(strip->tabBar());
}

INSTANTIATE_TEST_SUITE_P(DesktopFont, Form2CaptionsTest, ::testing::ValuesIn(DesktopFontCases()),
                         DesktopFontName);

}  // namespace
}  // namespace brevalo::ui
