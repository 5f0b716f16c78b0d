// Opening a saved ReadMe: the 開く menu entry, files dropped on the window, and the file the
// program was started with.
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QUrl>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fileutil/PathText.h"
#include "readme/OpenReadMe.h"
#include "ui/common/CheckBox.h"
#include "ui/common/TextConversion.h"
#include "ui/main/Form1.h"

namespace brevalo::ui {

namespace {

// The one local file a drag carries, if it carries exactly one.
std::optional<std::string> DraggedFile(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls()) {
        return std::nullopt;
    }
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.front().isLocalFile()) {
        return std::nullopt;
    }
    return FromQt(QDir::toNativeSeparators(urls.front().toLocalFile()));
}

}  // namespace

void Form1::AcceptDroppedFiles() {
    // Text fields take drops themselves; a file is taken from them before they see it.
    setAcceptDrops(true);
    installEventFilter(this);
    AcceptDroppedFilesIn(this);
}

void Form1::AcceptDroppedFilesIn(QWidget* root) {
    for (QWidget* child : root->findChildren<QWidget*>()) {
        if (child->acceptDrops()) {
            child->installEventFilter(this);
        }
    }
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (DraggedFile(drag->mimeData())) {
                drag->acceptProposedAction();
                return true;
            }
            break;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            if (std::optional<std::string> path = DraggedFile(drop->mimeData())) {
                drop->acceptProposedAction();
                // Opened once the drop is over, so that the program the file came from is not
                // held while a question or a message is open.
                QMetaObject::invokeMethod(
                    this, [this, file = std::move(*path)] { OpenReadMe(file); },
                    Qt::QueuedConnection);
                return true;
            }
            break;
        }
        default:
            break;
    }
    return QMainWindow::eventFilter(watched, event);
}

// Typing sets a field's modified flag; the reset, an opening and a save clear them all.
void Form1::ForgetTyping() {
    m_choiceTouched = false;
    for (QLineEdit* field : findChildren<QLineEdit*>()) {
        field->setModified(false);
    }
    for (QPlainTextEdit* area : findChildren<QPlainTextEdit*>()) {
        area->document()->setModified(false);
    }
}

bool Form1::TypedSinceLastPut() const {
    for (const QLineEdit* field : findChildren<QLineEdit*>()) {
        if (field->isModified()) {
            return true;
        }
    }
    for (const QPlainTextEdit* area : findChildren<QPlainTextEdit*>()) {
        if (area->document()->isModified()) {
            return true;
        }
    }
    return false;
}

// The state of every box and list; the texts tell their changes through their flags, so no
// template waiting in an area is read to compare it.
std::vector<int> Form1::Choices() const {
    std::vector<int> choices;
    for (const CheckBox* box : findChildren<CheckBox*>()) {
        choices.push_back(CheckStateNumber(box->state()));
    }
    for (const QComboBox* list : findChildren<QComboBox*>()) {
        choices.push_back(list->currentIndex());
    }
    return choices;
}

void Form1::KeepSheet() {
    ForgetTyping();
    m_keptChoices = Choices();
}

bool Form1::MayReplaceSheet() {
    // A box or list changed by code (an undo, say) counts as much as the user's own change.
    const bool changed = HoldsUnsavedWork() || Choices() != m_keptChoices;
    return !changed || m_prompts.Ask(OpenQuestion()) == Answer::Yes;
}

void Form1::OpenSaved() {
    EnsurePagesBuilt();
    if (!MayReplaceSheet()) {
        return;
    }
    const std::optional<std::string> path = m_prompts.ChooseOpenFile(
        {std::string(kOpenFilter), std::string(DirectoryPart(m_lastFile))});
    if (path && !path->empty()) {
        OpenFile(*path);
    }
}

void Form1::OpenReadMe(const std::string& path) {
    EnsurePagesBuilt();
    if (MayReplaceSheet()) {
        OpenFile(path);
    }
}

void Form1::OpenFile(const std::string& path) {
    // Read first: a file that cannot be opened leaves the sheet as it was.
    const std::optional<ReadMeFields> fields = LoadReadMe(path, m_prompts);
    if (!fields) {
        return;
    }
    // The opened file's texts replace the areas' anyway.
    KeepReplacedSheet(Replaced::ByOpening);
    ResetSheet();
    // A template the file has no field for stays waiting in its area, undecoded.
    ReadMeSheet fresh;
    TakeFields(fresh, Templates::Left);
    // The old ReadMe is opened to write the next release's: today's date, as on a new sheet.
    std::string today = fresh.txtLastUpdate;
    // The big texts go to their areas from the file's text, not through the sheet.
    ReadMeSheet sheet = fields->OverLeavingTextsInFile(std::move(fresh));
    sheet.txtLastUpdate = std::move(today);
    // The type first, as a user picks it before typing the price: its rule rewrites txtMoney.
    m_cmbSoftType->setCurrentIndex(sheet.cmbSoftType.index);
    PutSheet(sheet, &*fields);
    KeepSheet();
    m_lastPath = path;
    m_lastFile = path;
}

}  // namespace brevalo::ui
