#include "ui/common/ToolWindow.h"

namespace brevalo::ui::platform {

// Windows keeps a tool window out of the task bar and without an icon by its flags alone.
void LeaveBare(QWidget*) {}

}  // namespace brevalo::ui::platform
