#include "ui/common/LineField.h"

#include <QEvent>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QMetaObject>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QValidator>

#include <algorithm>
#include <utility>

#include "ui/common/CaptionFit.h"
#include "ui/common/LineFieldRoom.h"

namespace brevalo::ui {

namespace {

bool IsLineBreak(QChar c) {
    return c == u'\r' || c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

class LineValidator : public QValidator {
public:
    LineValidator(QLineEdit* box, int limit, std::function<void()> tooLong)
        : QValidator(box), m_box(box), m_limit(limit), m_tooLong(std::move(tooLong)) {
        // The text before each change, to tell a paste from a typed character.
        m_before = box->text();
        QObject::connect(box, &QLineEdit::textChanged, this,
                         [this](const QString& text) { m_before = text; });
    }

    State validate(QString& input, int& pos) const override {
        QString line;
        line.reserve(input.size());
        int cursor = pos;
        for (qsizetype at = 0; at < input.size(); ++at) {
            if (input[at] == u'\r' && at + 1 < input.size() && input[at + 1] == u'\n') {
                // CR LF is one break: one space.
                if (at < pos) {
                    --cursor;
                }
                continue;
            }
            line += IsLineBreak(input[at]) ? QChar(u' ') : input[at];
        }
        input = line;
        pos = cursor;
        if (m_limit > 0 && input.size() > m_limit) {
            if (m_tooLong && m_box->hasFocus() && input.size() - m_before.size() > 1) {
                QMetaObject::invokeMethod(m_box, m_tooLong, Qt::QueuedConnection);
            }
            return Invalid;
        }
        return Acceptable;
    }

private:
    QLineEdit* m_box;
    int m_limit;
    std::function<void()> m_tooLong;
    QString m_before;
};

// The glyphs whose ink reaches highest and lowest in what the boxes hold: Latin with its
// ascenders and descenders, brackets, bars and underscores, kana and kanji, full-width forms.
constexpr char16_t kInkSample[] = u"Ahbdfklt0123456789gjpqy|()[]{}_@/あぁアァ漢字（）「」｜＿";

}  // namespace

LineField::LineField(QWidget* parent) : QLineEdit(parent) {}

bool LineField::event(QEvent* event) {
    const bool handled = QLineEdit::event(event);
    switch (event->type()) {
        case QEvent::Polish:
        case QEvent::FontChange:
        case QEvent::StyleChange:
            FitText();
            break;
        default:
            break;
    }
    return handled;
}

void LineField::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    FitText();
}

void LineField::paintEvent(QPaintEvent* event) {
    QLineEdit::paintEvent(event);
    if (m_overFrame && hasFrame()) {
        // The text's clip reaches over the frame, which the ink never does but a selection's
        // background does: the frame is drawn again on top.
        QStyleOptionFrame option;
        initStyleOption(&option);
        QPainter painter(this);
        style()->drawPrimitive(QStyle::PE_FrameLineEdit, &option, &painter, this);
    }
}

void LineField::FitText() {
    if (m_fitting) {
        return;  // the font this sets comes back as a FontChange
    }
    m_fitting = true;
    if (m_unfitted) {
        setFont(*m_unfitted);
        m_unfitted.reset();
    }
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    const QMargins kept = textMargins();
    // The ink measured in a font of as many pixels as the screen draws: at 120 or 144 dpi the
    // glyphs' extents are not the logical font's scaled.
    const qreal ratio = devicePixelRatioF();
    const auto margins = [&](const QFont& font) {
        const QFontMetrics line(font);
        QFont drawn = font;
        drawn.setPixelSize(std::max(1, qRound(QFontInfo(font).pixelSize() * ratio)));
        const QRectF ink = QFontMetricsF(drawn).tightBoundingRect(QString::fromUtf16(kInkSample));
        return MarginsCentringInk({contents.top(), contents.height(), line.ascent(), line.height(),
                                   ink.top() / ratio, ink.bottom() / ratio, ratio});
    };
    std::optional<TextMarginsY> fitted = margins(font());
    if (!fitted) {
        const QFont wanted = font();
        const int pixels = QFontInfo(wanted).pixelSize();
        for (int smaller = pixels - 1; !fitted && smaller >= FloorPixels(pixels); --smaller) {
            QFont font = wanted;
            font.setPixelSize(smaller);
            fitted = margins(font);
            if (fitted) {
                m_unfitted = wanted;
                setFont(font);
            }
        }
    }
    // Where even the smallest font's ink does not fit, Qt's own placement stays.
    const TextMarginsY y = fitted.value_or(TextMarginsY{0, 0});
    m_overFrame = y.top < 0 || y.bottom < 0;
    setTextMargins(kept.left(), y.top, kept.right(), y.bottom);
    m_fitting = false;
}

void MakeOneLine(QLineEdit* box) {
    delete box->validator();
    box->setValidator(new LineValidator(box, 0, {}));
}

void LimitLength(QLineEdit* box, int limit, std::function<void()> tooLong) {
    delete box->validator();
    box->setValidator(new LineValidator(box, limit, std::move(tooLong)));
}

}  // namespace brevalo::ui
