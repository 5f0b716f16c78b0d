#include "ui/common/TextArea.h"

#include <QEvent>
#include <QMimeData>
#include <QPlainTextDocumentLayout>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTimer>

#include <algorithm>
#include <cstring>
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
    // Line by line: Qt finds each CR far faster than a test of every unit would.
    const QStringView decoded(begin, size);
    qsizetype kept = 0;
    qsizetype from = 0;
    for (qsizetype cr = decoded.indexOf(u'\r'); cr >= 0; cr = decoded.indexOf(u'\r', from)) {
        if (kept != from) {
            std::memmove(begin + kept, begin + from, static_cast<std::size_t>(cr - from) * 2);
        }
        kept += cr - from;
        from = cr + 1;
        if (from < size && begin[from] == u'\n') {
            continue;  // the LF that follows stands for both, and is kept with the next line
        }
        begin[kept++] = u'\n';
    }
    if (kept != from) {
        std::memmove(begin + kept, begin + from, static_cast<std::size_t>(size - from) * 2);
    }
    text.truncate(kept + size - from);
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

TextArea::Content::Content(std::unique_ptr<QTextDocument> document, State state)
    : m_document(std::move(document)), m_state(std::move(state)) {}
TextArea::Content::Content(Content&&) noexcept = default;
TextArea::Content& TextArea::Content::operator=(Content&&) noexcept = default;
TextArea::Content::~Content() = default;

TextArea::TextArea(QWidget* parent) : QPlainTextEdit(parent) {
    QAccessible::installActivationObserver(&m_watch);
    // While text waits, the document stays empty; a change from outside replaces the text.
    // The widget's signal follows the document when it is exchanged.
    connect(this, &QPlainTextEdit::textChanged, this, [this] { DocumentChanged(); });
}

TextArea::~TextArea() {
    QAccessible::removeActivationObserver(&m_watch);
}

std::unique_ptr<QTextDocument> TextArea::FreshDocument() const {
    auto fresh = std::make_unique<QTextDocument>();
    fresh->setDocumentLayout(new QPlainTextDocumentLayout(fresh.get()));
    const QTextDocument* shown = document();
    fresh->setDefaultFont(shown->defaultFont());
    fresh->setDefaultTextOption(shown->defaultTextOption());
    fresh->setDocumentMargin(shown->documentMargin());
    return fresh;
}

TextArea::Content TextArea::Exchange(Content next) {
    ++m_changes;
    // Taken first: the exchange asks the input method, which would fill what waits.
    State taken = std::exchange(m_state, State());
    taken.keptThroughReset = false;
    // Qt puts the caret of a document it is given at the start.
    QTextCursor caret = textCursor();
    const int shownFrom = verticalScrollBar()->value();
    Content held(ExchangeDocument(next.m_document ? std::move(next.m_document) : FreshDocument()),
                 std::move(taken));
    held.m_caret = std::move(caret);
    held.m_shownFrom = shownFrom;
    // Before the state: placing the caret asks the input method, which would fill what waits.
    if (!next.m_caret.isNull() && next.m_caret.document() == document()) {
        setTextCursor(next.m_caret);
        verticalScrollBar()->setValue(next.m_shownFrom);
    }
    m_state = std::move(next.m_state);
    return held;
}

TextArea::Content TextArea::takeContent() {
    return Exchange(Content(nullptr, State()));
}

void TextArea::putContent(Content content) {
    (void)exchangeContent(std::move(content));
}

TextArea::Content TextArea::exchangeContent(Content content) {
    if (!content.m_document && content.m_stillShownAt == m_changes) {  // a held text, still shown
        return content;
    }
    Content held = Exchange(std::move(content));
    Resume();
    return held;
}

TextArea::Content TextArea::takeContentForReset() {
    if (!m_state.filledFrom || m_state.edited || hasPendingText()) {
        return takeContent();
    }
    // Read again now, so that 元に戻す has the same text whatever becomes of the file.
    auto bytes = m_state.filledFrom.Bytes();
    if (!bytes) {
        return takeContent();  // no longer the file read: the document itself is kept
    }
    State again;
    again.filledFrom = m_state.filledFrom;
    again.onReadFailure = m_state.onReadFailure;
    // As ReadSource takes the file.
    again.pendingForm = ReadsAsUtf8(*bytes) ? Form::Utf8Template : Form::Cp932;
    again.pending = std::make_shared<const std::string>(std::move(*bytes));
    again.pendingText = *again.pending;
    m_state.keptThroughReset = true;
    Content content(nullptr, std::move(again));
    content.m_stillShownAt = m_changes;
    return content;
}

