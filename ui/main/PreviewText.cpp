#include "ui/main/PreviewText.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <thread>

#include "codepage/Cp932.h"
#include "readme/ReadMePreview.h"
#include "ui/common/TextConversion.h"

namespace brevalo::ui {

namespace {

constexpr int kMargin = 4;

// Half-width characters (ASCII, half-width katakana) take one column, the rest two.
int Columns(QChar c) {
    const char16_t u = c.unicode();
    return u < 0x80 || (u >= 0xFF61 && u <= 0xFF9F) || c.isLowSurrogate() ? 1 : 2;
}

// Below this a second thread costs more than it saves.
constexpr std::size_t kPieceBytes = 1u << 20;

}  // namespace

namespace {

// One piece of the bytes as the view holds it: decoded, every line end one "\n", with the
// starts of its lines (after the first) and its widest line.
struct ShownPiece {
    QString text;
    std::vector<qsizetype> lineStarts;
    int widestColumns = 0;
    int lastColumns = 0;  // of its last line, when that has no line end
};

ShownPiece ShowPiece(std::string_view bytes) {
    ShownPiece piece;
    piece.text.resize(static_cast<qsizetype>(bytes.size()));
    char16_t* const begin = reinterpret_cast<char16_t*>(piece.text.data());
    const std::size_t decoded = cp932::DecodeUtf16(bytes, begin);
    qsizetype kept = 0;
    int columns = 0;
    for (std::size_t i = 0; i < decoded; ++i) {
        char16_t c = begin[i];
        if (c == u'\r') {
            if (i + 1 < decoded && begin[i + 1] == u'\n') {
                continue;  // the LF that follows stands for both
            }
            c = u'\n';
        }
        begin[kept++] = c;
        if (c == u'\n') {
            piece.widestColumns = std::max(piece.widestColumns, columns);
            columns = 0;
            piece.lineStarts.push_back(kept);
        } else {
            columns += Columns(QChar(c));
        }
    }
    piece.text.truncate(kept);
    piece.lastColumns = columns;
    return piece;
}

}  // namespace

PreviewText::Content ContentOfCp932(std::string_view bytes, unsigned pieces,
                                    const std::vector<std::size_t>& marks) {
    // A piece ends just after an LF byte, which CP932 never uses inside a character, so a
    // CR LF pair stays whole and the pieces decode to the text of the whole.
    pieces = static_cast<unsigned>(
        std::clamp<std::size_t>(std::min<std::size_t>(pieces, bytes.size() / kPieceBytes), 1, 64));
    std::vector<std::string_view> parts;
    std::size_t from = 0;
    for (unsigned i = 1; i <= pieces && from < bytes.size(); ++i) {
        std::size_t end = std::max(from, bytes.size() / pieces * i);
        const std::size_t lf = bytes.find('\n', end);
        end = i == pieces || lf == std::string_view::npos ? bytes.size() : lf + 1;
        parts.push_back(bytes.substr(from, end - from));
        from = end;
    }
    std::vector<ShownPiece> shown(std::max<std::size_t>(parts.size(), 1));
    std::vector<std::thread> workers;
    for (std::size_t i = 1; i < parts.size(); ++i) {
        workers.emplace_back([&, i] { shown[i] = ShowPiece(parts[i]); });
    }
    if (!parts.empty()) {
        shown[0] = ShowPiece(parts[0]);
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    PreviewText::Content content;
    qsizetype size = 0;
    std::size_t lines = 1;
    for (const ShownPiece& piece : shown) {
        size += piece.text.size();
        lines += piece.lineStarts.size();
    }
    content.lineStarts.reserve(lines);
    content.lineStarts.push_back(0);
    if (shown.size() == 1) {
        content.text = std::move(shown[0].text);
    } else {
        content.text.reserve(size);
    }
    qsizetype offset = 0;
    for (ShownPiece& piece : shown) {
        if (shown.size() > 1) {
            content.text += piece.text;
        }
        for (qsizetype start : piece.lineStarts) {
            content.lineStarts.push_back(offset + start);
        }
        // Every piece but the last ends with a line end: no line runs on into the next.
        content.widestColumns =
            std::max({content.widestColumns, piece.widestColumns, piece.lastColumns});
        offset += piece.text.size();
    }
    content.marks = ShownPositions(bytes, marks);
    return content;
}

std::vector<qsizetype> ShownPositions(std::string_view bytes,
                                      const std::vector<std::size_t>& offsets) {
    // Every CP932 character is one UTF-16 unit; a CR LF pair is one "\n".
    std::vector<qsizetype> positions;
    qsizetype position = 0;
    std::size_t at = 0;
    for (std::size_t offset : offsets) {
        while (at < offset && at < bytes.size()) {
            if (bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n') {
                at += 2;
            } else {
                at += Cp932CharLength(static_cast<unsigned char>(bytes[at]));
            }
            ++position;
        }
        positions.push_back(position);
    }
    return positions;
}

PreviewText::Content PreviewText::MakeContent(QString text, std::vector<qsizetype> marks) {
    Content content;
    content.lineStarts.push_back(0);
    int columns = 0;
    const QChar* data = text.constData();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (data[i] == u'\n') {
            content.widestColumns = std::max(content.widestColumns, columns);
            columns = 0;
            content.lineStarts.push_back(i + 1);
        } else if (!data[i].isLowSurrogate()) {
            columns += Columns(data[i]);
        }
    }
    content.widestColumns = std::max(content.widestColumns, columns);
    content.text = std::move(text);
    content.marks = std::move(marks);
    return content;
}

PreviewText::PreviewText(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    UpdateScrollBars();
}

void PreviewText::setContent(Content content) {
    m_content = std::move(content);
    UpdateScrollBars();
    viewport()->update();
}

int PreviewText::firstLineShown() const {
    return verticalScrollBar()->value();
}

int PreviewText::VisibleLines() const {
    return std::max(1, viewport()->height() / std::max(1, fontMetrics().lineSpacing()));
}

void PreviewText::UpdateScrollBars() {
    const int lines = lineCount();
    verticalScrollBar()->setRange(0, std::max(0, lines - VisibleLines()));
    verticalScrollBar()->setPageStep(VisibleLines());
    verticalScrollBar()->setSingleStep(1);
    const int column = fontMetrics().horizontalAdvance(QLatin1Char('-'));
    const int wide = m_content.widestColumns * column + 2 * kMargin;
    horizontalScrollBar()->setRange(0, std::max(0, wide - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(column);
}

void PreviewText::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

void PreviewText::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.setFont(font());
    const QFontMetrics metrics = fontMetrics();
    const int spacing = metrics.lineSpacing();
    const int left = kMargin - horizontalScrollBar()->value();
    const int first = firstLineShown();
    const int last = std::min(lineCount(), first + VisibleLines() + 1);
    const auto& starts = m_content.lineStarts;
    const auto& marks = m_content.marks;
    const QString& text = m_content.text;
    for (int line = first; line < last; ++line) {
        const qsizetype begin = starts[static_cast<std::size_t>(line)];
        const qsizetype end = static_cast<std::size_t>(line) + 1 < starts.size()
                                  ? starts[static_cast<std::size_t>(line) + 1] - 1
                                  : text.size();
        const int y = (line - first) * spacing;
        const QString shown = text.mid(begin, end - begin);
        // A character CP932 cannot hold is written as "?": marked where it stands.
        for (auto mark = std::lower_bound(marks.begin(), marks.end(), begin);
             mark != marks.end() && *mark < end; ++mark) {
            const int x = left + metrics.horizontalAdvance(shown.left(*mark - begin));
            painter.fillRect(QRect(x, y, metrics.horizontalAdvance(QLatin1Char('?')), spacing),
                             QColor(255, 200, 0));
        }
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(left, y + metrics.ascent(), shown);
        for (auto mark = std::lower_bound(marks.begin(), marks.end(), begin);
             mark != marks.end() && *mark < end; ++mark) {
            const int x = left + metrics.horizontalAdvance(shown.left(*mark - begin));
            painter.setPen(Qt::red);
            painter.drawText(x, y + metrics.ascent(), QStringLiteral("?"));
        }
    }
}

void PreviewText::keyPressEvent(QKeyEvent* event) {
    if (event->modifiers().testFlag(Qt::ControlModifier) &&
        (event->key() == Qt::Key_Home || event->key() == Qt::Key_End)) {
        verticalScrollBar()->triggerAction(event->key() == Qt::Key_Home
                                               ? QAbstractSlider::SliderToMinimum
                                               : QAbstractSlider::SliderToMaximum);
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

}  // namespace brevalo::ui
