#include "ui/common/LineFieldRoom.h"

#include <cmath>

namespace brevalo::ui {

namespace {

constexpr int kPastLine = 2;

}  // namespace

std::optional<TextMarginsY> MarginsCentringInk(const TextRoomInput& input) {
    const double ratio = input.ratio;
    const double top = input.contentsTop;
    const double bottom = input.contentsTop + input.contentsHeight;
    // The device rows wholly inside the contents; the baseline is on a logical pixel, which
    // is drawn on the nearest device row.
    const auto firstRow = static_cast<long>(std::ceil(top * ratio));
    const auto lastRow = static_cast<long>(std::floor(bottom * ratio)) - 1;
    // Scaled, the glyphs are drawn from unhinted outlines, which may reach a row past the
    // ink measured.
    const long slack = ratio == 1.0 ? 0 : 1;
    const double centred = (top + bottom) / 2 - (input.inkTop + input.inkBottom) / 2;
    std::optional<int> best;
    for (auto tried = static_cast<int>(std::floor(centred)) - 2;
         tried <= static_cast<int>(std::ceil(centred)) + 2; ++tried) {
        const double drawn = std::round(tried * ratio);
        const auto inkFirst = static_cast<long>(std::floor(drawn + input.inkTop * ratio)) - slack;
        const auto inkLast =
            static_cast<long>(std::ceil(drawn + input.inkBottom * ratio)) - 1 + slack;
        if (inkFirst >= firstRow && inkLast <= lastRow &&
            (!best || std::abs(tried - centred) < std::abs(*best - centred))) {
            best = tried;
        }
    }
    if (!best) {
        return std::nullopt;
    }
    const int baseline = *best;
    // QLineEdit puts the line in the middle of its clip; a clip two pixels taller than the
    // line at each end keeps what a glyph's smoothing draws past the font's ascent and descent.
    const int clipTop = baseline - input.ascent - kPastLine;
    const int clipBottom = baseline - input.ascent + input.lineHeight + kPastLine;
    return TextMarginsY{clipTop - input.contentsTop,
                        input.contentsTop + input.contentsHeight - clipBottom};
}

}  // namespace brevalo::ui
