#pragma once
// Fits a caption into the room the window's design leaves for it.

class QFont;
class QSize;
class QString;
class QTabBar;
class QWidget;

namespace brevalo::ui {

// Makes a label's, check box's or button's caption show whole in the desktop font while
// the control keeps its design place as far as it can: a label or check box first grows
// into the free space to its right (up to the next control in its row or the panel's
// edge), then a label also to its left (a check box keeps its left edge), and both about
// their vertical centre (up to the controls above and below); either may narrow where the
// design lets it touch its field. Only if the caption does not fit in all that room does
// that one control's font get smaller, a pixel at a time, down to a readable floor. A
// button keeps its design size and only ever gets the smaller font.
void FitCaption(QWidget* control);

// Fits every label, check box and button placed directly in the container, in the order
// they were made, against the places of their siblings.
void FitCaptions(QWidget* container);

// Fits the container's captions as FitCaptions does, but only when the container is first
// shown: a page out of view costs nothing at start-up. Nothing may move or hide its
// controls before then, as their places then are what the captions are fitted against.
void FitCaptionsWhenFirstShown(QWidget* container);

// Gives a tab strip a smaller font, down to the same floor, until its row of tabs fits
// the width without scroll buttons.
void FitTabRow(QTabBar* strip, int width);

// The size a caption's text takes in a font, as the text is laid out with the fonts that
// really draw it (the Japanese glyphs often come from a fallback font), with a pixel of
// slack on the right.
QSize CaptionTextSize(const QString& caption, const QFont& font);

// The smallest font a caption may get for a desktop font of the given pixel size.
int FloorPixels(int desktopPixels);

}  // namespace brevalo::ui
