// Typed work is never lost: the draft of the sheet, the undo of a reset, and the preview.
#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextDocument>

#include <utility>

#include "readme/DraftFolder.h"
#include "readme/SheetFields.h"
#include "settings/UserDefaults.h"
#include "ui/common/CheckBox.h"
#include "ui/common/TextArea.h"
#include "ui/common/TextConversion.h"
#include "ui/main/DraftKeeper.h"
#include "ui/main/Form1.h"
#include "ui/main/PreviewWindow.h"
#include "ui/main/UndoKeys.h"

namespace brevalo::ui {

namespace {

Notice DraftWriteFailureNotice(const IoError& error) {
    return Notice{Notice::Kind::Warning, "下書き",
                  "入力の下書きを保存できませんでした。\r\nファイル: " + error.path + "\r\n理由: " +
                      error.reason + "\r\n入力はそのまま残っています。保存を忘れないでください。"};
}

}  // namespace

SheetSnapshot Form1::TakeSnapshot() const {
    return Built().TakeSnapshot(Areas::Copied);
}

SheetSnapshot Form1::TakeSnapshot(Areas areas) const {
    Q_ASSERT(m_pagesBuilt);
    SheetSnapshot snapshot;
    ReadMeSheet& sheet = snapshot.sheet;
    for (const SheetField& field : kSheetFields) {
        const QString name =
            QString::fromLatin1(field.name.data(), static_cast<qsizetype>(field.name.size()));
        if (const auto* state = std::get_if<CheckState ReadMeSheet::*>(&field.member)) {
            sheet.*(*state) = findChild<CheckBox*>(name)->state();
        } else if (const auto* choice = std::get_if<Choice ReadMeSheet::*>(&field.member)) {
            const auto* list = findChild<QComboBox*>(name);
            sheet.*(*choice) = Choice{list->currentIndex(), FromQt(list->currentText())};
        } else {
            const auto text = std::get<std::string ReadMeSheet::*>(field.member);
            if (const auto* line = findChild<QLineEdit*>(name)) {
                snapshot.lines.emplace_back(text, text == &ReadMeSheet::txtMoney
                                                      ? YenSignTaken(line->text())
                                                      : line->text());
            } else if (auto* area = findChild<TextArea*>(name)) {
                if (areas == Areas::Left) {
                    continue;
                }
                // A waiting source goes over as it is, as Save takes it, and text waiting in
                // another form as its parts: both are made on the other thread.
                if (const TemplateSource* source = area->waitingSource(); source != nullptr) {
                    if (field.waiting != nullptr) {
                        sheet.waiting.*field.waiting = *source;
                    } else {
                        sheet.*text = area->sheetText();
                    }
                } else {
                    snapshot.areas.emplace_back(text, area->textParts());
                }
            } else {
                snapshot.multiLines.emplace_back(text,
                                                 findChild<QPlainTextEdit*>(name)->toPlainText());
            }
        }
    }
    return snapshot;
}

void Form1::BuildHistoryEntries() {
    m_mnUndo = new QAction(QStringLiteral("元に戻す"), this);
    m_mnUndo->setObjectName(QStringLiteral("MnUndo"));
    m_mnRedo = new QAction(QStringLiteral("やり直し"), this);
    m_mnRedo->setObjectName(QStringLiteral("MnRedo"));
    m_mnPreview = new QAction(QStringLiteral("プレビュー"), this);
    m_mnPreview->setObjectName(QStringLiteral("MnPreview"));
    m_mnUndo->setShortcuts(UndoShortcuts());
    m_mnRedo->setShortcuts(RedoShortcuts());
    // P as in print preview, which it is to a ReadMe; no field binds Ctrl+P.
    m_mnPreview->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    for (QAction* entry : {m_mnUndo, m_mnRedo, m_mnPreview}) {
        menuBar()->addAction(entry);
    }
    connect(m_mnUndo, &QAction::triggered, this, [this] { Undo(); });
    connect(m_mnRedo, &QAction::triggered, this, [this] { Redo(); });
    connect(m_mnPreview, &QAction::triggered, this, [this] { ShowPreview(); });
    UpdateHistoryEntries();
}

void Form1::KeepDrafts() {
    m_preview = new PreviewWindow([this] { return TakeSnapshot(); },
                                  [this] {
                                      LoadedDefaults settings = Load(m_folder, TemplateForm::None);
                                      return std::pair{std::move(settings.values.cutLine1),
                                                       std::move(settings.values.cutLine2)};
                                  },
                                  this);
    if (m_folder.found) {
        const QString stamp =
            QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmsszzz"));
        m_drafts = new DraftKeeper(
            DraftPath(m_folder, stamp.toStdString(), QCoreApplication::applicationPid()),
            [this] { return TakeSnapshot(); }, [this] { return HoldsUnsavedWork(); },
            [this](const IoError& error) { m_prompts.Tell(DraftWriteFailureNotice(error)); }, this);
    }
    m_undoKeys = new UndoKeys(this);
    WatchChanges(this);
}

void Form1::WatchChanges(QWidget* root) {
    // Every change of any field, by the user or by code, reaches the draft and the preview;
    // only the user's own changes make the draft one to offer.
    const auto changed = [this] { SheetChanged(); };
    const auto touched = [this] { m_choiceTouched = true; };
    for (QLineEdit* field : root->findChildren<QLineEdit*>()) {
        connect(field, &QLineEdit::textChanged, this, changed);
        field->installEventFilter(m_undoKeys);
    }
    for (QPlainTextEdit* area : root->findChildren<QPlainTextEdit*>()) {
        if (area->window() == this) {
            // The widget's signal, not the document's: 元に戻す exchanges documents.
            connect(area, &QPlainTextEdit::textChanged, this, changed);
            area->installEventFilter(m_undoKeys);
        }
    }
    for (QComboBox* list : root->findChildren<QComboBox*>()) {
        connect(list, &QComboBox::currentIndexChanged, this, changed);
        connect(list, &QComboBox::activated, this, touched);
    }
    for (CheckBox* box : root->findChildren<CheckBox*>()) {
        connect(box, &QCheckBox::stateChanged, this, changed);
        connect(box, &QCheckBox::clicked, this, touched);
    }
}

void Form1::SheetChanged() {
    if (m_drafts != nullptr) {
        m_drafts->Changed();
    }
    m_preview->Changed();
}

bool Form1::HoldsUnsavedWork() const {
    return m_choiceTouched || TypedSinceLastPut();
}

void Form1::OfferDraft() {
    if (m_drafts == nullptr) {
        return;
    }
    DraftScan scan = ScanDrafts(m_folder, m_drafts->path());
    if (!scan.unreadable.empty()) {
        m_prompts.Tell(UnreadableDraftsNotice(scan.unreadable));
    }
    if (!scan.offer) {
        return;
    }
    if (m_prompts.Ask(RecoveryQuestion(scan.offer->draft)) == Answer::No) {
        if (IoStatus declined = DeclineDraft(m_folder, std::move(*scan.offer)); declined.failed()) {
            m_prompts.Tell(DraftWriteFailureNotice(declined.error()));
        }
        return;
    }
    EnsurePagesBuilt();
    // The work carries on in this copy's own draft, written at once; only then is the old
    // one kept as declined (its copy may still be running and writing it).
    RestoreSheet(scan.offer->draft.sheet);
    m_drafts->Flush(true);
    (void)DeclineDraft(m_folder, std::move(*scan.offer));
}

std::vector<TextArea::Content> Form1::RestoreSheet(const ReadMeSheet& sheet,
                                                   std::vector<TextArea::Content> areas) {
    // The type first, so that its rule has run before the price is put back.
    m_cmbSoftType->setCurrentIndex(sheet.cmbSoftType.index);
    std::vector<TextArea::Content> replaced;
    if (areas.empty()) {
        PutSheet(sheet);
        for (const SheetField& field : kSheetFields) {
            if (field.waiting != nullptr && sheet.waiting.*field.waiting) {
                findChild<TextArea*>(
                    QLatin1String(field.name.data(), static_cast<qsizetype>(field.name.size())))
                    ->setPendingSource(sheet.waiting.*field.waiting, TemplateReadFailureTeller());
            }
        }
    } else {
        PutSheetAroundAreas(sheet);
        const std::vector<TextArea*> shown = SheetAreas();
        for (std::size_t i = 0; i < shown.size(); ++i) {
            replaced.push_back(shown[i]->exchangeContent(std::move(areas[i])));
        }
    }
    // What comes back is the user's work, not saved anywhere.
    ForgetTyping();
    m_choiceTouched = true;
    SheetChanged();
    return replaced;
}

std::vector<TextArea*> Form1::SheetAreas() const {
    std::vector<TextArea*> areas;
    for (const SheetField& field : kSheetFields) {
        if (field.kind == FieldKind::Lines || field.kind == FieldKind::Template) {
            areas.push_back(findChild<TextArea*>(
                QLatin1String(field.name.data(), static_cast<qsizetype>(field.name.size()))));
            Q_ASSERT(areas.back() != nullptr);
        }
    }
    return areas;
}

void Form1::KeepReplacedSheet(Replaced by) {
    m_redoSheet.reset();
    // The areas' documents change hands as they are: a big text is neither copied out nor
    // cleared, and comes back with its own undo steps.
    KeptSheet kept{TakeSnapshot(Areas::Left), {}};
    for (TextArea* area : SheetAreas()) {
        kept.areas.push_back(by == Replaced::ByReset ? area->takeContentForReset()
                                                     : area->takeContent());
    }
    m_undoSheet = std::move(kept);
    UpdateHistoryEntries();
}

Form1::KeptSheet Form1::ExchangeKeptSheet(KeptSheet kept) {
    KeptSheet replaced{TakeSnapshot(Areas::Left), {}};
    replaced.areas = RestoreSheet(SheetOf(std::move(kept.fields)), std::move(kept.areas));
    return replaced;
}

void Form1::Undo() {
    EnsurePagesBuilt();
    if (!m_undoSheet) {
        return;
    }
    m_redoSheet = ExchangeKeptSheet(*std::exchange(m_undoSheet, std::nullopt));
    UpdateHistoryEntries();
}

void Form1::Redo() {
    EnsurePagesBuilt();
    if (!m_redoSheet) {
        return;
    }
    m_undoSheet = ExchangeKeptSheet(*std::exchange(m_redoSheet, std::nullopt));
    UpdateHistoryEntries();
}

void Form1::UpdateHistoryEntries() {
    m_mnUndo->setEnabled(m_undoSheet.has_value());
    m_mnRedo->setEnabled(m_redoSheet.has_value());
}

void Form1::ShowPreview() {
    EnsurePagesBuilt();
    m_preview->ShowBeside(this);
}

void Form1::closeEvent(QCloseEvent* event) {
    // The last changes reach the draft before the program ends.
    if (m_drafts != nullptr) {
        m_drafts->Flush();
    }
    m_preview->close();
    QMainWindow::closeEvent(event);
}

}  // namespace brevalo::ui
