#pragma once
// The keyboard focus order of the main window as plain data: controls by their names.

#include <string>
#include <vector>

namespace brevalo::ui {

using FocusOrder = std::vector<std::string>;

// The order the window has when it is created, before any tab is selected.
FocusOrder StartupFocusOrder();

// The controls page (1 to 5) puts right after the tab strip, its panel last; empty for any
// other page value.
FocusOrder PageFocusRow(int page);

// The order after selecting page: first, then the row as listed, then every other control
// in the order it had in current.
FocusOrder ReorderFocus(const FocusOrder& current, const std::string& first, const FocusOrder& row);

inline constexpr const char* kTabStripName = "TabStrip1";

}  // namespace brevalo::ui
