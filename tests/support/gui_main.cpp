// Runs GoogleTest inside a QApplication, on the offscreen platform unless one is chosen, with
// Qt's own texts in Japanese and the look the program gives itself.
#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

#include "ui/common/DesktopLook.h"
#include "ui/common/QtTranslation.h"

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    brevalo::ui::InstallQtTranslation(app);  // the dialogs' tests show that it took
    // The program's own style and font, so the windows are tried as users see them.
    brevalo::ui::ApplyDesktopLook();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
