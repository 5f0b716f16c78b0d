#pragma once

#include <QCheckBox>

namespace brevalo::ui {

// A check box with three states in which a click toggles only between unchecked and
// checked; the grayed state comes only from code (a stored default).
class CheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit CheckBox(const QString& text, QWidget* parent = nullptr);

    int state() const;           // 0, 1 or 2
    void setState(int state);    // runs stateChanged (and so the rule) when it differs

protected:
    void nextCheckState() override;
};

}  // namespace brevalo::ui
