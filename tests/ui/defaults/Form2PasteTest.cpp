// Pastes and drops of every kind into every template area of the defaults dialog.
#include "Form2Fixture.h"
#include "support/PasteKinds.h"

namespace brevalo::ui {

using namespace brevalo::test;

namespace {

TEST_F(Form2Test, EveryTemplateAreaTakesOnlyPlainTextFromAPasteOrADropAndSurvivesTheRest) {
    Open();
    QTabBar* bar = Get<QTabWidget>("TabStrip1")->tabBar();
    const struct {
        const char* name;
        int tab;
    } areas[] = {{"txtInstall", 1},
                 {"txtUnInstall", 2},
                 {"txtResponsibility", 3},
                 {"txtlblMoney1", 4},
                 {"txtlblMoney2", 4}};
    for (const auto& a : areas) {
        SCOPED_TRACE(a.name);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(a.tab).center());
        if (a.name == std::string_view("txtResponsibility")) {
            QTest::mouseClick(Get<CheckBox>("chkResponsibility"),
                              Qt::LeftButton);  // frees the area
        }
        PasteAndDropEachKind(Get<QPlainTextEdit>(a.name));
    }
}

}  // namespace
}  // namespace brevalo::ui
