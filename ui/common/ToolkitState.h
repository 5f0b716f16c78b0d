#pragma once
// Where Qt keeps what it remembers itself (the file dialog's last folder and its history).

#include <string>

namespace brevalo::ui {

// Qt's own settings file (QtProject.conf) goes into that folder instead of the home folder
// (~/.config), so that a portable program writes nothing outside its folder. Call before
// the first dialog.
void KeepToolkitStateIn(const std::string& folder);

// On Windows Qt keeps its own settings in the registry (HKCU\Software\QtProject), which no
// path moves: while one of these lives, the current user's registry is a scratch key that
// is removed at its end, so what Qt writes then goes nowhere. Elsewhere it does nothing.
// Only while a file dialog is made and destroyed, when it reads and writes its state:
// Windows' own dialog reads the user's registry while it is open.
class ToolkitWritesDiscarded {
public:
    ToolkitWritesDiscarded();
    ~ToolkitWritesDiscarded();
    ToolkitWritesDiscarded(const ToolkitWritesDiscarded&) = delete;
    ToolkitWritesDiscarded& operator=(const ToolkitWritesDiscarded&) = delete;

private:
    void* m_scratch = nullptr;  // the registry key in place of the user's, if any
};

}  // namespace brevalo::ui
