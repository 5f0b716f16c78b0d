// The reset to a blank sheet with the stored defaults, and taking the sheet.
#include <QComboBox>
#include <QLineEdit>

#include <algorithm>
#include <array>
#include <memory>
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

// The control of a field: the window's child named after it. Pages 2 to 5 are built
// (EnsurePagesBuilt) before anything reaches their controls.
QWidget* FieldControl(const QWidget* window, const SheetField& field) {
    QWidget* control = window->findChild<QWidget*>(
        QLatin1String(field.name.data(), static_cast<qsizetype>(field.name.size())));
    Q_ASSERT(control != nullptr);
    return control;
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

}  // namespace

// Each assignment runs its rule when it changes the control's value; the software-type rule
// may rewrite txtMoney.
void Form1::PutChoicesAndChecks(const ReadMeSheet& sheet, Reach reach) {
    for (const FieldKind kind : {FieldKind::Choice, FieldKind::Check}) {
        for (const SheetField& field : kSheetFields) {
            if (field.kind == kind && Reaches(reach, field.page)) {
                PutField(FieldControl(this, field), field, sheet);
            }
        }
        // The type was put before page 4 was built: its rule reaches it now, where it would
        // have run, after the texts and before the boxes.
        if (kind == FieldKind::Choice && reach == Reach::OtherPages &&
            std::exchange(m_softTypeRuleHeld, false)) {
            SoftTypeRule();
        }
    }
}

void Form1::ResetSheet() {
    // Only the start-up's reset is held for pages 2 to 5; another finds them built.
    if (m_heldReset) {
        EnsurePagesBuilt();
    }
    const Reach reach = m_pagesBuilt ? Reach::All : Reach::FirstPage;
    ReadMeSheet blank = BlankSheet(m_today());
    PutFields(blank, nullptr, reach);
    if (!m_pagesBuilt) {
        m_heldReset = std::make_unique<HeldReset>(HeldReset{std::move(blank), std::nullopt});
    }
    ApplyOuterSize();
    setWindowTitle(Caption());
    const Existence settings = IniExists(m_folder);
    if (settings.present()) {
        ApplyUserDefaults();
    } else {
        if (m_pagesBuilt) {
            EndReset();
        }
        if (settings.unknown() && m_folder.found && m_reportUnreadableDefaults) {
            // Perhaps there: the sheet stays blank, and the user hears which file and why.
            m_prompts.Tell(SettingsUncheckedNotice(settings.error()));
        }
    }
    KeepSheet();
}

void Form1::ResumeReset() {
    const std::unique_ptr<HeldReset> held = std::move(m_heldReset);
    PutFields(held->sheet, nullptr, Reach::OtherPages);
    if (held->defaults) {
        for (std::size_t i = 1; i < m_frames.size(); ++i) {
            PutDefaultsInto(m_frames[i], *held->defaults);
        }
    }
    EndReset();
    // Nothing could change since the reset (anything that would have built the pages first):
    // the sheet as it stands is the one the reset kept.
    KeepSheet();
}

void Form1::EndReset() {
    for (TextArea* area : SheetAreas()) {
        area->endReset();
    }
}

void Form1::PutSheet(const ReadMeSheet& sheet, const ReadMeFields* opened) {
    EnsurePagesBuilt();
    PutFields(sheet, opened, Reach::All);
}

void Form1::PutFields(const ReadMeSheet& sheet, const ReadMeFields* opened, Reach reach) {
    for (const SheetField& field : kSheetFields) {
        if (!IsText(field.kind) || !Reaches(reach, field.page)) {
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
    PutChoicesAndChecks(sheet, reach);
}

void Form1::PutSheetAroundAreas(const ReadMeSheet& sheet) {
    for (const SheetField& field : kSheetFields) {
        if (field.kind == FieldKind::Line || field.kind == FieldKind::Amount) {
            PutField(FieldControl(this, field), field, sheet);
        }
    }
    PutChoicesAndChecks(sheet, Reach::All);
}

void Form1::ApplyUserDefaults() {
    // The templates are only checked now; an area reads its file when it first needs the text.
    LoadedDefaults loaded = Load(m_folder, TemplateForm::Checked);
    // Page 1's controls are all in its panel; the other pages get theirs when built.
    PutDefaultsInto(m_pagesBuilt ? static_cast<QWidget*>(this) : m_frames[0], loaded);
    if (m_pagesBuilt) {
        EndReset();
    }
    const std::vector<IoError> failures = loaded.ReadFailures();
    // Held before the notice: its message box may give the pages their idle moment.
    if (m_heldReset) {
        m_heldReset->defaults = std::move(loaded);
    }
    if (!failures.empty() && m_reportUnreadableDefaults) {
        m_prompts.Tell(UnreadableDefaultsNotice(failures));
    }
}

void Form1::PutDefaultsInto(QWidget* root, const LoadedDefaults& loaded) {
    PutDefaults(root, DefaultsWindow::Main, loaded,
                [tell = TemplateReadFailureTeller()](TemplateFile, const IoError& failure) {
                    tell(failure);
                });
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
    return std::move(Built().TakeSheetWithSources(false)).value();
}

Expected<ReadMeSheet, IoError> Form1::TakeSheetToSave() const {
    // A waiting template whose file is no longer what the reset checked stops Save.
    return Built().TakeSheetWithSources(true);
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
