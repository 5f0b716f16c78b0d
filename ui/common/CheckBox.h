#pragma once

#include <QCheckBox>

#include "readme/ReadMeSheet.h"

namespace brevalo::ui {

// A check box with three states in which a click toggles only between unchecked and
// checked; the grayed state comes only from code (a stored default).
class CheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit CheckBox(const QString& text, QWidget* parent = nullptr);

    CheckState state() const;
    // Any other value than 0, 1 or 2 (a stored text that is no state) leaves the box as it
    // is; a new state runs stateChanged (and so the rule).
    void setState(int state);

protected:
    void nextCheckState() override;
};

}  // namespace brevalo::ui
