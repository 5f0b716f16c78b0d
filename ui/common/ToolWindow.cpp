#include "ui/common/ToolWindow.h"

#include <QWidget>

namespace brevalo::ui {

void MakeBareToolWindow(QWidget* window) {
    (void)window->winId();  // the platform window, before it is shown
    platform::LeaveBare(window);
}

}  // namespace brevalo::ui
