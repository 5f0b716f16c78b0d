#include "ui/common/CheckBox.h"

namespace brevalo::ui {

CheckBox::CheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {
    setTristate(true);
}

CheckState CheckBox::state() const {
    switch (checkState()) {
        case Qt::Unchecked:
            return Unchecked;
        case Qt::Checked:
            return Checked;
        case Qt::PartiallyChecked:
            return Grayed;
    }
    return Unchecked;
}

void CheckBox::setState(int state) {
    // QCheckBox emits stateChanged only when the state really changes.
    switch (state) {
        case Unchecked:
            setCheckState(Qt::Unchecked);
            break;
        case Checked:
            setCheckState(Qt::Checked);
            break;
        case Grayed:
            setCheckState(Qt::PartiallyChecked);
            break;
        default:
            break;
    }
}

void CheckBox::nextCheckState() {
    // A click knows only checked and unchecked; a grayed box becomes unchecked.
    setCheckState(checkState() == Qt::Unchecked ? Qt::Checked : Qt::Unchecked);
}

}  // namespace brevalo::ui
