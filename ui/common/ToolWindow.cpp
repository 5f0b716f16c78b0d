#include "ui/common/ToolWindow.h"

#include <QWidget>
#include <QWindow>

namespace brevalo::ui {

void MakeBareToolWindow(QWidget* window) {
    (void)window->winId();  // the platform window, before it is shown
    // A dialog of its owner's window even when the owner is not on screen yet (the first
    // start): window managers keep it above the owner and in the owner's group.
    if (QWidget* owner =
            window->parentWidget() != nullptr ? window->parentWidget()->window() : nullptr) {
        (void)owner->winId();
        window->windowHandle()->setTransientParent(owner->windowHandle());
    }
    platform::LeaveBare(window);
}

}  // namespace brevalo::ui
