#include "ui/common/LineField.h"

#include <QEvent>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QMetaObject>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QValidator>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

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

struct Ink {
    qreal top;
    qreal bottom;
};

// What the boxes of one window draw alike, kept so that each is made once: every box has one
// of a few fonts and a few sizes, and laying out the ink sample or drawing the frame costs
// more than all the rest of fitting or painting a box. Owned by the window, so it goes with
// it and no other window or application object meets it.
class LineFieldLooks : public QObject {
public:
    explicit LineFieldLooks(QObject* window) : QObject(window) {}

    static LineFieldLooks& Of(QWidget* box) {
        QWidget* window = box->window();
        for (QObject* child : window->children()) {
            if (auto* found = dynamic_cast<LineFieldLooks*>(child)) {
                return *found;
            }
        }
        return *new LineFieldLooks(window);
    }

    // `drawn` at the size in device pixels the screen draws it.
    Ink InkOf(const QFont& drawn) {
        // The face it resolves to is part of the key: the same request may find another face
        // once a font is added.
        const QString key = drawn.key() + u'|' + QFontInfo(drawn).family();
        for (const auto& [known, ink] : m_inks) {
            if (known == key) {
                return ink;
            }
        }
        const QRectF box = QFontMetricsF(drawn).tightBoundingRect(QString::fromUtf16(kInkSample));
        m_inks.emplace_back(key, Ink{box.top(), box.bottom()});
        return m_inks.back().second;
    }

    // The style's frame of a box drawn over nothing. Laid over the box at a whole device
    // pixel it gives the same pixels as the style drawing it there.
    const QImage& FrameOf(const QStyleOptionFrame& option, QStyle* style, const QWidget* box,
                          int ratio) {
        const FrameKey key{option.rect.size(),
                           static_cast<int>(option.state),
                           option.lineWidth,
                           option.midLineWidth,
                           static_cast<int>(option.features),
                           option.direction,
                           option.palette,
                           option.palette.currentColorGroup(),
                           style,
                           ratio};
        for (const auto& [known, image] : m_frames) {
            if (known == key) {
                return image;
            }
        }
        QImage image(option.rect.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QStyleOptionFrame atOrigin = option;
        atOrigin.rect.moveTo(0, 0);
        QPainter painter(&image);
        style->drawPrimitive(QStyle::PE_FrameLineEdit, &atOrigin, &painter, box);
        painter.end();
        m_frames.emplace_back(key, std::move(image));
        return m_frames.back().second;
    }

private:
    struct FrameKey {
        QSize size;
        int state;
        int lineWidth;
        int midLineWidth;
        int features;
        Qt::LayoutDirection direction;
        QPalette palette;  // by value: boxes given the same colours each hold a copy
        QPalette::ColorGroup group;
        const QStyle* style;
        int ratio;
        bool operator==(const FrameKey&) const = default;
    };

    std::vector<std::pair<QString, Ink>> m_inks;
    std::vector<std::pair<FrameKey, QImage>> m_frames;
};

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
        // Fusion draws the frame from the option alone; the Windows styles animate each box's
        // frame from its own past states, and a box may lie between device pixels, where the
        // frame is drawn otherwise: there the style draws it every time.
        const qreal ratio = devicePixelRatioF();
        if (ratio == std::floor(ratio) &&
            style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0) {
            const auto whole = static_cast<int>(ratio);
            painter.drawImage(option.rect.topLeft(),
                              LineFieldLooks::Of(this).FrameOf(option, style(), this, whole));
        } else {
            style()->drawPrimitive(QStyle::PE_FrameLineEdit, &option, &painter, this);
        }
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
    LineFieldLooks& looks = LineFieldLooks::Of(this);
    const auto margins = [&](const QFont& font) {
        const QFontMetrics line(font);
        QFont drawn = font;
        drawn.setPixelSize(std::max(1, qRound(QFontInfo(font).pixelSize() * ratio)));
        const Ink ink = looks.InkOf(drawn);
        return MarginsCentringInk({contents.top(), contents.height(), line.ascent(), line.height(),
                                   ink.top / ratio, ink.bottom / ratio, ratio});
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
