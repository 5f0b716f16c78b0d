#pragma once
// Enabling and disabling a control together with its back colour.

#include <QColor>
#include <QPalette>
#include <QWidget>

namespace brevalo::ui {

// The three back-colour roles, taken from the desktop palette.
enum class ColourRole {
    WindowBackground,  // an editable text field (a field a rule enables)
    ScrollBar,         // a field a rule disables
    Menu,              // the design colour of fields that start disabled
};

QColor RoleColour(ColourRole role, const QPalette& desktop);

// Sets the back colour a text field shows, enabled or not.
void SetBackColour(QWidget* field, ColourRole role);
// The role last given to the field (WindowBackground when never set).
ColourRole BackColourRole(const QWidget* field);

// First the enabled state; then, unless keepColour, the back colour: WindowBackground when
// enabling, ScrollBar when disabling. Nothing else changes.
void SetFieldEnabled(QWidget* control, bool enable, bool keepColour);

}  // namespace brevalo::ui
