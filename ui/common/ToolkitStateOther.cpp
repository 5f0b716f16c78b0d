#include "ui/common/ToolkitState.h"

namespace brevalo::ui {

// KeepToolkitStateIn has moved Qt's settings file already.
ToolkitWritesDiscarded::ToolkitWritesDiscarded() = default;
ToolkitWritesDiscarded::~ToolkitWritesDiscarded() = default;

}  // namespace brevalo::ui
