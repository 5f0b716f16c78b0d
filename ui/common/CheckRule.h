#pragma once
// The check rule on the widgets: a box enables or disables the field it governs.

class QWidget;

namespace brevalo::ui {

class CheckBox;

// Brings the field in line with the box's state now (FieldEnabledFor in readme/ReadMeSheet.h).
void ApplyCheckRule(const CheckBox* box, QWidget* field, bool inverted);
// Runs the rule whenever the box's state changes, by a click or from code.
void ConnectCheckRule(CheckBox* box, QWidget* field, bool inverted);

}  // namespace brevalo::ui
