#pragma once
// Checks shared by the main window's and the defaults dialog's caption tests: every caption
// shows whole in its control's own font, inside its panel, clear of its neighbours.

#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace brevalo::test {

// A Japanese desktop font a user may have, at a pixel size (family "" and size 0: the
// desktop font as it is here).
struct DesktopFontCase {
    const char* family;
    int pixels;
};

inline void PrintTo(const DesktopFontCase& font, std::ostream* out) {
    *out << (*font.family == '\0' ? "the desktop font" : font.family) << " " << font.pixels << "px";
}

// The desktop font of a case while a test runs; a family that is not installed fails the
// test rather than passing with some other font.
class DesktopFont {
public:
    explicit DesktopFont(const DesktopFontCase& font) : m_saved(QApplication::font()) {
        QFont other = m_saved;
        if (*font.family != '\0') {
            if (!QFontDatabase::families().contains(QString::fromUtf8(font.family))) {
                ADD_FAILURE() << "the font " << font.family
                              << " is not installed (scripts/setup --test installs it)";
            }
            other = QFont(QString::fromUtf8(font.family));
        }
        if (font.pixels > 0) {
            other.setPixelSize(font.pixels);
        }
        QApplication::setFont(other);
    }
    ~DesktopFont() { QApplication::setFont(m_saved); }
    DesktopFont(const DesktopFont&) = delete;
    DesktopFont& operator=(const DesktopFont&) = delete;

private:
    QFont m_saved;
};

// The Japanese desktop fonts of Debian (fonts-noto-cjk, fonts-ipafont-gothic,
// fonts-vlgothic, fonts-droid-fallback, fonts-takao-gothic), each at 11 to 14 pixels, and
// the desktop font as it is.
inline std::vector<DesktopFontCase> DesktopFontCases() {
    std::vector<DesktopFontCase> cases{{"", 0}};
    for (const char* family :
         {"Noto Sans CJK JP", "IPAGothic", "IPAPGothic", "VL Gothic", "VL PGothic",
          "Droid Sans Fallback", "TakaoGothic", "TakaoPGothic"}) {
        for (int pixels = 11; pixels <= 14; ++pixels) {
            cases.push_back({family, pixels});
        }
    }
    return cases;
}

inline std::string DesktopFontName(const ::testing::TestParamInfo<DesktopFontCase>& info) {
    if (*info.param.family == '\0') {
        return "AsIs";
    }
    std::string name;
    for (const char* c = info.param.family; *c != '\0'; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c))) {
            name += *c;
        }
    }
    return name + "Px" + std::to_string(info.param.pixels);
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

// The room the caption's text needs in the given font, as Qt's own metrics measure it for
// the control (QFontMetrics::size, which lays each line out with the fonts that really draw
// it), plus what the style puts beside the text. Measured apart from the fitting code, so a
// fault there shows here.
inline QSize TextNeeds(const QWidget* control, const QFont& font) {
    const QSize text = QFontMetrics(font, control).size(Qt::TextShowMnemonic, CaptionOf(control));
    int widest = text.width();
    const QStyle* style = control->style();
    if (qobject_cast<const QCheckBox*>(control) != nullptr) {
        widest += style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, control) +
                  style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, control);
    } else if (qobject_cast<const QPushButton*>(control) != nullptr) {
        widest += 2 * style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, control);
    }
    return {widest, text.height()};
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
        EXPECT_GE(own, std::max(9, static_cast<int>(std::ceil(desktop * 0.75))));
        const QSize inDesktopFont = TextNeeds(control, QApplication::font(control));
        // A caption is given a pixel to spare on the right.
        EXPECT_TRUE(inDesktopFont.width() + 1 > room.width() ||
                    inDesktopFont.height() > room.height())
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
