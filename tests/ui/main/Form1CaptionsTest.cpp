// The main window's captions in the desktop font: whole, inside their pages, clear of their
// fields, on every page.
#include <QCheckBox>
#include <QLabel>
#include <QTabBar>

#include "CaptionChecks.h"
#include "Form1Fixture.h"
#include "ui/common/CaptionFit.h"

namespace brevalo::ui {

using namespace brevalo::test;

namespace {

class CaptionsTest : public Form1Test, public ::testing::WithParamInterface<DesktopFontCase> {
protected:
    DesktopFont m_font{GetParam()};
};

// Each page is opened as a user opens it: a page fits its captions when first shown.
TEST_P(CaptionsTest, EveryCaptionShowsWholeBesideItsField) {
    Open();
    for (int page = 1; page < 5; ++page) {
        ClickTab(page);
    }
    ClickTab(0);
    ExpectAllCaptionsShowWhole(window.get());
}

// A page fitted only when first shown is fitted just as if it had been fitted as it was built.
TEST_P(CaptionsTest, APageFirstShownIsFittedAsAtOnce) {
    Open();
    ui::Form1 atOnce(folder, prompts, [] { return kToday; });
    atOnce.EnsurePagesBuilt();
    for (int page = 1; page < 5; ++page) {
        ClickTab(page);
        auto* frame = atOnce.findChild<QWidget*>(QStringLiteral("frame%1").arg(page));
        ASSERT_NE(frame, nullptr);
        FitCaptions(frame);
    }
    int compared = 0;
    for (const QWidget* control : atOnce.findChildren<QWidget*>()) {
        if (!control->parentWidget()->objectName().startsWith(QLatin1String("frame")) ||
            control->parentWidget()->objectName() == QLatin1String("frame0") ||
            (qobject_cast<const QLabel*>(control) == nullptr &&
             qobject_cast<const QCheckBox*>(control) == nullptr)) {
            continue;
        }
        SCOPED_TRACE(Name(control));
        const auto* shown = Find(control->objectName().toLatin1().constData());
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->geometry(), control->geometry());
        EXPECT_EQ(shown->font(), control->font());
        ++compared;
    }
    EXPECT_GT(compared, 0);
}

TEST_P(CaptionsTest, EveryTabShowsItsWholeCaption) {
    Open();
    ExpectTabCaptionsShowWhole(Find<QTabBar>("TabStrip1"));
}

INSTANTIATE_TEST_SUITE_P(DesktopFont, CaptionsTest, ::testing::ValuesIn(DesktopFontCases()),
                         DesktopFontName);

}  // namespace
}  // namespace brevalo::ui
