#include "ui/main/PreviewText.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <thread>

#include "codepage/Cp932.h"
#include "readme/ReadMePreview.h"

namespace brevalo::ui {

namespace {

constexpr int kMargin = 4;

// Where the line that starts at `from` ends (its end not included), and where the next one
// starts: after CR LF, LF or CR. CP932 uses neither byte inside a character.
std::pair<std::size_t, std::size_t> LineEnd(std::string_view bytes, std::size_t from) {
    const char* const begin = bytes.data();
    const std::size_t size = bytes.size();
    const void* lf = std::memchr(begin + from, '\n', size - from);
    const std::size_t lfAt =
        lf != nullptr ? static_cast<std::size_t>(static_cast<const char*>(lf) - begin) : size;
    const void* cr = std::memchr(begin + from, '\r', lfAt - from);
    if (cr != nullptr) {
        const auto crAt = static_cast<std::size_t>(static_cast<const char*>(cr) - begin);
        return {crAt, crAt + 1 < size && begin[crAt + 1] == '\n' ? crAt + 2 : crAt + 1};
    }
    return {lfAt, lfAt < size ? lfAt + 1 : size};
}

QString Decoded(std::string_view bytes) {
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    const std::size_t units = cp932::DecodeUtf16(bytes, reinterpret_cast<char16_t*>(text.data()));
    text.truncate(static_cast<qsizetype>(units));
    return text;
}

}  // namespace

namespace {

// Below this a second thread costs more than it saves.
constexpr std::size_t kPieceBytes = 1u << 20;

struct LineIndex {
    std::vector<std::size_t> starts;
    std::size_t widest = 0;
};

// The lines that start in [from, to) of all, where `to` is the end of all or just after an LF
// (so no line end is cut in two).
LineIndex IndexLines(std::string_view all, std::size_t from, std::size_t to) {
    LineIndex index;
    index.starts.reserve((to - from) / 64 + 1);
    for (;;) {
        index.starts.push_back(from);
        const auto [end, next] = LineEnd(all, from);
        // A CP932 character of one byte is half-width, one of two bytes full-width: the
        // columns of a line are its bytes.
        index.widest = std::max(index.widest, end - from);
        if (next >= to) {
            if (to == all.size() && next > end) {
                // The text ends with a line end: one more, empty line, as an editor shows it.
                index.starts.push_back(next);
            }
            return index;
        }
        from = next;
    }
}

}  // namespace

PreviewText::Content PreviewText::MakeContent(std::string bytes, std::vector<std::size_t> marks,
                                              unsigned threads) {
    const std::string_view all(bytes);
    // Pieces that end just after an LF, indexed side by side.
    const std::size_t pieces =
        std::clamp<std::size_t>(std::min<std::size_t>(threads, all.size() / kPieceBytes), 1, 64);
    std::vector<std::size_t> bounds{0};
    for (std::size_t i = 1; i < pieces; ++i) {
        const std::size_t lf = all.find('\n', std::max(bounds.back(), all.size() / pieces * i));
        if (lf == std::string_view::npos || lf + 1 >= all.size()) {
            break;
        }
        bounds.push_back(lf + 1);
    }
    bounds.push_back(all.size());
    std::vector<LineIndex> indexes(bounds.size() - 1);
    std::vector<std::thread> workers;
    for (std::size_t i = 1; i < indexes.size(); ++i) {
        workers.emplace_back([&, i] { indexes[i] = IndexLines(all, bounds[i], bounds[i + 1]); });
    }
    indexes[0] = IndexLines(all, bounds[0], bounds[1]);
    for (std::thread& worker : workers) {
        worker.join();
    }
    Content content;
    std::size_t lines = 0;
    std::size_t widest = 0;
    for (const LineIndex& index : indexes) {
        lines += index.starts.size();
        widest = std::max(widest, index.widest);
    }
    content.lineStarts.reserve(lines);
    for (const LineIndex& index : indexes) {
        content.lineStarts.insert(content.lineStarts.end(), index.starts.begin(),
                                  index.starts.end());
    }
    content.widestColumns = static_cast<int>(std::min<std::size_t>(widest, 1u << 30));
    content.bytes = std::move(bytes);
    content.marks = std::move(marks);
    return content;
}

PreviewText::ShownLine PreviewText::LineOf(const Content& content, std::size_t line) {
    ShownLine shown;
    if (line >= content.lineStarts.size()) {
        return shown;
    }
    const std::string_view all(content.bytes);
    const std::size_t begin = content.lineStarts[line];
    const std::size_t end = LineEnd(all, begin).first;
    shown.text = Decoded(all.substr(begin, end - begin));
    // Every CP932 character is one UTF-16 unit, so a mark's position is its characters
    // before it on the line.
    qsizetype position = 0;
    std::size_t at = begin;
    for (auto mark = std::lower_bound(content.marks.begin(), content.marks.end(), begin);
         mark != content.marks.end() && *mark < end; ++mark) {
        while (at < *mark) {
            at += Cp932CharLength(static_cast<unsigned char>(all[at]));
            ++position;
        }
        shown.marks.push_back(position);
    }
    return shown;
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
    for (int line = first; line < last; ++line) {
        const ShownLine shown = LineOf(m_content, static_cast<std::size_t>(line));
        const int y = (line - first) * spacing;
        // A character CP932 cannot hold is written as "?": marked where it stands.
        for (qsizetype mark : shown.marks) {
            const int x = left + metrics.horizontalAdvance(shown.text.left(mark));
            painter.fillRect(QRect(x, y, metrics.horizontalAdvance(QLatin1Char('?')), spacing),
                             QColor(255, 200, 0));
        }
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(left, y + metrics.ascent(), shown.text);
        for (qsizetype mark : shown.marks) {
            const int x = left + metrics.horizontalAdvance(shown.text.left(mark));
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
