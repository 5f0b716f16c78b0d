#include "ui/common/CaptionFit.h"

#include <QCheckBox>
#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTextLayout>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace brevalo::ui {

namespace {

// A pixel kept free between a caption and the control it runs up to.
constexpr int kGap = 1;
// A pixel more than the text measures: glyph advances are fractional and a font's
// outlines may reach a little beyond them.
constexpr int kSlack = 1;

enum class Kind { Label, CheckBox, Button, Other };

Kind KindOf(const QWidget* control) {
    if (qobject_cast<const QLabel*>(control) != nullptr) {
        return Kind::Label;
    }
    if (qobject_cast<const QCheckBox*>(control) != nullptr) {
        return Kind::CheckBox;
    }
    if (qobject_cast<const QPushButton*>(control) != nullptr) {
        return Kind::Button;
    }
    return Kind::Other;
}

QString CaptionOf(const QWidget* control) {
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        return label->text();
    }
    return qobject_cast<const QAbstractButton*>(control)->text();
}

}  // namespace

QSize CaptionTextSize(const QString& caption, const QFont& font) {
    // The Japanese glyphs mostly come from a fallback font whose advances and lines differ
    // from the desktop font's own; the laid-out text knows the fonts really used. Each line
    // is laid out once: laying out is most of what a caption costs at start-up.
    const QFontMetrics metrics(font);
    int widest = 0;
    int tall = 0;
    int laidTall = 0;
    const QStringList lines = caption.split(u'\n');
    for (const QString& line : lines) {
        QTextLayout layout(line, font);
        layout.beginLayout();
        QTextLine laid = layout.createLine();
        laid.setLineWidth(1.0e6);
        layout.endLayout();
        // The advance, rounded, is what QFontMetrics::horizontalAdvance gives for the line.
        widest = std::max({widest, static_cast<int>(std::ceil(laid.naturalTextWidth())),
                           qRound(laid.horizontalAdvance())});
        const int height = static_cast<int>(std::ceil(laid.height()));
        tall += std::max(height, metrics.lineSpacing());
        laidTall += height;
    }
    // The last line needs its height, not its spacing to a next one.
    tall = std::max(tall - metrics.leading(), metrics.height());
    if (lines.size() == 1) {
        // What QFontMetrics::boundingRect gives for one line: the line as laid out.
        return {widest + kSlack, std::max(tall, laidTall)};
    }
    // Several lines stack as the style stacks them, with the font's leading between them.
    const QRect laidOut = metrics.boundingRect(QRect(), Qt::AlignLeft | Qt::AlignTop, caption);
    return {std::max(widest, laidOut.width()) + kSlack, std::max(tall, laidOut.height())};
}

namespace {

// The least size that shows the whole caption in the control's current font, as the style
// lays it out (a check box's text follows its indicator and the spacing after it).
QSize Needs(const QWidget* control, Kind kind) {
    QSize needs = CaptionTextSize(CaptionOf(control), control->font());
    const QStyle* style = control->style();
    switch (kind) {
        case Kind::Label: {
            const QMargins margins = control->contentsMargins();
            needs += QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
            break;
        }
        case Kind::CheckBox:
            needs.rwidth() += style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, control) +
                              style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, control);
            needs.setHeight(std::max(
                needs.height(), style->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, control)));
            break;
        case Kind::Button:
            needs.rwidth() += 2 * style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, control);
            break;
        case Kind::Other:
            break;
    }
    return needs;
}

// The free span around a control's design place: left and right up to the next control in
// its row (or the panel's edge), up and down to the controls above and below it. A sibling
// that encloses the control (a frame, a pane) is its background, not a neighbour.
struct Room {
    int left;
    int right;  // one past the last free pixel
    int top;
    int bottom;  // one past the last free pixel
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

Room FreeRoom(const QWidget* control, QRect design) {
    const QWidget* parent = control->parentWidget();
    const QRect panel = parent->contentsRect();
    Room room{panel.left(), panel.right() + 1, panel.top(), panel.bottom() + 1};
    const auto neighbours = [&](auto&& visit) {
        for (const QObject* child : parent->children()) {
            const auto* sibling = qobject_cast<const QWidget*>(child);
            if (sibling == nullptr || sibling == control || sibling->isWindow() ||
                sibling->isHidden() || sibling->geometry().contains(design)) {
                continue;
            }
            visit(sibling->geometry());
        }
    };
    neighbours([&](QRect other) {
        // The row is the design's: what a taller caption would reach above or below is
        // a neighbour above or below.
        const bool sameRow = other.top() <= design.bottom() && other.bottom() >= design.top();
        if (!sameRow) {
            return;
        }
        if (other.left() > design.left()) {
            room.right = std::min(room.right, other.left() - kGap);
        } else if (other.right() < design.left()) {
            room.left = std::max(room.left, other.right() + 1 + kGap);
        }
    });
    neighbours([&](QRect other) {
        if (other.left() >= room.right || other.right() < room.left) {
            return;  // not above or below the caption's span
        }
        if (other.center().y() < design.center().y()) {
            room.top = std::max(room.top, other.bottom() + 1);
        } else {
            room.bottom = std::min(room.bottom, other.top());
        }
    });
    return room;
}

}  // namespace

