#include "ui/common/CheckRule.h"

#include <optional>

#include "readme/ReadMeSheet.h"
#include "ui/common/CheckBox.h"
#include "ui/common/FieldEnabling.h"

namespace brevalo::ui {

void ApplyCheckRule(const CheckBox* box, QWidget* field, bool inverted) {
    if (const std::optional<bool> enable = FieldEnabledFor(box->state(), inverted)) {
        SetFieldEnabled(field, *enable, false);
    }
}

void ConnectCheckRule(CheckBox* box, QWidget* field, bool inverted) {
    // stateChanged comes for clicks and for states set from code alike, only on a change.
    QObject::connect(box, &QCheckBox::stateChanged, box,
                     [box, field, inverted](int) { ApplyCheckRule(box, field, inverted); });
}

}  // namespace brevalo::ui
