// The program: the main window with its prompts, on the toolkit's event loop.
#include <QApplication>
#include <QFileInfo>
#include <QIcon>

#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/StandardOutput.h"
#include "app/TextLocale.h"
#include "common/Version.h"
#include "fileutil/ProgramDir.h"
#include "ui/common/DesktopLook.h"
#include "ui/common/QtTranslation.h"
#include "ui/common/QtUserPrompts.h"
#include "ui/common/TextConversion.h"
#include "ui/common/ToolkitState.h"
#include "ui/defaults/DefaultsMessages.h"
#include "ui/main/Form1.h"

int main(int argc, char** argv) {
    const brevalo::app::ProgramIdentity identity{brevalo::kVersionText, BREVALO_COPYRIGHT_TEXT};
    // --help and --version are answered before the toolkit starts, so they need no desktop.
    const std::vector<std::string> given(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (const auto printed = brevalo::app::ReadCommandLine(given, identity).printed) {
        return brevalo::app::WriteStandardOutput(*printed) ? 0 : 1;
    }
    brevalo::app::UseUtf8TextLocale();
    QApplication app(argc, argv);
    // Qt's own buttons and dialogs speak Japanese, as every caption of the program does.
    brevalo::ui::InstallQtTranslation(app);
    brevalo::ui::ApplyDesktopLook();
    QApplication::setApplicationName(QStringLiteral("Brevalo"));
    QApplication::setApplicationVersion(QLatin1String(brevalo::kVersionText));
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/brevalo-16.png"), QSize(16, 16));
    icon.addFile(QStringLiteral(":/icons/brevalo-32.png"), QSize(32, 32));
    QApplication::setWindowIcon(icon);

    brevalo::ui::QtUserPrompts prompts;
    // Qt has taken its own options out of the arguments by now.
    std::vector<std::string> arguments;
    for (const QString& argument : QApplication::arguments().mid(1)) {
        arguments.push_back(brevalo::ui::FromQt(argument));
    }
    const brevalo::app::CommandLine commandLine =
        brevalo::app::ReadCommandLine(arguments, identity);
    if (commandLine.refusal) {
        prompts.Tell(*commandLine.refusal);
        return 2;
    }
    auto found = brevalo::ProgramFolder::FindRunning();
    if (found) {
        brevalo::ui::KeepToolkitStateIn(found->dir);
    } else {
        prompts.Tell(brevalo::ui::ProgramFolderUnknownNotice(found.error()));
    }
    brevalo::ui::Form1 form1(found ? *found : brevalo::ProgramFolder{}, prompts,
                             brevalo::ui::TodayLocal);
    form1.Startup();
    if (commandLine.readMePath) {
        // Absolute, so that Save offers the file wherever the program was started.
        form1.OpenReadMe(brevalo::ui::FromQt(
            QFileInfo(brevalo::ui::ToQt(*commandLine.readMePath)).absoluteFilePath()));
    }
    // Closing the main window, the last one, ends the loop and so the program.
    return QApplication::exec();
}
