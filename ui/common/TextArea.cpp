#include "ui/common/TextArea.h"

#include <QEvent>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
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

// The characters a big template is filled with per step: a few milliseconds of work.
constexpr qsizetype kFillPiece = 128 * 1024;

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
    if (!document()->isEmpty() || !m_rest.isEmpty()) {
        clear();
    }
    m_pending = std::make_shared<const std::string>(std::move(bytes));
    if (QAccessible::isActive()) {
        materialise();
    } else if (isVisible()) {
        BeginFill();
    }
}

void TextArea::materialise() {
    BeginFill();
    if (!m_rest.isEmpty()) {
        const QString rest = std::move(m_rest);
        m_rest.clear();
        Append(rest);
        FinishFill();
    }
}

void TextArea::BeginFill() {
    if (!m_pending) {
        return;
    }
    const TemplateBytes bytes = std::move(m_pending);
    m_pending.reset();
    QString text = WidgetText(*bytes);
    m_filling = true;
    if (text.size() > kFillPiece) {
        // What the area shows first goes in now; the rest follows piece by piece between
        // events, so a big template never holds the window up for long. Insertions are
        // kept off the undo stack, as setPlainText keeps its text off it.
        document()->setUndoRedoEnabled(false);
        m_rest = text.mid(kFillPiece);
        text.truncate(kFillPiece);
        QTimer::singleShot(0, this, [this] { FillMore(); });
    }
    setPlainText(text);
    m_filling = false;
}

void TextArea::FillMore() {
    if (m_rest.isEmpty()) {
        return;
    }
    qsizetype length = std::min(kFillPiece, m_rest.size());
    if (length < m_rest.size() && m_rest.at(length - 1).isHighSurrogate()) {
        --length;  // a piece never splits a character
    }
    const QString piece = m_rest.left(length);
    m_rest.remove(0, length);
    Append(piece);
    if (m_rest.isEmpty()) {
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
    m_rest.clear();
    document()->setUndoRedoEnabled(true);
    document()->setModified(false);
}

QString TextArea::text() const {
    return m_pending ? WidgetText(*m_pending) : toPlainText() + m_rest;
}

std::string TextArea::sheetText() const {
    // Waiting bytes give the text straight away, without filling the widget to read it back.
    return m_pending ? DecodeTemplate(*m_pending) : MultiLineFromQt(toPlainText() + m_rest);
}

void TextArea::DocumentChanged() {
    if (m_filling) {
        return;
    }
    // Someone else changed the document: the text that waited is replaced.
    m_pending.reset();
    if (!m_rest.isEmpty()) {
        FinishFill();
    }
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
    if ((m_pending || !m_rest.isEmpty()) && ExposesText(type)) {
        // Painting needs only what is in view; a user's touch needs all of the text.
        if (type == QEvent::Paint) {
            BeginFill();
        } else {
            materialise();
        }
    }
}

void TextArea::showEvent(QShowEvent* event) {
    if (QAccessible::isActive()) {
        materialise();
    } else {
        BeginFill();
    }
    QPlainTextEdit::showEvent(event);
}

QVariant TextArea::inputMethodQuery(Qt::InputMethodQuery query) const {
    if (hasPendingText()) {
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
