#pragma once
// Checks shared by the main window's and the defaults dialog's caption tests: every caption
// shows whole in its control's own font, inside its panel, clear of its neighbours.

#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace brevalo::test {

// The desktop font in another pixel size (0 keeps it) while a test runs.
class DesktopFontSize {
public:
    explicit DesktopFontSize(int pixels) : m_saved(QApplication::font()) {
        if (pixels > 0) {
            QFont other = m_saved;
            other.setPixelSize(pixels);
            QApplication::setFont(other);
        }
    }
    ~DesktopFontSize() { QApplication::setFont(m_saved); }
    DesktopFontSize(const DesktopFontSize&) = delete;
    DesktopFontSize& operator=(const DesktopFontSize&) = delete;

private:
    QFont m_saved;
};

// The desktop font as it is here, and one size smaller and larger: the design's room
// takes each of them with at most a slightly smaller font.
inline constexpr int kDesktopFontSizes[] = {0, 11, 13};
inline std::string DesktopFontName(const ::testing::TestParamInfo<int>& info) {
    return info.param == 0 ? std::string("AsIs") : "Px" + std::to_string(info.param);
}

inline std::string Name(const QWidget* widget) {
    return widget->objectName().isEmpty() ? std::string(widget->metaObject()->className())
                                          : widget->objectName().toStdString();
}

inline QString CaptionOf(const QWidget* control) {
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        return label->text();
    }
    return qobject_cast<const QAbstractButton*>(control)->text();
}

// The room the caption's text needs in the given font, the way the style draws it.
inline QSize TextNeeds(const QWidget* control, const QFont& font) {
    const QFontMetrics metrics(font);
    const QStringList lines = CaptionOf(control).split(u'\n');
    int widest = 0;
    for (const QString& line : lines) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    const int tall =
        metrics.height() + metrics.lineSpacing() * (static_cast<int>(lines.size()) - 1);
    const QStyle* style = control->style();
    if (qobject_cast<const QCheckBox*>(control) != nullptr) {
        widest += style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, control) +
                  style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, control);
    } else if (qobject_cast<const QPushButton*>(control) != nullptr) {
        widest += 2 * style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, control);
    }
    return {widest, tall};
}

// The width a control offers its caption (a label's frame and margins take their share).
inline QSize RoomFor(const QWidget* control) {
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        return label->contentsRect().size();
    }
    return control->size();
}

// Siblings that enclose a control are its background (a frame, a tab pane); any other
// shown sibling is a neighbour it must stay clear of.
inline bool IsNeighbour(const QWidget* control, const QWidget* sibling) {
    return sibling != control && !sibling->isWindow() && !sibling->isHidden() &&
           !sibling->geometry().contains(control->geometry());
}

inline void ExpectCaptionShowsWhole(const QWidget* control) {
    SCOPED_TRACE(Name(control) + " \"" + CaptionOf(control).toStdString() + "\"");
    const QSize needs = TextNeeds(control, control->font());
    const QSize room = RoomFor(control);
    EXPECT_LE(needs.width(), room.width()) << "the caption is cut at the right";
    EXPECT_LE(needs.height(), room.height()) << "the caption is cut at the top or bottom";

    const QWidget* parent = control->parentWidget();
    ASSERT_NE(parent, nullptr);
    const QRect place = control->geometry();
    EXPECT_TRUE(parent->contentsRect().contains(place))
        << "the control leaves its panel: " << place.x() << "," << place.y() << " " << place.width()
        << "x" << place.height();
    for (const QObject* child : parent->children()) {
        const auto* sibling = qobject_cast<const QWidget*>(child);
        if (sibling == nullptr || !IsNeighbour(control, sibling)) {
            continue;
        }
        EXPECT_FALSE(place.intersects(sibling->geometry())) << "it overlaps " << Name(sibling);
    }

    // A smaller font only where the desktop font did not fit, and never unreadably small.
    const int desktop = QFontInfo(QApplication::font(control)).pixelSize();
    const int own = QFontInfo(control->font()).pixelSize();
    if (own != desktop) {
        EXPECT_LT(own, desktop);
        EXPECT_GE(own, std::max(9, static_cast<int>(std::ceil(desktop * 0.8))));
        const QSize inDesktopFont = TextNeeds(control, QApplication::font(control));
        EXPECT_TRUE(inDesktopFont.width() > room.width() || inDesktopFont.height() > room.height())
            << "the font was made smaller although the desktop font fits";
    }
}

inline void ExpectAllCaptionsShowWhole(const QWidget* window) {
    int seen = 0;
    for (const QWidget* control : window->findChildren<QWidget*>()) {
        if (qobject_cast<const QLabel*>(control) != nullptr ||
            qobject_cast<const QCheckBox*>(control) != nullptr ||
            qobject_cast<const QPushButton*>(control) != nullptr) {
            ExpectCaptionShowsWhole(control);
            ++seen;
        }
    }
    EXPECT_GT(seen, 0) << "no captioned controls found";
}

// Every tab shows its whole caption and the row of tabs fits in the strip, with no scroll
// buttons.
inline void ExpectTabCaptionsShowWhole(const QTabBar* strip) {
    ASSERT_NE(strip, nullptr);
    const QFontMetrics metrics(strip->font());
    for (int i = 0; i < strip->count(); ++i) {
        SCOPED_TRACE(strip->tabText(i).toStdString());
        const QRect tab = strip->tabRect(i);
        EXPECT_GE(tab.width(), metrics.horizontalAdvance(strip->tabText(i)));
        EXPECT_GE(tab.height(), metrics.height());
        EXPECT_LE(tab.right(), strip->width() - 1) << "the tab lies beyond the strip";
    }
}

}  // namespace brevalo::test
