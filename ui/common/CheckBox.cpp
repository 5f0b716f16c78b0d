#include "ui/common/CheckBox.h"

namespace brevalo::ui {

CheckBox::CheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {
    setTristate(true);
}

CheckState CheckBox::state() const {
    switch (checkState()) {
        case Qt::Unchecked:
            return CheckState::Unchecked;
        case Qt::Checked:
            return CheckState::Checked;
        case Qt::PartiallyChecked:
            return CheckState::Grayed;
    }
    return CheckState::Unchecked;
}

void CheckBox::setState(std::optional<CheckState> state) {
    if (!state) {
        return;
    }
    // QCheckBox emits stateChanged only when the state really changes.
    switch (*state) {
        case CheckState::Unchecked:
            setCheckState(Qt::Unchecked);
            break;
        case CheckState::Checked:
            setCheckState(Qt::Checked);
            break;
        case CheckState::Grayed:
            setCheckState(Qt::PartiallyChecked);
            break;
    }
}

void CheckBox::nextCheckState() {
    // A click knows only checked and unchecked; a grayed box becomes unchecked.
    setCheckState(checkState() == Qt::Unchecked ? Qt::Checked : Qt::Unchecked);
}

}  // namespace brevalo::ui
