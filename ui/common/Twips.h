#pragma once
// Window geometry is designed in twips: 15 twips make one logical pixel; Qt's high-DPI
// scaling maps logical pixels to the screen.

#include <QPoint>
#include <QRect>
#include <QSize>

namespace brevalo::ui {

constexpr int TwipsToPixels(int twips) { return (twips + 7) / 15; }

inline QRect TwipsRect(int left, int top, int width, int height) {
    return QRect(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width),
                 TwipsToPixels(height));
}
inline QPoint TwipsPoint(int left, int top) {
    return QPoint(TwipsToPixels(left), TwipsToPixels(top));
}
inline QSize TwipsSize(int width, int height) {
    return QSize(TwipsToPixels(width), TwipsToPixels(height));
}

}  // namespace brevalo::ui
