#include "ui/common/TextArea.h"

#include <QEvent>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTimer>

#include <algorithm>
#include <memory>

#include <utility>

#include "codepage/Cp932.h"
#include "settings/TemplateSource.h"
#include "ui/common/TextConversion.h"

namespace brevalo::ui {

namespace {

// Events through which a user, a painter or an input method meets the text.
bool ExposesText(QEvent::Type type) {
    switch (type) {
        case QEvent::Paint:
        case QEvent::FocusIn:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::InputMethod:
        case QEvent::InputMethodQuery:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::ContextMenu:
        case QEvent::Wheel:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::TouchBegin:
            return true;
        default:
            return false;
    }
}

// The widget's text of CP932 bytes in one pass over the decoded text: every line end of
// the file ("\r\n", "\n" or a lone "\r") becomes the widget's "\n". A first view of a big
// template then costs little more than the widget's own filling.
QString WidgetTextOfCp932(std::string_view bytes) {
    // Decoded straight into the widget's UTF-16; no character takes more units than bytes.
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* const begin = text.data();
    const auto size =
        static_cast<qsizetype>(cp932::DecodeUtf16(bytes, reinterpret_cast<char16_t*>(begin)));
    qsizetype kept = 0;
    for (qsizetype i = 0; i < size; ++i) {
        if (begin[i] == u'\r') {
            if (i + 1 < size && begin[i + 1] == u'\n') {
                continue;  // the LF that follows stands for both
            }
            begin[kept++] = u'\n';
        } else {
            begin[kept++] = begin[i];
        }
    }
    text.truncate(kept);
    return text;
}

// The bytes a big CP932 template or sheet text is filled with per step, a few milliseconds
// of work. A piece ends just after an LF byte: neither CP932 nor UTF-8 uses that byte inside
// a character, and a CR LF pair stays whole, so the pieces make exactly the text of the whole.
constexpr std::size_t kFillBytes = 256 * 1024;

std::size_t PieceEnd(std::string_view bytes, std::size_t from) {
    if (bytes.size() - from <= kFillBytes) {
        return bytes.size();
    }
    const std::size_t lf = bytes.find('\n', from + kFillBytes - 1);
    return lf == std::string_view::npos ? bytes.size() : lf + 1;
}

// The plain text a paste or a drop brings: its text, else the text of its HTML, else none
// (an image, a file, nothing at all).
QString PlainTextOf(const QMimeData* source) {
    if (source == nullptr) {
        return {};
    }
    if (source->hasText()) {
        return source->text();
    }
    if (source->hasHtml()) {
        return QTextDocumentFragment::fromHtml(source->html()).toPlainText();
    }
    return {};
}

}  // namespace

TextArea::TextArea(QWidget* parent) : QPlainTextEdit(parent) {
    QAccessible::installActivationObserver(&m_watch);
    // While text waits, the document stays empty; a change from outside replaces the text.
    connect(document(), &QTextDocument::contentsChanged, this, [this] { DocumentChanged(); });
}

TextArea::~TextArea() {
    QAccessible::removeActivationObserver(&m_watch);
}

void TextArea::setPendingText(std::string text) {
    auto owner = std::make_shared<const std::string>(std::move(text));
    const std::string_view all(*owner);
    setPendingText(std::move(owner), all);
}

void TextArea::setPendingText(std::shared_ptr<const std::string> owner, std::string_view text) {
    if (!document()->isEmpty() || m_source) {
        clear();
    }
    m_edited = false;
    m_waiting = TemplateSource();
    m_pending.reset();
    if (text.empty()) {
        return;
    }
    m_pendingForm = Form::SheetText;
    m_pending = std::move(owner);
    m_pendingText = text;
    if (QAccessible::isActive()) {
        materialise();
    } else if (isVisible()) {
        BeginFill();
    }
}

QString TextArea::WidgetTextOf(std::string_view bytes) const {
    switch (m_pendingForm) {
        case Form::Cp932:
            return WidgetTextOfCp932(bytes);
        case Form::Utf8Template:
            return MultiLineToQt(DecodeTemplate(bytes));
        case Form::SheetText:
            break;
    }
    return MultiLineToQt(bytes);
}

QString TextArea::PieceText(std::string_view piece) const {
    return m_pendingForm == Form::SheetText ? MultiLineToQt(piece) : WidgetTextOfCp932(piece);
}

void TextArea::setPendingSource(TemplateSource source,
                                std::function<void(const IoError&)> onReadFailure) {
    if (!document()->isEmpty() || m_source) {
        clear();
    }
    m_edited = false;
    m_pending.reset();
    m_waiting = std::move(source);
    m_onReadFailure = std::move(onReadFailure);
    if (QAccessible::isActive()) {
        materialise();
    } else if (isVisible()) {
        BeginFill();
    }
}

void TextArea::forgetSource() {
    m_waiting = TemplateSource();
}

void TextArea::materialise() {
    Materialise(Report::Now);
}

void TextArea::Materialise(Report report) {
    BeginFill(report);
    if (m_source) {
        // Taken first: inserting text asks the input method, which comes back here.
        const Bytes source = std::move(m_source);
        const std::string_view all = m_sourceText;
        const std::size_t filled = m_filled;
        FinishFill();
        document()->setUndoRedoEnabled(false);
        Append(PieceText(all.substr(filled)));
        FinishFill();
    }
}

void TextArea::ReadSource(Report report) {
    if (!m_waiting) {
        return;
    }
    auto bytes = std::exchange(m_waiting, TemplateSource()).Bytes();
    if (!bytes) {
        // The area stays empty, as for a template that could not be read at the reset.
        if (m_onReadFailure) {
            if (report == Report::Now) {
                m_onReadFailure(bytes.error());
            } else {
                // Not from inside a show or paint event: the notice may be a modal dialog.
                QTimer::singleShot(
                    0, this, [tell = m_onReadFailure, error = bytes.error()] { tell(error); });
            }
        }
        return;
    }
    if (ReadsAsUtf8(*bytes)) {
        // A rare UTF-8 template goes in at once.
        m_filling = true;
        setPlainText(MultiLineToQt(DecodeTemplate(*bytes)));
        m_filling = false;
        return;
    }
    m_pendingForm = Form::Cp932;
    m_pending = std::make_shared<const std::string>(std::move(*bytes));
    m_pendingText = *m_pending;
}

void TextArea::BeginFill(Report report) {
    ReadSource(report);
    if (!m_pending) {
        return;
    }
    const Bytes bytes = std::move(m_pending);
    m_pending.reset();
    const std::string_view all = m_pendingText;
    const std::size_t first = m_pendingForm == Form::Utf8Template ? all.size() : PieceEnd(all, 0);
    m_filling = true;
    if (first < all.size()) {
        // What the area shows first goes in now; the rest follows piece by piece between
        // events, so a big template never holds the window up for long. Insertions are
        // kept off the undo stack, as setPlainText keeps its text off it.
        document()->setUndoRedoEnabled(false);
        m_source = bytes;
        m_sourceText = all;
        m_filled = first;
        QTimer::singleShot(0, this, [this] { FillMore(); });
        setPlainText(PieceText(all.substr(0, first)));
    } else {
        setPlainText(WidgetTextOf(all));
    }
    m_filling = false;
}

void TextArea::FillMore() {
    if (!m_source) {
        return;
    }
    const Bytes source = m_source;
    const std::string_view all = m_sourceText;
    const std::size_t from = m_filled;
    const std::size_t end = PieceEnd(all, from);
    m_filled = end;  // before inserting, which may come back through materialise()
    Append(PieceText(all.substr(from, end - from)));
    if (m_source != source) {
        return;  // finished or replaced meanwhile
    }
    if (m_filled == all.size()) {
        FinishFill();
    } else {
        QTimer::singleShot(0, this, [this] { FillMore(); });
    }
}

void TextArea::Append(const QString& piece) {
    m_filling = true;
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    end.insertText(piece);
    m_filling = false;
}

void TextArea::FinishFill() {
    m_source.reset();
    m_sourceText = {};
    m_filled = 0;
    document()->setUndoRedoEnabled(true);
    document()->setModified(false);
}

QString TextArea::text() {
    ReadSource(Report::Now);
    if (m_pending) {
        return WidgetTextOf(m_pendingText);
    }
    QString shown = toPlainText();
    if (m_source) {
        shown += PieceText(m_sourceText.substr(m_filled));
    }
    return shown;
}

std::string TextArea::sheetText() {
    // Waiting bytes give the text straight away, without filling the widget to read it back.
    ReadSource(Report::Now);
    if (m_pending && m_pendingForm != Form::SheetText) {
        return DecodeTemplate(m_pendingText);
    }
    return MultiLineFromQt(text());
}

void TextArea::DocumentChanged() {
    if (m_filling) {
        return;
    }
    // Someone else changed the document: the text that waited is replaced.
    m_edited = true;
    m_waiting = TemplateSource();
    m_pending.reset();
    if (m_source) {
        FinishFill();
    }
}

bool TextArea::canInsertFromMimeData(const QMimeData* source) const {
    return !PlainTextOf(source).isEmpty();
}

void TextArea::insertFromMimeData(const QMimeData* source) {
    QString text = PlainTextOf(source);
    if (text.isEmpty()) {
        return;
    }
    // Qt inserts the text as it pastes any text, from data that surely has a format.
    QMimeData plain;
    plain.setText(std::move(text));
    QPlainTextEdit::insertFromMimeData(&plain);
}

bool TextArea::event(QEvent* event) {
    Meet(event->type());
    return QPlainTextEdit::event(event);
}

bool TextArea::viewportEvent(QEvent* event) {
    Meet(event->type());
    return QPlainTextEdit::viewportEvent(event);
}

void TextArea::Meet(QEvent::Type type) {
    if (hasPendingText() && ExposesText(type)) {
        // Painting, hovering and the wheel need only what is there; a key, a click, the
        // focus or the input method need all of the text.
        if (type == QEvent::Paint || type == QEvent::MouseMove || type == QEvent::Wheel) {
            BeginFill(Report::AfterTheEvent);
        } else {
            Materialise(Report::AfterTheEvent);
        }
    }
}

void TextArea::showEvent(QShowEvent* event) {
    if (QAccessible::isActive()) {
        Materialise(Report::AfterTheEvent);
    } else {
        BeginFill(Report::AfterTheEvent);
    }
    QPlainTextEdit::showEvent(event);
}

QVariant TextArea::inputMethodQuery(Qt::InputMethodQuery query) const {
    if (hasPendingText()) {
        // Asked from outside the event loop too; the answer must describe the real text.
        // Qt asks through a const call what only the filled document can answer.
        const_cast<TextArea*>(this)->Materialise(Report::AfterTheEvent);
    }
    return QPlainTextEdit::inputMethodQuery(query);
}

void TextArea::AccessibilityWatch::accessibilityActiveChanged(bool active) {
    if (active) {
        m_area.materialise();
    }
}

}  // namespace brevalo::ui