void TextArea::endReset() {
    if (std::exchange(m_state.keptThroughReset, false)) {
        setPendingText(std::string());  // the reset found no template for it
    }
}

bool TextArea::KeepsFillOf(const TemplateSource& source) {
    return std::exchange(m_state.keptThroughReset, false) && source &&
           source.SameCheckedFile(m_state.filledFrom);
}

std::unique_ptr<QTextDocument> TextArea::ExchangeDocument(std::unique_ptr<QTextDocument> next) {
    std::unique_ptr<QTextDocument> shown(document());
    // The widget deletes a document it made once another replaces it; this one lives on.
    shown->setParent(nullptr);
    next->setParent(this);
    m_filling = true;
    setDocument(next.release());
    m_filling = false;
    return shown;
}

void TextArea::Resume() {
    if (QAccessible::isActive()) {
        materialise();
    } else if (m_state.source) {
        QTimer::singleShot(0, this, [this] { FillMore(); });
    } else if (isVisible()) {
        BeginFill();
    }
}

void TextArea::setPendingText(std::string text) {
    auto owner = std::make_shared<const std::string>(std::move(text));
    const std::string_view all(*owner);
    setPendingText(std::move(owner), all);
}

void TextArea::setPendingText(std::shared_ptr<const std::string> owner, std::string_view text) {
    if (!document()->isEmpty() || m_state.source) {
        clear();
    }
    ++m_changes;
    m_state.keptThroughReset = false;
    m_state.filledFrom = TemplateSource();
    m_state.edited = false;
    m_state.waiting = TemplateSource();
    m_state.pending.reset();
    if (text.empty()) {
        return;
    }
    m_state.pendingForm = Form::SheetText;
    m_state.pending = std::move(owner);
    m_state.pendingText = text;
    Resume();
}

QString TextArea::WidgetTextOf(Form form, std::string_view bytes) {
    switch (form) {
        case Form::Cp932:
            return WidgetTextOfCp932(bytes);
        case Form::Utf8Template:
            return MultiLineToQt(DecodeTemplate(bytes));
        case Form::SheetText:
            break;
    }
    return MultiLineToQt(bytes);
}

QString TextArea::PieceText(Form form, std::string_view piece) {
    return form == Form::SheetText ? MultiLineToQt(piece) : WidgetTextOfCp932(piece);
}

void TextArea::setPendingSource(TemplateSource source,
                                std::function<void(const IoError&)> onReadFailure) {
    if (KeepsFillOf(source)) {
        // The text shown is the file's already: nothing is read or filled again.
        m_state.filledFrom = std::move(source);
        m_state.onReadFailure = std::move(onReadFailure);
        return;
    }
    if (!document()->isEmpty() || m_state.source) {
        clear();
    }
    ++m_changes;
    m_state.filledFrom = TemplateSource();
    m_state.edited = false;
    m_state.pending.reset();
    m_state.waiting = std::move(source);
    m_state.onReadFailure = std::move(onReadFailure);
    Resume();
}

void TextArea::forgetSource() {
    ++m_changes;
    m_state.waiting = TemplateSource();
}

void TextArea::materialise() {
    Materialise(Report::Now);
}

void TextArea::Materialise(Report report) {
    BeginFill(report);
    if (m_state.source) {
        // Taken first: inserting text asks the input method, which comes back here.
        const Bytes source = std::move(m_state.source);
        const std::string_view all = m_state.sourceText;
        const std::size_t filled = m_state.filled;
        FinishFill();
        document()->setUndoRedoEnabled(false);
        Append(PieceText(m_state.pendingForm, all.substr(filled)));
        FinishFill();
    }
}

void TextArea::ReadSource(Report report) {
    if (!m_state.waiting) {
        return;
    }
    TemplateSource source = std::exchange(m_state.waiting, TemplateSource());
    auto bytes = source.Bytes();
    if (!bytes) {
        // The area stays empty, as for a template that could not be read at the reset.
        if (m_state.onReadFailure) {
            if (report == Report::Now) {
                m_state.onReadFailure(bytes.error());
            } else {
                // Not from inside a show or paint event: the notice may be a modal dialog.
                QTimer::singleShot(0, this, [tell = m_state.onReadFailure, error = bytes.error()] {
                    tell(error);
                });
            }
        }
        return;
    }
    m_state.filledFrom = std::move(source);
    if (ReadsAsUtf8(*bytes)) {
        // A rare UTF-8 template goes in at once.
        m_filling = true;
        setPlainText(MultiLineToQt(DecodeTemplate(*bytes)));
        m_filling = false;
        return;
    }
    m_state.pendingForm = Form::Cp932;
    m_state.pending = std::make_shared<const std::string>(std::move(*bytes));
    m_state.pendingText = *m_state.pending;
}

