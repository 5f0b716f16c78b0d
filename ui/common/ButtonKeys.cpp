/*
 * Makes Enter click a push button that has the focus, through an event filter that handles the key
 * before the button does.
 */
#include "ui/common/ButtonKeys.h"

#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QPushButton>

namespace brevalo::ui {

namespace {

// Qt's button takes Enter only as a default button; this takes it for the focused one.
class EnterPresses : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) {
            return false;
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Enter on the number pad carries KeypadModifier, which must not count as a held key.
        const Qt::KeyboardModifiers others = key->modifiers() & ~Qt::KeypadModifier;
        if (!enter || others != Qt::NoModifier) {
            return false;
        }
        auto* button = static_cast<QPushButton*>(watched);
        if (!key->isAutoRepeat() && button->isEnabled()) {
            button->click();
        }
        // Repeats of a held key are swallowed too, without another click.
        return true;
    }
};

}  // namespace

void EnterPressesWhenFocused(QPushButton* button) {
    // The button owns the filter and deletes it.
    button->installEventFilter(new EnterPresses(button));
}

}  // namespace brevalo::ui
