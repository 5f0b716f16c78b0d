#pragma once
// Ctrl+Z and Ctrl+Y (or Ctrl+Shift+Z) in the main window's text fields: a field's own undo
// comes first; only a field with nothing of its own to undo (or redo) leaves the key to the
// window's 元に戻す (やり直し), the sheet a reset replaced.

#include <QKeySequence>
#include <QList>
#include <QObject>

class QKeyEvent;

namespace brevalo::ui {

enum class HistoryKey { None, Undo, Redo };

// The window's keys of 元に戻す and やり直し.
QList<QKeySequence> UndoShortcuts();
QList<QKeySequence> RedoShortcuts();

HistoryKey HistoryKeyOf(const QKeyEvent& event);

// Installed on the window's text fields (QLineEdit, QPlainTextEdit).
class UndoKeys : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace brevalo::ui