void TextArea::BeginFill(Report report) {
    ReadSource(report);
    if (!m_state.pending) {
        return;
    }
    const Bytes bytes = std::move(m_state.pending);
    m_state.pending.reset();
    const std::string_view all = m_state.pendingText;
    const std::size_t first =
        m_state.pendingForm == Form::Utf8Template ? all.size() : PieceEnd(all, 0);
    m_filling = true;
    if (first < all.size()) {
        // What the area shows first goes in now; the rest follows piece by piece between
        // events, so a big template never holds the window up for long. Insertions are
        // kept off the undo stack, as setPlainText keeps its text off it.
        document()->setUndoRedoEnabled(false);
        m_state.source = bytes;
        m_state.sourceText = all;
        m_state.filled = first;
        QTimer::singleShot(0, this, [this] { FillMore(); });
        setPlainText(PieceText(m_state.pendingForm, all.substr(0, first)));
    } else {
        setPlainText(WidgetTextOf(m_state.pendingForm, all));
    }
    m_filling = false;
}

void TextArea::FillMore() {
    if (!m_state.source) {
        return;
    }
    const Bytes source = m_state.source;
    const std::string_view all = m_state.sourceText;
    const std::size_t from = m_state.filled;
    const std::size_t end = PieceEnd(all, from);
    m_state.filled = end;  // before inserting, which may come back through materialise()
    Append(PieceText(m_state.pendingForm, all.substr(from, end - from)));
    if (m_state.source != source) {
        return;  // finished or replaced meanwhile
    }
    if (m_state.filled == all.size()) {
        FinishFill();
    } else {
        QTimer::singleShot(0, this, [this] { FillMore(); });
    }
}

void TextArea::Append(const QString& piece) {
    m_filling = true;
    // Qt counts an insertion as a change of the user's; the fill is none.
    const bool modified = document()->isModified();
    // Text added below the view leaves what it shows as it was: only the scroll bars follow,
    // and the area is drawn again only when its view reaches the end.
    const QScrollBar* bar = verticalScrollBar();
    const bool endInView = bar->value() >= bar->maximum();
    QAbstractTextDocumentLayout* layout = document()->documentLayout();
    {
        const QSignalBlocker quiet(layout);
        QTextCursor end(document());
        end.movePosition(QTextCursor::End);
        end.insertText(piece);
    }
    emit layout->documentSizeChanged(layout->documentSize());
    if (endInView) {
        viewport()->update();
    }
    document()->setModified(modified);
    m_filling = false;
}

void TextArea::FinishFill() {
    m_state.source.reset();
    m_state.sourceText = {};
    m_state.filled = 0;
    document()->setUndoRedoEnabled(true);
    document()->setModified(false);
}

QString TextArea::text() {
    ReadSource(Report::Now);
    if (m_state.pending) {
        return WidgetTextOf(m_state.pendingForm, m_state.pendingText);
    }
    QString shown = toPlainText();
    if (m_state.source) {
        shown += PieceText(m_state.pendingForm, m_state.sourceText.substr(m_state.filled));
    }
    return shown;
}

std::string TextArea::sheetText() {
    ReadSource(Report::Now);
    return textParts().SheetText();
}

TextArea::TextParts TextArea::textParts() const {
    TextParts parts;
    parts.m_form = m_state.pendingForm;
    if (m_state.pending) {
        parts.m_owner = m_state.pending;
        parts.m_rest = m_state.pendingText;
        parts.m_whole = true;
        return parts;
    }
    parts.m_shown = toPlainText();
    if (m_state.source) {
        parts.m_owner = m_state.source;
        parts.m_rest = m_state.sourceText.substr(m_state.filled);
    }
    return parts;
}

std::string TextArea::TextParts::SheetText() const {
    if (m_whole) {
        // Waiting bytes give the text straight away, without making the widget's text first.
        return m_form == Form::SheetText ? MultiLineFromQt(WidgetTextOf(m_form, m_rest))
                                         : DecodeTemplate(m_rest);
    }
    if (m_owner == nullptr) {
        return MultiLineFromQt(m_shown);
    }
    return MultiLineFromQt(m_shown + PieceText(m_form, m_rest));
}

void TextArea::DocumentChanged() {
    ++m_changes;
    if (m_filling) {
        return;
    }
    // Someone else changed the document: the text that waited is replaced.
    m_state.edited = true;
    m_state.filledFrom = TemplateSource();
    m_state.keptThroughReset = false;
    m_state.waiting = TemplateSource();
    m_state.pending.reset();
    if (m_state.source) {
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
