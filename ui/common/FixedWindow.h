#pragma once
// A top-level window of the design's fixed outer size, frame and caption included.

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QSize>

class QWidget;

namespace brevalo::ui {

// Keeps a window's outer size: its client area is the outer size less the frame. A window
// manager reports the frame only once it has framed the window (after mapping, and again
// when it reframes it), so the size is fitted again whenever the window is shown, moved or
// exposed; before that, the frame of another window (the owner) serves as the guess.
class FixedOuterSize : public QObject {
public:
    // outer: the design's outer size in pixels. guessFrom: a window whose frame the unmapped
    // window will probably get (may be null).
    FixedOuterSize(QWidget* window, QSize outer, const QWidget* guessFrom = nullptr);

    // Fits the client area to the frame known now.
    void Apply();
    // Moves the window so that the centre of its outer rectangle lies at centre.
    void CentreOn(QPoint centre);
    QSize Outer() const { return m_outer; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMargins Frame() const;
    void WatchPlatformWindow();

    QWidget* m_window;
    QSize m_outer;
    const QWidget* m_guessFrom;
    bool m_watchingPlatformWindow = false;
};

}  // namespace brevalo::ui
