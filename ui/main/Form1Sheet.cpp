// The reset to a blank sheet with the stored defaults, and taking the sheet.
#include <QComboBox>
#include <QLineEdit>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "common/Version.h"
#include "fileutil/FileRelation.h"
#include "readme/SheetFields.h"
#include "settings/UserDefaults.h"
#include "ui/common/CheckBox.h"
#include "ui/common/TextArea.h"
#include "ui/common/TextConversion.h"
#include "ui/defaults/DefaultsMessages.h"
#include "ui/defaults/DefaultsWidgets.h"
#include "ui/main/Form1.h"

namespace brevalo::ui {

namespace {

QString Caption() {
    return QStringLiteral("Brevalo　Ver.") + QLatin1String(kVersionText);
}

// The control of a field: the window's child named after it.
QWidget* FieldControl(const QWidget* window, const SheetField& field) {
    return window->findChild<QWidget*>(
        QLatin1String(field.name.data(), static_cast<qsizetype>(field.name.size())));
}

// The control as the kind its entry says (a test holds the table to the window).
template <typename Control>
Control* As(QWidget* control) {
    auto* typed = qobject_cast<Control*>(control);
    Q_ASSERT(typed != nullptr);
    return typed;
}

template <typename Value>
const Value& Get(const ReadMeSheet& sheet, const SheetField& field) {
    return sheet.*std::get<Value ReadMeSheet::*>(field.member);
}

template <typename Value>
Value& Get(ReadMeSheet& sheet, const SheetField& field) {
    return sheet.*std::get<Value ReadMeSheet::*>(field.member);
}

void PutField(QWidget* control, const SheetField& field, const ReadMeSheet& sheet) {
    switch (field.kind) {
        case FieldKind::Line:
            As<QLineEdit>(control)->setText(ToQt(Get<std::string>(sheet, field)));
            break;
        case FieldKind::Amount:
            As<QLineEdit>(control)->setText(YenSignShown(ToQt(Get<std::string>(sheet, field))));
            break;
        case FieldKind::Lines:
        case FieldKind::Template:
            // An area kept through a reset waits for the reset's template instead.
            if (auto* area = As<TextArea>(control); !area->keptThroughReset()) {
                // A hidden area costs nothing until its page is first shown.
                area->setPendingText(Get<std::string>(sheet, field));
            }
            break;
        case FieldKind::Choice:
            As<QComboBox>(control)->setCurrentIndex(Get<Choice>(sheet, field).index);
            break;
        case FieldKind::Check:
            As<CheckBox>(control)->setState(Get<CheckState>(sheet, field));
            break;
    }
}

// A field that waits as template bytes is left empty, and so is one whose template still
// waits in its area when `leaveTemplates`.
void TakeField(QWidget* control, const SheetField& field, ReadMeSheet& sheet, bool leaveTemplates) {
    switch (field.kind) {
        case FieldKind::Line:
            Get<std::string>(sheet, field) = FromQt(As<QLineEdit>(control)->text());
            break;
        case FieldKind::Amount:
            Get<std::string>(sheet, field) = FromQt(YenSignTaken(As<QLineEdit>(control)->text()));
            break;
        case FieldKind::Lines:
            // Text that waits in the area comes all the same.
            Get<std::string>(sheet, field) = As<TextArea>(control)->sheetText();
            break;
        case FieldKind::Template: {
            // A template area may still hold its text undecoded; sheetText() gives it all the same.
            auto* area = As<TextArea>(control);
            const bool left = static_cast<bool>(sheet.waiting.*field.waiting) ||
                              (leaveTemplates && area->hasPendingTemplate());
            Get<std::string>(sheet, field) = left ? std::string() : area->sheetText();
            break;
        }
        case FieldKind::Choice: {
            const auto* list = As<QComboBox>(control);
            Get<Choice>(sheet, field) = Choice{list->currentIndex(), FromQt(list->currentText())};
            break;
        }
        case FieldKind::Check:
            Get<CheckState>(sheet, field) = As<CheckBox>(control)->state();
            break;
    }
}

// Each assignment runs its rule when it changes the control's value; the software-type rule
// may rewrite txtMoney.
void PutChoicesAndChecks(const QWidget* window, const ReadMeSheet& sheet) {
    for (const FieldKind kind : {FieldKind::Choice, FieldKind::Check}) {
        for (const SheetField& field : kSheetFields) {
            if (field.kind == kind) {
                PutField(FieldControl(window, field), field, sheet);
            }
        }
    }
}

}  // namespace

void Form1::ResetSheet() {
    PutSheet(BlankSheet(m_today()));
    ApplyOuterSize();
    setWindowTitle(Caption());
    const Existence settings = IniExists(m_folder);
    if (settings.present()) {
        ApplyUserDefaults();
    } else {
        EndReset();
        if (settings.unknown() && m_folder.found && m_reportUnreadableDefaults) {
            // Perhaps there: the sheet stays blank, and the user hears which file and why.
            m_prompts.Tell(SettingsUncheckedNotice(settings.error()));
        }
    }
    KeepSheet();
}

void Form1::EndReset() {
    for (TextArea* area : SheetAreas()) {
        area->endReset();
    }
}

void Form1::PutSheet(const ReadMeSheet& sheet, const ReadMeFields* opened) {
    for (const SheetField& field : kSheetFields) {
        if (!IsText(field.kind)) {
            continue;
        }
        QWidget* control = FieldControl(this, field);
        if (opened != nullptr) {
            const std::vector<SheetMember>& held = opened->held;
            if (field.kind == FieldKind::Template && As<TextArea>(control)->hasPendingTemplate() &&
                std::find(held.begin(), held.end(), field.member) == held.end()) {
                continue;  // the template goes on waiting
            }
            const auto inFile = std::find_if(opened->inFile.begin(), opened->inFile.end(),
                                             [&](const ReadMeFields::TextInFile& text) {
                                                 return field.member == SheetMember(text.field);
                                             });
            if (inFile != opened->inFile.end()) {
                As<TextArea>(control)->setPendingText(opened->text, inFile->value);
                continue;
            }
        }
        PutField(control, field, sheet);
    }
    PutChoicesAndChecks(this, sheet);
}

void Form1::PutSheetAroundAreas(const ReadMeSheet& sheet) {
    for (const SheetField& field : kSheetFields) {
        if (field.kind == FieldKind::Line || field.kind == FieldKind::Amount) {
            PutField(FieldControl(this, field), field, sheet);
        }
    }
    PutChoicesAndChecks(this, sheet);
}

void Form1::ApplyUserDefaults() {
    // The templates are only checked now; an area reads its file when it first needs the text.
    const LoadedDefaults loaded = Load(m_folder, TemplateForm::Checked);
    PutDefaults(this, DefaultsWindow::Main, loaded,
                [tell = TemplateReadFailureTeller()](TemplateFile, const IoError& failure) {
                    tell(failure);
                });
    EndReset();
    if (const std::vector<IoError> failures = loaded.ReadFailures();
        !failures.empty() && m_reportUnreadableDefaults) {
        m_prompts.Tell(UnreadableDefaultsNotice(failures));
    }
}

std::function<void(const IoError&)> Form1::TemplateReadFailureTeller() {
    // Told as the reset tells it, whenever an area finds its file unreadable later.
    return [this](const IoError& failure) { m_prompts.Tell(UnreadableDefaultsNotice({failure})); };
}

Expected<ReadMeSheet, IoError> Form1::TakeSheetWithSources(bool checked) const {
    // A template area that still waits hands over its source, which the core reads for Save.
    ReadMeSheet sheet;
    for (const SheetField& field : kSheetFields) {
        if (field.kind != FieldKind::Template) {
            continue;
        }
        auto* area = As<TextArea>(FieldControl(this, field));
        const TemplateSource* source = area->waitingSource();
        if (source == nullptr) {
            continue;
        }
        if (checked) {
            if (IoStatus same = source->Check(); same.failed()) {
                // Told by Save; the area is empty, as the notice says.
                area->forgetSource();
                return MakeUnexpected(std::move(same).error());
            }
        }
        sheet.waiting.*field.waiting = *source;
    }
    TakeFields(sheet);
    return sheet;
}

ReadMeSheet Form1::TakeSheetForSave() const {
    return std::move(TakeSheetWithSources(false)).value();
}

Expected<ReadMeSheet, IoError> Form1::TakeSheetToSave() const {
    // A waiting template whose file is no longer what the reset checked stops Save.
    return TakeSheetWithSources(true);
}

void Form1::ForgetTemplate(const std::string& path) {
    for (const SheetField& field : kSheetFields) {
        if (field.kind != FieldKind::Template) {
            continue;
        }
        auto* area = As<TextArea>(FieldControl(this, field));
        if (const TemplateSource* source = area->waitingSource();
            source != nullptr && source->path() == path) {
            area->forgetSource();
        }
    }
}

void Form1::TakeFields(ReadMeSheet& sheet, Templates templates) const {
    for (const SheetField& field : kSheetFields) {
        TakeField(FieldControl(this, field), field, sheet, templates == Templates::Left);
    }
}

}  // namespace brevalo::ui
