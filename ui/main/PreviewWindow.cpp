/*
 * Composes the preview on a worker thread and puts it into the window's widgets. Start takes the
 * sheet and cut lines on the window's thread; the worker builds a Result, leaves it in m_done and
 * queues a call back, which joins the worker and passes the Result to Show. m_composing and
 * m_again are touched only on the window's thread, and m_done is read only after the join, so no
 * lock is needed.
 */
#include "ui/main/PreviewWindow.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QVBoxLayout>

#include <algorithm>

#include "readme/ReadMePreview.h"
#include "readme/SaveMessages.h"
#include "ui/common/TextConversion.h"
#include "ui/main/PreviewText.h"

namespace brevalo::ui {

namespace {

// The Japanese monospace faces of Windows first, then free ones.
QFont PreviewFont() {
    const QStringList installed = QFontDatabase::families();
    QFont font;
    for (const char* name :
         {"ＭＳ ゴシック", "MS Gothic", "BIZ UDゴシック", "BIZ UDGothic", "Noto Sans Mono CJK JP",
          "Source Han Code JP", "IPAGothic", "IPAゴシック", "VL Gothic", "TakaoGothic"}) {
        const QString family = QString::fromUtf8(name);
        if (installed.contains(family, Qt::CaseInsensitive)) {
            font.setFamilies({family});
            break;
        }
    }
    // With none of the names installed, these two settings still steer Qt towards a monospace
    // face.
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

// The widest cut line of the text, in characters: the window is made as wide. Both kinds
// stand in the header and before the first section, so the start of a big ReadMe will do.
int WidestCutLine(std::string_view text) {
    text = text.substr(0, 64 * 1024);
    int widest = 0;
    while (!text.empty()) {
        const std::size_t end = text.find("\r\n");
        const std::string_view line = text.substr(0, end);
        // Only a line made wholly of '-', or wholly of '_' and '/', counts: "-----" gives 5, "- a
        // -" is passed over.
        if (!line.empty() && (line.find_first_not_of('-') == std::string_view::npos ||
                              line.find_first_not_of("_/") == std::string_view::npos)) {
            widest = std::max(widest, static_cast<int>(line.size()));
        }
        // Without a further CR LF the rest was the last line, and the empty view ends the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 2);
    }
    return widest;
}

}  // namespace

// When composing fails, content stays empty and widestCutLine stays 0, so Show empties the view
// and leaves the width alone.
struct PreviewWindow::Result {
    PreviewText::Content content;
    QStringList hints;
    int widestCutLine = 0;
};

PreviewWindow::PreviewWindow(std::function<SheetSnapshot()> take,
                             std::function<std::pair<std::string, std::string>()> cutLines,
                             QWidget* owner)
    : QWidget(owner, Qt::Window), m_take(std::move(take)), m_cutLines(std::move(cutLines)) {
    setObjectName(QStringLiteral("FormPreview"));
    setWindowTitle(QStringLiteral("プレビュー"));
    auto* layout = new QVBoxLayout(this);
    m_text = new PreviewText(this);
    m_text->setObjectName(QStringLiteral("txtPreview"));
    m_text->setFont(PreviewFont());
    layout->addWidget(m_text, 1);
    m_hints = new QLabel(this);
    m_hints->setObjectName(QStringLiteral("lblHints"));
    m_hints->setWordWrap(true);
    m_hints->setTextFormat(Qt::PlainText);
    layout->addWidget(m_hints);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { Start(); });
}

PreviewWindow::~PreviewWindow() {
    // The worker uses this object, and destroying a std::thread that is still joinable ends the
    // program.
    Join();
}

void PreviewWindow::Changed() {
    if (isVisible()) {
        // Starting a running timer begins the pause anew: changes at 0, 200 and 400 ms compose
        // once, at 700 ms.
        m_timer.start(kPauseMs);
    }
}

void PreviewWindow::Start() {
    m_timer.stop();
    // However many calls come during a composition, they leave one flag; Show then starts a single
    // further pass with a fresh snapshot.
    if (m_composing) {
        m_again = true;
        return;
    }
    SheetSnapshot snapshot = m_take();
    auto [cutLine1, cutLine2] = m_cutLines();
    Join();
    m_composing = true;
    m_worker = std::thread([this, snapshot = std::move(snapshot), cutLine1 = std::move(cutLine1),
                            cutLine2 = std::move(cutLine2)]() mutable {
        const ReadMeSheet sheet = SheetOf(std::move(snapshot));
        auto result = std::make_unique<Result>();
        for (const std::string& missing : MissingFacts(sheet)) {
            result->hints << ToQt(missing);
        }
        Expected<ReadMePreview, CutLineFailure> preview = PreviewReadMe(sheet, cutLine1, cutLine2);
        if (!preview) {
            const CutLineFailure& failure = preview.error();
            // The failure goes before the missing facts already gathered.
            result->hints.prepend(
                ToQt(CutLineNotice(failure,
                                   failure.key == CutLineKey::CutLine1 ? cutLine1 : cutLine2, true)
                         .text));
        } else {
            result->widestCutLine = WidestCutLine(preview->bytes);  // the lines are ASCII
            for (const UnmappableNote& note : preview->notes) {
                result->hints << ToQt(UnmappableNoteText(note));
            }
            // Save's very bytes go to the view, which decodes only the lines it shows.
            result->content =
                PreviewText::MakeContent(std::move(preview->bytes), std::move(preview->marks),
                                         std::max(1u, std::thread::hardware_concurrency()));
        }
        m_done = std::move(result);
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Refresh may have shown this result already. Then m_composing is false and
                // nothing is left to do, or a newer worker runs and its result is joined and shown
                // here, its own call later finding nothing.
                if (m_composing) {
                    Join();
                    Show(std::move(m_done));
                }
            },
            Qt::QueuedConnection);
    });
}

