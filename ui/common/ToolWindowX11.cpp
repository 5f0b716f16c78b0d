// A bare tool window on X11: out of the task bar and without an icon, for the window manager
// to read as it maps the window.
#include <QGuiApplication>
#include <QWidget>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "ui/common/ToolWindow.h"

namespace brevalo::ui::platform {

void LeaveBare(QWidget* window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->display() == nullptr) {
        return;  // another platform (offscreen, Wayland): nothing to say
    }
    Display* display = x11->display();
    // Qt adds its own states to the property when it maps the window and keeps this one.
    Atom skip = XInternAtom(display, "_NET_WM_STATE_SKIP_TASKBAR", False);
    XChangeProperty(display, static_cast<::Window>(window->winId()),
                    XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeAppend,
                    reinterpret_cast<const unsigned char*>(&skip), 1);
    // A dialog rather than the utility window Qt makes of a tool window, so that window
    // managers that honour the type give it a dialog's frame, without minimise or maximise.
    Atom dialog = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    XChangeProperty(display, static_cast<::Window>(window->winId()),
                    XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&dialog), 1);
    // No icon: the window manager then draws none (or its own) instead of the program's.
    XDeleteProperty(display, static_cast<::Window>(window->winId()),
                    XInternAtom(display, "_NET_WM_ICON", False));
    XFlush(display);
}

}  // namespace brevalo::ui::platform
