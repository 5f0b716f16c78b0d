#include "ui/common/WindowKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QShortcut>

namespace brevalo::ui {

void F10OpensTheMenu(QMainWindow* window) {
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), window);
    QObject::connect(f10, &QShortcut::activated, window, [window] {
        // The menu bar takes the keyboard on a lone Alt; F10 gives it that same Alt, so
        // it behaves exactly as after Alt (and leaves the same way).
        QWidget* at = QApplication::focusWidget() != nullptr ? QApplication::focusWidget()
                                                             : window->menuBar();
        for (const QEvent::Type type : {QEvent::ShortcutOverride, QEvent::KeyPress}) {
            QKeyEvent press(type, Qt::Key_Alt, Qt::NoModifier);
            QApplication::sendEvent(at, &press);
        }
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier);
        QApplication::sendEvent(at, &release);
    });
}

void BindCommandKeys(QWidget* window, std::initializer_list<CommandKey> commands) {
    for (const CommandKey& command : commands) {
        auto* shortcut = new QShortcut(command.keys, window);
        QObject::connect(shortcut, &QShortcut::activated, window, command.run);
    }
}

void BindPageKeys(QWidget* window, std::function<void(int step)> step) {
    const struct {
        QKeyCombination keys;
        int step;
    } pageKeys[] = {
        {Qt::CTRL | Qt::Key_Tab, 1},
        {Qt::CTRL | Qt::Key_PageDown, 1},
        // Shift turns Tab into Backtab on X11; both spellings are bound.
        {Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, -1},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_Tab, -1},
        {Qt::CTRL | Qt::Key_PageUp, -1},
    };
    for (const auto& key : pageKeys) {
        auto* shortcut = new QShortcut(QKeySequence(key.keys), window);
        QObject::connect(shortcut, &QShortcut::activated, window,
                         [step, by = key.step] { step(by); });
    }
}

int SteppedPage(int current, int step, int count) {
    return count <= 0 ? current : ((current + step) % count + count) % count;
}

}  // namespace brevalo::ui
