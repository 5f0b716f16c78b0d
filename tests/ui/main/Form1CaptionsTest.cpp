// The main window's captions in the desktop font: whole, inside their pages, clear of their
// fields, on every page.
#include <QTabBar>

#include "CaptionChecks.h"
#include "Form1Fixture.h"

namespace brevalo::ui::testing {
namespace {

using CaptionsTest = Form1Test;

TEST_F(CaptionsTest, EveryCaptionShowsWholeBesideItsField) {
    ExpectAllCaptionsShowWhole(&Open());
}

TEST_F(CaptionsTest, EveryTabShowsItsWholeCaption) {
    Open();
    ExpectTabCaptionsShowWhole(Find<QTabBar>("TabStrip1"));
}

}  // namespace
}  // namespace brevalo::ui::testing