void PreviewWindow::Show(std::unique_ptr<Result> result) {
    // Cleared before the Start below, which would otherwise only set m_again.
    m_composing = false;
    m_text->setContent(std::move(result->content));  // the reader keeps his place
    m_hints->setText(result->hints.isEmpty()
                         ? QString()
                         : QStringLiteral("・") + result->hints.join(QStringLiteral("\n・")));
    m_hints->setVisible(!result->hints.isEmpty());
    if (result->widestCutLine > 0) {
        // The window only ever widens: 70 dashes of 8 pixels ask for 72 * 8 = 576, plus scroll
        // bar, frame and 24 to spare.
        const int wanted = m_text->fontMetrics().horizontalAdvance(QLatin1Char('-')) *
                               (result->widestCutLine + 2) +
                           m_text->verticalScrollBar()->sizeHint().width() +
                           2 * m_text->frameWidth() + 24;
        if (width() < wanted) {
            resize(wanted, height());
        }
    }
    if (std::exchange(m_again, false)) {
        Start();
    }
}

void PreviewWindow::Refresh() {
    Start();
    // If a composition was already running, Start only set m_again: the first round shows the
    // older result and starts another, the second waits for that one.
    while (m_composing) {
        Join();
        Show(std::move(m_done));
    }
}

QPoint PlaceBeside(const QRect& owner, const QSize& size, const QRect& available) {
    constexpr int kGap = 8;
    const int right = owner.right() + 1 + kGap;
    const int left = owner.left() - kGap - size.width();
    int x = right;
    // QRect::right() is the last pixel inside, hence the + 1. On a screen 1920 wide, an owner at
    // 600 and 1000 wide puts right at 1608; a width of 480 would end at 2088, so x becomes 600 - 8
    // - 480 = 112.
    if (right + size.width() > available.right() + 1) {
        // No room on the right: the left if it fits there, else the side with more room.
        const bool leftFits = left >= available.left();
        const int roomRight = available.right() + 1 - right;
        const int roomLeft = owner.left() - kGap - available.left();
        x = leftFits || roomLeft > roomRight ? left : right;
        // The inner max keeps the clamp's bounds in order when the window is wider than the
        // screen; its left edge then stays in view.
        x = std::clamp(x, available.left(),
                       std::max(available.left(), available.right() + 1 - size.width()));
    }
    const int y = std::clamp(owner.top(), available.top(),
                             std::max(available.top(), available.bottom() + 1 - size.height()));
    return {x, y};
}

void PreviewWindow::ShowBeside(const QWidget* owner) {
    // A window already open keeps its place and size.
    if (!isVisible()) {
        const QRect frame = owner->frameGeometry();
        resize(std::max(width(), 480), frame.height());
        const QScreen* screen = owner->screen();
        move(PlaceBeside(frame, frameGeometry().size(),
                         screen != nullptr ? screen->availableGeometry() : QRect()));
    }
    show();
    raise();
    Refresh();
}

void PreviewWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PreviewWindow::Join() {
    if (m_worker.joinable()) {
        m_worker.join();
    }
}

}  // namespace brevalo::ui
