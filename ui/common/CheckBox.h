#pragma once

#include <QCheckBox>
#include <optional>

#include "readme/ReadMeSheet.h"

namespace brevalo::ui {

// A check box with three states in which a click toggles only between unchecked and
// checked; the grayed state comes only from code (a stored default).
class CheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit CheckBox(const QString& text, QWidget* parent = nullptr);

    CheckState state() const;
    // A new state runs stateChanged (and so the rule); nothing (a stored text that is no
    // state) leaves the box as it is.
    void setState(std::optional<CheckState> state);

protected:
    void nextCheckState() override;
};

}  // namespace brevalo::ui
