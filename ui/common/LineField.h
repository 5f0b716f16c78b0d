#pragma once
// A one-line box holds one line, as a one-line box in any desktop toolkit does: a line break
// typed, pasted, dropped or put in from code becomes a space. A box with a length limit is
// never cut silently: what would make its text too long is refused, and when the user put in
// several characters at once (a paste, a drop, the input method) they are told.

#include <functional>

class QLineEdit;

namespace brevalo::ui {

// Every box of the factory is one-line (MakeTextBox).
void MakeOneLine(QLineEdit* box);

// At most `limit` characters. tooLong runs once the refused change is over, from the event
// loop, so a message never opens in the middle of the box's own editing.
void LimitLength(QLineEdit* box, int limit, std::function<void()> tooLong);

}  // namespace brevalo::ui
