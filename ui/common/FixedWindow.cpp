/*
 * Fixes a window's client area to its outer size less the frame margins. The constructor makes a
 * first fit, and the event filter repeats it as the widget and its platform window report changes.
 * Both must be watched, because Expose goes to the QWindow, which may not exist yet at
 * construction.
 */
#include "ui/common/FixedWindow.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace brevalo::ui {

FixedOuterSize::FixedOuterSize(QWidget* window, QSize outer, const QWidget* guessFrom)
    : QObject(window), m_window(window), m_outer(outer), m_guessFrom(guessFrom) {
    window->installEventFilter(this);
    WatchPlatformWindow();
    Apply();
}

// Tries the window's own frame, then the guess window's, then zero margins.
QMargins FixedOuterSize::Frame() const {
    if (const QWindow* own = m_window->windowHandle(); own != nullptr && m_window->isVisible()) {
        return own->frameMargins();
    }
    if (m_guessFrom != nullptr && m_guessFrom->isVisible() &&
        m_guessFrom->windowHandle() != nullptr) {
        return m_guessFrom->windowHandle()->frameMargins();
    }
    return {};
}

void FixedOuterSize::Apply() {
    const QMargins frame = Frame();
    const QSize client(m_outer.width() - frame.left() - frame.right(),
                       m_outer.height() - frame.top() - frame.bottom());
    // With an outer size of 400x300 and margins of 8 left, right and bottom and 31 on top, the
    // client is 384x261. The second test catches a window that has the right size but is still
    // resizable.
    if (client != m_window->size() || m_window->minimumSize() != m_window->maximumSize()) {
        m_window->setFixedSize(client);
    }
}

void FixedOuterSize::CentreOn(QPoint centre) {
    // A top-level window's position is that of its frame.
    m_window->move(centre - QPoint(m_outer.width() / 2, m_outer.height() / 2));
}

void FixedOuterSize::WatchPlatformWindow() {
    if (m_watchingPlatformWindow) {
        return;
    }
    if (QWindow* platform = m_window->windowHandle()) {
        platform->installEventFilter(this);
        m_watchingPlatformWindow = true;
    }
}

bool FixedOuterSize::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::WinIdChange:
        case QEvent::Show:
            WatchPlatformWindow();
            Apply();
            break;
        case QEvent::Move:
        case QEvent::Expose:
            if (m_window->isVisible()) {
                Apply();
            }
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace brevalo::ui
