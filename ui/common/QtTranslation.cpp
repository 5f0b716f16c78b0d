#include "ui/common/QtTranslation.h"

#include <QCoreApplication>
#include <QTranslator>

namespace brevalo::ui {

bool InstallQtTranslation(QCoreApplication& application) {
    // Owned by the application, so it lives as long as the texts it translates.
    auto* translator = new QTranslator(&application);
    if (!translator->load(QStringLiteral(":/translations/qtbase_ja.qm"))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

}  // namespace brevalo::ui
