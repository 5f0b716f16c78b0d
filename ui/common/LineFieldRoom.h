#pragma once
// Where a one-line box puts its text. Qt centres the font's whole line (ascent plus descent)
// in the box; tall Japanese UI fonts keep room above their glyphs, so their ink sits low and,
// in the design's 18-pixel boxes, loses its descenders. What has to show is the ink.

#include <optional>

namespace brevalo::ui {

struct TextRoomInput {
    int contentsTop;     // the box's contents, inside its frame
    int contentsHeight;  //
    int ascent;          // the font's line, as QLineEdit lays it out: QFontMetrics::ascent()
    int lineHeight;      // and QFontMetrics::height()
    double inkTop;       // the highest and lowest ink of the font's glyphs, from the baseline
    double inkBottom;    // (inkTop negative above it), in logical pixels
    double ratio;        // device pixels to a logical one
};

// The text margins (negative ones reach over the frame) that put the font's line where its
// ink is nearest the middle of the contents with every device row of it inside them, and
// the text's clip a little taller than the line. Nothing when the ink does not fit.
struct TextMarginsY {
    int top;
    int bottom;
};
std::optional<TextMarginsY> MarginsCentringInk(const TextRoomInput& input);

}  // namespace brevalo::ui
