#pragma once
// What a tool window is besides its flags: no icon, no task-bar entry.

class QWidget;

namespace brevalo::ui {

// Creates the window's platform window and asks the desktop to show it without an icon and
// to leave it out of the task bar (on X11 no _NET_WM_ICON and _NET_WM_STATE_SKIP_TASKBAR,
// which a window manager reads as the window is mapped; Windows does both for tool windows
// itself), as a dialog that stays with its owner (transient for the owner's window, and on
// X11 of the dialog window type).
void MakeBareToolWindow(QWidget* window);

namespace platform {
// The desktop's part: nothing where the toolkit's flags already do it.
void LeaveBare(QWidget* window);
}  // namespace platform

}  // namespace brevalo::ui
