#include "ui/common/CaptionFit.h"

#include <QCheckBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace brevalo::ui {

namespace {

// A pixel kept free between a caption and the control it runs up to.
constexpr int kGap = 1;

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

// The least size that shows the whole caption in the control's current font, as the style
// lays it out (a check box's text follows its indicator and the spacing after it).
QSize Needs(const QWidget* control, Kind kind) {
    const QFontMetrics metrics(control->font());
    const QString caption = CaptionOf(control);
    // The Japanese glyphs come from a fallback font whose lines are taller than the
    // desktop font's own, so the height is the laid-out text's.
    const QRect laidOut = metrics.boundingRect(QRect(), Qt::AlignLeft | Qt::AlignTop, caption);
    int widest = laidOut.width();
    for (const QString& line : caption.split(u'\n')) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    int tall = laidOut.height();
    const QStyle* style = control->style();
    switch (kind) {
        case Kind::Label: {
            const QMargins margins = control->contentsMargins();
            widest += margins.left() + margins.right();
            tall += margins.top() + margins.bottom();
            break;
        }
        case Kind::CheckBox:
            widest += style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, control) +
                      style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, control);
            tall = std::max(tall, style->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, control));
            break;
        case Kind::Button:
            widest += 2 * style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, control);
            break;
        case Kind::Other:
            break;
    }
    return {widest, tall};
}

// The free rectangle around a control's design place: from its left edge to the next
// control on its right (or the panel's edge), and between the controls above and below
// it. A sibling that encloses the control (a frame, a pane) is its background, not a
// neighbour.
QRect FreeRoom(const QWidget* control, QRect design, int rowHeight) {
    const QWidget* parent = control->parentWidget();
    const QRect panel = parent->contentsRect();
    QRect row = design;
    if (rowHeight > row.height()) {
        row.setTop(design.center().y() - rowHeight / 2);
        row.setHeight(rowHeight);
    }
    int right = panel.right() + 1;
    int top = panel.top();
    int bottom = panel.bottom() + 1;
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
        const bool sameRow = other.top() <= row.bottom() && other.bottom() >= row.top();
        if (sameRow && other.left() > design.left()) {
            right = std::min(right, other.left() - kGap);
        }
    });
    neighbours([&](QRect other) {
        if (other.left() >= right || other.right() < design.left()) {
            return;  // not above or below the caption's span
        }
        if (other.center().y() < design.center().y()) {
            top = std::max(top, other.bottom() + 1);
        } else {
            bottom = std::min(bottom, other.top());
        }
    });
    return QRect(design.left(), top, std::max(0, right - design.left()), bottom - top);
}

// The smallest font a caption may get: the design was drawn for a narrower font than the
// desktop's, but a caption cut short or shrunk past reading helps no one.
int FloorPixels(int desktopPixels) {
    return std::max(9, static_cast<int>(std::ceil(desktopPixels * 0.8)));
}

}  // namespace

void FitCaption(QWidget* control) {
    const Kind kind = KindOf(control);
    if (kind == Kind::Other || control->parentWidget() == nullptr) {
        return;
    }
    const QRect design = control->geometry();
    const QFont desktop = control->font();
    const int desktopPixels = QFontInfo(desktop).pixelSize();

    QSize needs = Needs(control, kind);
    const QRect room = kind == Kind::Button ? design : FreeRoom(control, design, needs.height());
    const auto fits = [&room](QSize size) {
        return size.width() <= room.width() && size.height() <= room.height();
    };
    // The design was drawn for a narrower font than the desktop's; where even the free
    // room is too small, this one control gets a smaller font rather than a cut caption.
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

    // Wider and taller only as far as the caption asks and the free room allows (a check
    // box's style likes a little more than its text, for the focus frame); narrower only
    // where the design runs into a neighbour.
    const int liked = std::max(needs.width(), control->sizeHint().width());
    QRect place = design;
    place.setWidth(std::min(std::max(design.width(), liked), room.width()));
    if (needs.height() > design.height()) {
        place.setTop(design.center().y() - needs.height() / 2);
        place.setHeight(needs.height());
    }
    place.setHeight(std::min(place.height(), room.height()));
    if (place.top() < room.top()) {
        place.moveTop(room.top());
    }
    if (place.bottom() > room.bottom()) {
        place.moveBottom(room.bottom());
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

}  // namespace brevalo::ui
