// The program: the main window with its prompts, on the toolkit's event loop.
#include <QApplication>
#include <QIcon>

#include "app/TextLocale.h"
#include "fileutil/ProgramDir.h"
#include "ui/common/QtTranslation.h"
#include "ui/common/QtUserPrompts.h"
#include "ui/defaults/DefaultsMessages.h"
#include "ui/main/Form1.h"

int main(int argc, char** argv) {
    brevalo::app::UseUtf8TextLocale();
    QApplication app(argc, argv);
    // Qt's own buttons and dialogs speak Japanese, as every caption of the program does.
    brevalo::ui::InstallQtTranslation(app);
    QApplication::setApplicationName(QStringLiteral("Brevalo"));
    QApplication::setApplicationVersion(QStringLiteral(BREVALO_VERSION_TEXT));
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/brevalo-16.png"), QSize(16, 16));
    icon.addFile(QStringLiteral(":/icons/brevalo-32.png"), QSize(32, 32));
    QApplication::setWindowIcon(icon);

    brevalo::ui::QtUserPrompts prompts;
    auto found = brevalo::ProgramFolder::FindRunning();
    if (!found) {
        prompts.Tell(brevalo::ui::ProgramFolderUnknownNotice(found.error()));
    }
    brevalo::ui::Form1 form1(found ? *found : brevalo::ProgramFolder{{}, {}, false}, prompts,
                             brevalo::ui::TodayLocal);
    form1.Startup();
    // Closing the main window, the last one, ends the loop and so the program.
    return QApplication::exec();
}
