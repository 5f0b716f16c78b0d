#pragma once
// A check box's state, as the sheet, the settings file and the drafts hold it.

#include <optional>

namespace brevalo {

// Stored and shown as the numbers 0, 1 and 2. Only Checked counts as checked wherever a
// state is tested.
enum class CheckState : int { Unchecked = 0, Checked = 1, Grayed = 2 };

inline bool IsChecked(CheckState state) {
    return state == CheckState::Checked;
}

inline int CheckStateNumber(CheckState state) {
    return static_cast<int>(state);
}

// The state a stored number names, or nothing for a number that names none: the one place
// that knows the range.
inline std::optional<CheckState> CheckStateFromNumber(long number) {
    if (number < CheckStateNumber(CheckState::Unchecked) ||
        number > CheckStateNumber(CheckState::Grayed)) {
        return std::nullopt;
    }
    return static_cast<CheckState>(number);
}

}  // namespace brevalo
