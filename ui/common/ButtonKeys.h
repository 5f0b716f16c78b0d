#pragma once
// The keys of a push button as on Windows: Enter, like Space, presses the button that has
// the focus; Enter on any other control presses nothing, since no window has a default
// button.

class QPushButton;

namespace brevalo::ui {

void EnterPressesWhenFocused(QPushButton* button);

}  // namespace brevalo::ui
