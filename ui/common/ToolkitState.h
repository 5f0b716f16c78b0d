#pragma once
// Where Qt keeps what it remembers itself (the file dialog's last folder and its history).

#include <string>

namespace brevalo::ui {

// Qt's own settings file (QtProject.conf) goes into that folder instead of the home folder
// (~/.config), so that a portable program writes nothing outside its folder. Call before
// the first dialog. On Windows Qt's own settings are in the registry, which a path does
// not move: there ForgetToolkitState (ui/common/ToolkitStateWin32.cpp) takes them away.
void KeepToolkitStateIn(const std::string& folder);

}  // namespace brevalo::ui
