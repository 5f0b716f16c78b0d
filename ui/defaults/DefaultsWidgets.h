#pragma once
// Stored defaults into a window's controls and back, through kDefaultsFields: the one place
// where either window puts them in.

#include <QString>

#include <array>
#include <functional>

#include "common/IoError.h"
#include "settings/DefaultsFields.h"
#include "settings/TemplateFile.h"
#include "settings/UserDefaults.h"

class QWidget;

namespace brevalo::ui {

enum class DefaultsWindow { Dialog, Main };

// The window's control of a field (its child of that name), or null where it has none.
QWidget* DefaultsControl(const QWidget* window, DefaultsWindow which, const DefaultsField& field);

// A window's controls of kDefaultsFields, by the table's order, found once the window is
// built: taking what they show then finds nothing by name.
using DefaultsControls = std::array<QWidget*, kDefaultsFields.size()>;
DefaultsControls FindDefaultsControls(const QWidget* window, DefaultsWindow which);

// Puts what Load gave into the controls: each key's text (empty when the file lacks the key),
// each check state the box can take (any other leaves it as it is), and each template that
// counts as read as its checked file, which the area reads when it first needs the text; a file
// it then cannot read leaves the area empty and goes to onTemplateFailure. The areas of the other
// templates are left as they are.
void PutDefaults(QWidget* window, DefaultsWindow which, const LoadedDefaults& loaded,
                 const std::function<void(TemplateFile, const IoError&)>& onTemplateFailure);

// What the dialog's controls show. A template area the user has not edited since PutDefaults
// gives no text: it still shows its file, which is not made into text to be compared. An
// edited one gives its text as sheet text in values, or with TemplateTexts::None no text at
// all: OK encodes straight from the area, or takes the bytes made while the user paused.
enum class TemplateTexts { Sheet, None };
struct ShownDefaults {
    UserDefaults values;
    std::array<bool, 5> templateUntouched{};  // by kTemplateOrder
};
ShownDefaults TakeDefaults(const DefaultsControls& dialog,
                           TemplateTexts texts = TemplateTexts::Sheet);

}  // namespace brevalo::ui
