#pragma once
// The keys a keyboard user reaches a window's menu, commands and pages with, the same on
// every platform.

#include <QKeySequence>

#include <functional>
#include <initializer_list>

class QMainWindow;
class QWidget;

namespace brevalo::ui {

// F10 opens the menu bar for the keyboard, as Alt alone does: the first entry is marked,
// the arrow keys move, Enter runs, Escape goes back to the field.
void F10OpensTheMenu(QMainWindow* window);

struct CommandKey {
    QKeySequence keys;
    std::function<void()> run;
};
// Each key runs its command anywhere in window.
void BindCommandKeys(QWidget* window, std::initializer_list<CommandKey> commands);

// Ctrl+Tab and Ctrl+PgDn call step(+1), Ctrl+Shift+Tab and Ctrl+PgUp step(-1), anywhere in
// window, text areas included.
void BindPageKeys(QWidget* window, std::function<void(int step)> step);

// The page step moves from, wrapping round at either end.
int SteppedPage(int current, int step, int count);

}  // namespace brevalo::ui
