#include "ui/common/QtUserPrompts.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QMetaObject>
#include <QScreen>
#include <QStyle>

#include <algorithm>
#include <memory>
#include <utility>

#include "ui/common/PhraseBreaks.h"
#include "ui/common/TextConversion.h"
#include "ui/common/ToolkitState.h"

namespace brevalo::ui {

namespace {

// "desc|pattern|desc|pattern..." as the dialog's name filters: each description, which
// already shows its pattern in brackets ("テキストファイル(*.txt)"), or else with it.
QStringList NameFilters(const std::string& filter) {
    const QStringList parts = ToQt(filter).split(u'|');
    QStringList filters;
    for (qsizetype at = 0; at < parts.size(); at += 2) {
        const QString& description = parts[at];
        if (at + 1 >= parts.size() || description.contains(parts[at + 1])) {
            filters.push_back(description);
        } else {
            filters.push_back(description + QStringLiteral(" (") + parts[at + 1] +
                              QStringLiteral(")"));
        }
    }
    return filters;
}

// A message box at most half the screen wide: its lines are broken between phrases to that
// width, and the box must not break them again (it would break Japanese between any two
// characters). Qt wraps a label that is wider than its soft limit unless the label insists
// on its width, so it insists.
class MessageBox : public QMessageBox {
public:
    MessageBox(Icon icon, const QString& caption, const QString& text, StandardButtons buttons,
               QWidget* owner)
        : QMessageBox(icon, caption, QString(), buttons, owner), m_text(text) {
        setTextFormat(Qt::PlainText);
        const QScreen* shownOn = screen();
        m_half = shownOn != nullptr ? shownOn->availableGeometry().width() / 2 : 1 << 20;
        // The icon and the margins take their share, known for certain once it is shown.
        m_limit = m_half - 2 * style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        ShowLines();
    }

protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        Narrow();
        // The frame is known once the window is on screen.
        QMetaObject::invokeMethod(
            this, [this] { Narrow(); }, Qt::QueuedConnection);
    }
    // Qt sizes the box again once its buttons are polished (under Windows a few pixels wider).
    void resizeEvent(QResizeEvent* event) override {
        QMessageBox::resizeEvent(event);
        if (isVisible()) {
            Narrow();
        }
    }

private:
    // What is still too wide is taken off the lines (setText sizes a shown box again).
    void Narrow() {
        if (m_narrowing) {
            return;
        }
        m_narrowing = true;
        // The frame counts.
        for (int tries = 0; tries < 4 && frameGeometry().width() > m_half && m_limit > 1; ++tries) {
            m_limit = std::max(1, m_widest - (frameGeometry().width() - m_half));
            ShowLines();
        }
        m_narrowing = false;
    }

    void ShowLines() {
        auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        if (label == nullptr) {
            setText(m_text);
            return;
        }
        const QFontMetrics metrics(label->font());
        const auto width = [&metrics](const QString& line) {
            return metrics.horizontalAdvance(line);
        };
        const QString shown = BreakBetweenPhrases(m_text, m_limit, width);
        int widest = 0;
        for (const QString& line : shown.split(u'\n')) {
            widest = std::max(widest, width(line));
        }
        m_widest = widest;
        const QMargins margins = label->contentsMargins();
        label->setMinimumWidth(widest + margins.left() + margins.right() + 2 * label->margin());
        setText(shown);
    }

    QString m_text;
    int m_half = 0;
    int m_limit = 0;
    int m_widest = 0;  // the widest line shown
    bool m_narrowing = false;
};

// A file dialog that keeps no state of its own: it reads its state (and so creates its
// registry keys on Windows) as it is made, and writes it as it is destroyed in ChosenFile.
std::unique_ptr<QFileDialog> StatelessFileDialog(QWidget* owner) {
    const ToolkitWritesDiscarded discarded;
    return std::make_unique<QFileDialog>(owner);
}

// The file the user chose in a file dialog, or nothing when it was cancelled. The dialog
// ends here.
std::optional<std::string> ChosenFile(std::unique_ptr<QFileDialog> dialog) {
    std::optional<std::string> file;
    if (dialog->exec() == QDialog::Accepted) {
        const QStringList chosen = dialog->selectedFiles();
        if (!chosen.isEmpty() && !chosen.front().isEmpty()) {
            // Shown in messages as the user's system writes paths.
            file = FromQt(QDir::toNativeSeparators(chosen.front()));
        }
    }
    const ToolkitWritesDiscarded discarded;
    dialog.reset();
    return file;
}

}  // namespace

QWidget* QtUserPrompts::Owner() {
    if (QWidget* modal = QApplication::activeModalWidget()) {
        return modal;
    }
    return QApplication::activeWindow();
}

Answer QtUserPrompts::Ask(const Question& question) {
    MessageBox box(QMessageBox::Question, ToQt(question.caption), MultiLineToQt(question.text),
                   QMessageBox::Yes | QMessageBox::No, Owner());
    box.setDefaultButton(question.defaultButton == Answer::Yes ? QMessageBox::Yes
                                                               : QMessageBox::No);
    return box.exec() == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

std::optional<std::string> QtUserPrompts::ChooseSaveFile(const SaveFileRequest& request) {
    std::unique_ptr<QFileDialog> dialog = StatelessFileDialog(Owner());
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // The overwrite question belongs to the Save command, not to the dialog.
    dialog->setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog->setDefaultSuffix(QString());
    dialog->setNameFilters(NameFilters(request.filter));
    if (!request.initialPath.empty()) {
        dialog->selectFile(ToQt(request.initialPath));
    }
    return ChosenFile(std::move(dialog));
}

std::optional<std::string> QtUserPrompts::ChooseOpenFile(const OpenFileRequest& request) {
    std::unique_ptr<QFileDialog> dialog = StatelessFileDialog(Owner());
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilters(NameFilters(request.filter));
    if (!request.initialFolder.empty()) {
        dialog->setDirectory(ToQt(request.initialFolder));
    }
    return ChosenFile(std::move(dialog));
}

void QtUserPrompts::Tell(const Notice& notice) {
    QMessageBox::Icon icon = QMessageBox::Critical;
    switch (notice.kind) {
        case Notice::Kind::Error:
            icon = QMessageBox::Critical;
            break;
        case Notice::Kind::Warning:
            icon = QMessageBox::Warning;
            break;
        case Notice::Kind::Information:
            icon = QMessageBox::Information;
            break;
    }
    MessageBox box(icon, ToQt(notice.caption), MultiLineToQt(notice.text), QMessageBox::Ok,
                   Owner());
    box.exec();
}

}  // namespace brevalo::ui
