#pragma once
// Fits a caption into the room the window's design leaves for it.

class QWidget;

namespace brevalo::ui {

// Makes a label's, check box's or button's caption show whole in the desktop font while
// the control keeps its design place: a label or check box first grows into the free space
// to its right (up to the next control in its row or the panel's edge) and about its
// vertical centre (up to the controls above and below), and may narrow where the design
// lets it touch its field; only if the caption still does not fit does that one control's
// font get smaller, a pixel at a time, down to a readable floor. A button keeps its design
// size and only ever gets the smaller font.
void FitCaption(QWidget* control);

// Fits every label, check box and button placed directly in the container, in the order
// they were made, against the places of their siblings.
void FitCaptions(QWidget* container);

}  // namespace brevalo::ui
