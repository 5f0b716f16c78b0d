#include "ui/common/FieldEnabling.h"

#include <QApplication>
#include <QVariant>

namespace brevalo::ui {

namespace {

constexpr const char* kRoleProperty = "brevaloBackColourRole";

QColor Blend(const QColor& a, const QColor& b) {
    return QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2);
}

}  // namespace

QColor RoleColour(ColourRole role, const QPalette& desktop) {
    switch (role) {
        case ColourRole::WindowBackground:
            return desktop.color(QPalette::Active, QPalette::Base);
        case ColourRole::ScrollBar:
            // A scroll-bar trough grey: halfway between the button face and its shadow, so
            // it stays apart from the plain window grey used for the menu role.
            return Blend(desktop.color(QPalette::Active, QPalette::Button),
                         desktop.color(QPalette::Active, QPalette::Mid));
        case ColourRole::Menu:
            return desktop.color(QPalette::Active, QPalette::Window);
    }
    return desktop.color(QPalette::Active, QPalette::Base);
}

void SetBackColour(QWidget* field, ColourRole role) {
    if (field == nullptr) {
        return;
    }
    const QColor colour = RoleColour(role, QApplication::palette());
    QPalette palette = field->palette();
    // Every group, Disabled included, so a disabled field shows its colour too.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, colour);
    }
    field->setPalette(palette);
    field->setProperty(kRoleProperty, static_cast<int>(role));
}

ColourRole BackColourRole(const QWidget* field) {
    if (field == nullptr) {
        return ColourRole::WindowBackground;
    }
    const QVariant stored = field->property(kRoleProperty);
    if (!stored.isValid()) {
        return ColourRole::WindowBackground;
    }
    return static_cast<ColourRole>(stored.toInt());
}

void SetFieldEnabled(QWidget* control, bool enable, bool keepColour) {
    if (control == nullptr) {
        return;
    }
    control->setEnabled(enable);
    if (!keepColour) {
        SetBackColour(control, enable ? ColourRole::WindowBackground : ColourRole::ScrollBar);
    }
}

}  // namespace brevalo::ui
