#include "ui/common/TextArea.h"

#include <QEvent>
#include <QTextDocument>

#include <memory>

#include <utility>

#include "codepage/Cp932.h"
#include "settings/TemplateFile.h"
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

// MultiLineToQt(DecodeTemplate(bytes)) in one pass over the decoded text: every line end of
// the file ("\r\n", "\n" or a lone "\r") becomes the widget's "\n". A first view of a big
// template then costs little more than the widget's own filling.
QString WidgetText(std::string_view bytes) {
    QString text = ToQt(cp932::Decode(bytes));
    QChar* const begin = text.data();
    const qsizetype size = text.size();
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

}  // namespace

TextArea::TextArea(QWidget* parent) : QPlainTextEdit(parent) {
    QAccessible::installActivationObserver(&m_watch);
    // While text waits, the document stays empty; a change from outside replaces the text.
    connect(document(), &QTextDocument::contentsChanged, this, [this] { DocumentChanged(); });
}

TextArea::~TextArea() {
    QAccessible::removeActivationObserver(&m_watch);
}

void TextArea::setPendingTemplate(std::string bytes) {
    if (!document()->isEmpty()) {
        clear();
    }
    m_pending = std::make_shared<const std::string>(std::move(bytes));
    if (isVisible() || QAccessible::isActive()) {
        materialise();
    }
}

void TextArea::materialise() {
    if (!m_pending) {
        return;
    }
    const TemplateBytes bytes = std::move(m_pending);
    m_pending.reset();
    setPlainText(WidgetText(*bytes));
}

QString TextArea::text() const {
    return m_pending ? WidgetText(*m_pending) : toPlainText();
}

std::string TextArea::sheetText() const {
    // Waiting bytes give the text straight away, without filling the widget to read it back.
    return m_pending ? DecodeTemplate(*m_pending) : MultiLineFromQt(toPlainText());
}

void TextArea::DocumentChanged() {
    // Our own fill drops the waiting bytes before it sets the text, so this is someone else.
    m_pending.reset();
}

bool TextArea::event(QEvent* event) {
    if (m_pending && ExposesText(event->type())) {
        materialise();
    }
    return QPlainTextEdit::event(event);
}

bool TextArea::viewportEvent(QEvent* event) {
    if (m_pending && ExposesText(event->type())) {
        materialise();
    }
    return QPlainTextEdit::viewportEvent(event);
}

void TextArea::showEvent(QShowEvent* event) {
    materialise();
    QPlainTextEdit::showEvent(event);
}

QVariant TextArea::inputMethodQuery(Qt::InputMethodQuery query) const {
    if (m_pending) {
        // Asked from outside the event loop too; the answer must describe the real text.
        const_cast<TextArea*>(this)->materialise();
    }
    return QPlainTextEdit::inputMethodQuery(query);
}

void TextArea::AccessibilityWatch::accessibilityActiveChanged(bool active) {
    if (active) {
        m_area.materialise();
    }
}

}  // namespace brevalo::ui
