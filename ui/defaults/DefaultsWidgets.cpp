/*
 * Moves stored defaults between loaded data and a window's controls, with the table
 * kDefaultsFields deciding which control, which kind and which member belong together. PutDefaults
 * looks controls up by name as it goes and skips those the window lacks. TakeDefaults works from
 * an array found beforehand, whose slots follow the table's order. Template files are handed to
 * their areas as pending sources, so their text is not made here.
 */
#include "ui/defaults/DefaultsWidgets.h"

#include <QLineEdit>
#include <QWidget>

#include "settings/TemplateSource.h"
#include "ui/common/CheckBox.h"
#include "ui/common/TextArea.h"
#include "ui/common/TextConversion.h"

namespace brevalo::ui {

namespace {

// The control as the kind its field says (a test holds the table to both windows).
template <typename Control>
Control* As(QWidget* control) {
    // qobject_cast gives null for a control of another class, and Q_ASSERT stops there only in
    // builds that keep assertions.
    auto* typed = qobject_cast<Control*>(control);
    Q_ASSERT(typed != nullptr);
    return typed;
}

}  // namespace

QWidget* DefaultsControl(const QWidget* window, DefaultsWindow which, const DefaultsField& field) {
    const std::string_view name =
        which == DefaultsWindow::Dialog ? field.dialogControl : field.mainControl;
    if (name.empty()) {
        return nullptr;
    }
    // The length is passed along because a string_view need not end in a null. The search goes
    // through all descendants, so controls inside page panels are found too.
    return window->findChild<QWidget*>(
        QLatin1String(name.data(), static_cast<qsizetype>(name.size())));
}

DefaultsControls FindDefaultsControls(const QWidget* window, DefaultsWindow which) {
    DefaultsControls controls{};
    for (std::size_t f = 0; f < kDefaultsFields.size(); ++f) {
        // A missing control keeps its slot as null, so later indexes still match the table.
        controls[f] = DefaultsControl(window, which, kDefaultsFields[f]);
    }
    return controls;
}

void PutDefaults(QWidget* window, DefaultsWindow which, const LoadedDefaults& loaded,
                 const std::function<void(TemplateFile, const IoError&)>& onTemplateFailure) {
    const UserDefaults& values = loaded.values;
    for (const DefaultsField& field : kDefaultsFields) {
        QWidget* control = DefaultsControl(window, which, field);
        if (control == nullptr) {
            continue;
        }
        switch (field.kind) {
            case DefaultsKind::Text:
                // setText does not emit textEdited, so Form2, which connects to that signal before
                // loading, does not count these values as user edits.
                As<QLineEdit>(control)->setText(ToQt(values.*field.key().text));
                break;
            case DefaultsKind::Check:
                // A stored state other than 0, 1 or 2 leaves the box as it is.
                As<CheckBox>(control)->setState(values.*field.key().state);
                break;
            case DefaultsKind::Template: {
                const std::optional<TemplateHandle>& file = loaded.checkedTemplates[field.index];
                // Both are needed: the state says the template counts as read, and the handle is
                // dereferenced below.
                if (loaded.templates[field.index].state != FileRead::State::Read || !file) {
                    break;
                }
                // The callback outlives this loop, so it holds its own copies of the handler and
                // of the file's identity.
                As<TextArea>(control)->setPendingSource(
                    TemplateSource::OfFile(*file),
                    [onTemplateFailure, which = field.file()](const IoError& failure) {
                        onTemplateFailure(which, failure);
                    });
                break;
            }
        }
    }
}

// Every slot of dialog must hold a control of its field's kind; unlike PutDefaults, nothing is
// skipped here.
ShownDefaults TakeDefaults(const DefaultsControls& dialog, TemplateTexts texts) {
    ShownDefaults shown;
    for (std::size_t f = 0; f < kDefaultsFields.size(); ++f) {
        const DefaultsField& field = kDefaultsFields[f];
        QWidget* control = dialog[f];
        switch (field.kind) {
            case DefaultsKind::Text:
                shown.values.*field.key().text = FromQt(As<QLineEdit>(control)->text());
                break;
            case DefaultsKind::Check:
                shown.values.*field.key().state = As<CheckBox>(control)->state();
                break;
            case DefaultsKind::Template: {
                auto* area = As<TextArea>(control);
                shown.templateUntouched[field.index] = !area->edited();
                // With None, an edited area yields only a false untouched flag, and its entry in
                // values.templates stays as constructed; the caller must get the text from the
                // area.
                if (area->edited() && texts == TemplateTexts::Sheet) {
                    shown.values.templates[field.index] = area->sheetText();
                }
                break;
            }
        }
    }
    return shown;
}

}  // namespace brevalo::ui
