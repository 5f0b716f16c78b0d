#pragma once
// Qt's own Japanese texts (standard buttons, the file dialog), built into the program.

class QCoreApplication;

namespace brevalo::ui {

// Installs the built-in Japanese translation of Qt's own texts on the application; every
// caption of the program is Japanese, so it is installed whatever the locale. False only if
// the translation could not be loaded (the program then runs with Qt's English texts).
bool InstallQtTranslation(QCoreApplication& application);

}  // namespace brevalo::ui