int FloorPixels(int desktopPixels) {
    return std::max(9, static_cast<int>(std::ceil(desktopPixels * 0.75)));
}

void FitCaption(QWidget* control) {
    const Kind kind = KindOf(control);
    if (kind == Kind::Other || control->parentWidget() == nullptr) {
        return;
    }
    const QRect design = control->geometry();
    const QFont desktop = control->font();
    const int desktopPixels = QFontInfo(desktop).pixelSize();

    QSize needs = Needs(control, kind);
    Room room = kind == Kind::Button
                    ? Room{design.left(), design.right() + 1, design.top(), design.bottom() + 1}
                    : FreeRoom(control, design);
    if (kind == Kind::CheckBox) {
        room.left = design.left();  // its box lines up with the others'
    }
    const auto fits = [&room](QSize size) {
        return size.width() <= room.Width() && size.height() <= room.Height();
    };
    // The design was drawn for a narrower font than the desktop's; only where even all the
    // free room is too small does this one control get a smaller font.
    for (int pixels = desktopPixels - 1; !fits(needs) && pixels >= FloorPixels(desktopPixels);
         --pixels) {
        QFont smaller = desktop;
        smaller.setPixelSize(pixels);
        control->setFont(smaller);
        needs = Needs(control, kind);
    }
    if (kind == Kind::Button) {
        return;
    }

    // Wider only as far as the caption asks (a check box's style likes a little more than
    // its text, for the focus frame; a label likes just its text and margins, which the
    // needs hold already): first to the right, then, for a label whose row ends there, to
    // the left; narrower only where the design runs into a neighbour.
    const int liked =
        kind == Kind::Label ? needs.width() : std::max(needs.width(), control->sizeHint().width());
    QRect place = design;
    const int width = std::min(std::max(design.width(), liked), room.Width());
    place.setWidth(width);
    if (place.right() + 1 > room.right) {
        place.moveRight(room.right - 1);
    }
    if (place.left() < room.left) {
        place.moveLeft(room.left);
    }
    if (needs.height() > design.height()) {
        place.setTop(design.center().y() - needs.height() / 2);
        place.setHeight(needs.height());
    }
    place.setHeight(std::min(place.height(), room.Height()));
    if (place.top() < room.top) {
        place.moveTop(room.top);
    }
    if (place.bottom() + 1 > room.bottom) {
        place.moveBottom(room.bottom - 1);
    }
    control->setGeometry(place);
}

void FitCaptions(QWidget* container) {
    for (QObject* child : container->children()) {
        if (auto* control = qobject_cast<QWidget*>(child); control != nullptr) {
            FitCaption(control);
        }
    }
}

namespace {

class FitOnFirstShow : public QObject {
public:
    explicit FitOnFirstShow(QWidget* container) : QObject(container), m_container(container) {
        container->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_container && event->type() == QEvent::Show) {
            m_container->removeEventFilter(this);
            FitCaptions(m_container);
            deleteLater();
        }
        return false;
    }

private:
    QWidget* m_container;
};

}  // namespace

void FitCaptionsWhenFirstShown(QWidget* container) {
    if (container->isVisible()) {
        FitCaptions(container);
    } else {
        new FitOnFirstShow(container);
    }
}

void FitTabRow(QTabBar* strip, int width) {
    // A tab bar too narrow for its row would show scroll buttons and hide tabs.
    const QFont desktop = strip->font();
    const int desktopPixels = QFontInfo(desktop).pixelSize();
    // The strip's own size hint spans its whole row of tabs.
    const auto rowWidth = [strip] { return strip->sizeHint().width(); };
    for (int pixels = desktopPixels - 1; rowWidth() > width && pixels >= FloorPixels(desktopPixels);
         --pixels) {
        QFont smaller = desktop;
        smaller.setPixelSize(pixels);
        strip->setFont(smaller);
    }
}

}  // namespace brevalo::ui
