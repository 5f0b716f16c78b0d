#include "ui/common/ToolkitState.h"

#include <QSettings>

#include "ui/common/TextConversion.h"

namespace brevalo::ui {

void KeepToolkitStateIn(const std::string& folder) {
    // The file dialog asks for Qt's native format by name; elsewhere the INI format.
    // Both scopes: what is read must be what was written, not a system-wide file.
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope}) {
            QSettings::setPath(format, scope, ToQt(folder));
        }
    }
    QSettings::setDefaultFormat(QSettings::IniFormat);
}

}  // namespace brevalo::ui
