#include "ui/main/UndoKeys.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace brevalo::ui {

namespace {

// Whether the field has a step of its own for the key, and takes that step.
bool FieldStep(QObject* field, HistoryKey key, bool take) {
    const bool undo = key == HistoryKey::Undo;
    if (auto* line = qobject_cast<QLineEdit*>(field)) {
        if (line->isReadOnly() || !(undo ? line->isUndoAvailable() : line->isRedoAvailable())) {
            return false;
        }
        if (take) {
            undo ? line->undo() : line->redo();
        }
        return true;
    }
    if (auto* area = qobject_cast<QPlainTextEdit*>(field)) {
        const QTextDocument* document = area->document();
        if (area->isReadOnly() ||
            !(undo ? document->isUndoAvailable() : document->isRedoAvailable())) {
            return false;
        }
        if (take) {
            undo ? area->undo() : area->redo();
        }
        return true;
    }
    return false;
}

}  // namespace

QList<QKeySequence> UndoShortcuts() {
    return {QKeySequence(Qt::CTRL | Qt::Key_Z)};
}

QList<QKeySequence> RedoShortcuts() {
    // Windows' Ctrl+Y first; Ctrl+Shift+Z as many programs elsewhere have it.
    return {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)};
}

HistoryKey HistoryKeyOf(const QKeyEvent& event) {
    const QKeySequence pressed(event.keyCombination());
    if (UndoShortcuts().contains(pressed)) {
        return HistoryKey::Undo;
    }
    if (RedoShortcuts().contains(pressed)) {
        return HistoryKey::Redo;
    }
    return HistoryKey::None;
}

bool UndoKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress) {
        return false;
    }
    auto* key = static_cast<QKeyEvent*>(event);
    const HistoryKey history = HistoryKeyOf(*key);
    if (history == HistoryKey::None) {
        return false;
    }
    if (event->type() == QEvent::ShortcutOverride) {
        // A field with its own step keeps the key; one without lets the window's entry
        // have it (the override left unaccepted).
        if (FieldStep(watched, history, false)) {
            key->accept();
        } else {
            key->ignore();
        }
        return true;
    }
    // The key reached the field: its own step, also for a key its platform does not bind
    // (Ctrl+Y on X11).
    FieldStep(watched, history, true);
    return true;
}

}  // namespace brevalo::ui
