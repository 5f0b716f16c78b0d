// Pastes and drops of every kind into every text area of the main window.
#include <QComboBox>
#include <QPlainTextEdit>

#include <utility>

#include "Form1Fixture.h"
#include "support/PasteKinds.h"

namespace brevalo::ui {

using namespace brevalo::test;

namespace {

TEST_F(Form1Test, EveryAreaTakesOnlyPlainTextFromAPasteOrADropAndSurvivesTheRest) {
    Open();
    // A paid program with both ways of paying, an introduction and its own terms: every area
    // takes input.
    Find<QComboBox>("cmbSoftType")->setCurrentIndex(1);
    for (const auto& [box, tab] :
         {std::pair{"chkIntro", 1}, {"chkRemit", 3}, {"chkLetter", 3}, {"chkResponsibility", 4}}) {
        ClickTab(tab);
        QTest::mouseClick(Find(box), Qt::LeftButton);
    }
    const struct {
        const char* name;
        int tab;
    } areas[] = {{"txtIntro", 1}, {"txtInstall", 2}, {"txtUnInstall", 2},
                 {"txtRemit", 3}, {"txtLetter", 3},  {"txtResponsibility", 4}};
    for (const auto& a : areas) {
        SCOPED_TRACE(a.name);
        ClickTab(a.tab);
        auto* area = Find<QPlainTextEdit>(a.name);
        ASSERT_TRUE(area->isEnabled());
        PasteAndDropEachKind(area);
    }
}

}  // namespace
}  // namespace brevalo::ui
