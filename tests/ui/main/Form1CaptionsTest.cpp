// The main window's captions in the desktop font: whole, inside their pages, clear of their
// fields, on every page.
#include <QTabBar>

#include "CaptionChecks.h"
#include "Form1Fixture.h"

namespace brevalo::ui {

using namespace brevalo::test;

namespace {

class CaptionsTest : public Form1Test, public ::testing::WithParamInterface<DesktopFontCase> {
protected:
    DesktopFont m_font{GetParam()};
};

TEST_P(CaptionsTest, EveryCaptionShowsWholeBesideItsField) {
    ExpectAllCaptionsShowWhole(&Open());
}

TEST_P(CaptionsTest, EveryTabShowsItsWholeCaption) {
    Open();
    ExpectTabCaptionsShowWhole(Find<QTabBar>("TabStrip1"));
}

INSTANTIATE_TEST_SUITE_P(DesktopFont, CaptionsTest, ::testing::ValuesIn(DesktopFontCases()),
                         DesktopFontName);

}  // namespace
}  // namespace brevalo::ui
