#pragma once
// The keyboard focus order of the main window as plain data: controls by their names.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace brevalo::ui {

using FocusOrder = std::vector<std::string>;

// The order the window has when it is created, before any tab is selected.
FocusOrder StartupFocusOrder();

// The controls page (1 to 5) puts right after the tab strip: its fields in the order of
// kSheetFields, the three buttons, its panel last; empty for any other page value.
FocusOrder PageFocusRow(int page);

// The order after selecting page: first, then the row as listed, then every other control
// in the order it had in current.
FocusOrder ReorderFocus(const FocusOrder& current, const std::string& first, const FocusOrder& row);

// order with every one of fields (in the sheet's order) that it lacks put right after the
// field before it in fields, or first when none comes before it.
FocusOrder WithEveryField(FocusOrder order, std::span<const std::string_view> fields);

inline constexpr const char* kTabStripName = "TabStrip1";

}  // namespace brevalo::ui
