// The one-line fields show their text whole at their design height: no row of a glyph's ink is
// cut at the box's top or bottom, nor drawn over its frame, in each Japanese UI font the
// program may get (the tall ones too) and at each scale the test program runs at
// (QT_SCALE_FACTOR, set per run by the build).
#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "ui/common/ControlFactory.h"
#include "ui/common/LineField.h"

namespace brevalo::ui {
namespace {

struct FontCase {
    const char* name;
    QStringList families;  // its names as font databases give them
    const char* file;      // where the platform's fonts lack it, its file, or nullptr
};

struct InkCase {
    const char* name;
    FontCase font;
    const char* text;
};

// The rows [first, last] in which two images of one size differ.
std::optional<std::pair<int, int>> DifferingRows(const QImage& a, const QImage& b) {
    std::optional<std::pair<int, int>> rows;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                rows = rows ? std::pair{rows->first, y} : std::pair{y, y};
                break;
            }
        }
    }
    return rows;
}

QImage Shot(QWidget* widget) {
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The field's ink rows: what its grab shows with the text and not without it.
std::optional<std::pair<int, int>> InkRows(QLineEdit* field, const QString& text) {
    field->setText(text);
    field->setCursorPosition(0);
    const QImage with = Shot(field);
    field->clear();
    const QImage without = Shot(field);
    field->setText(text);
    return DifferingRows(with, without);
}

class LineFieldInk : public ::testing::TestWithParam<InkCase> {
protected:
    void SetUp() override {
        m_saved = QApplication::font();
        if (GetParam().font.file != nullptr &&
            !QFontDatabase::families().contains(GetParam().font.families.front())) {
            QFontDatabase::addApplicationFont(QString::fromUtf8(GetParam().font.file));
        }
        QFont font = m_saved;
        font.setFamilies({GetParam().font.families.front()});
        QApplication::setFont(font);
        const QString shown = QFontInfo(QApplication::font()).family();
        // scripts/setup installs each of them; a missing one is a failure, not a pass.
        ASSERT_TRUE(GetParam().font.families.contains(shown, Qt::CaseInsensitive))
            << "not installed: " << GetParam().font.families.front().toStdString() << " (got "
            << shown.toStdString() << ")";
    }
    void TearDown() override { QApplication::setFont(m_saved); }

private:
    QFont m_saved;
};

TEST_P(LineFieldInk, NoRowOfTheTextIsCutOrOnTheFrame) {
    const QString text = QString::fromUtf8(GetParam().text);
    // A design box (270 twips high, as every one-line box of both windows) and the same box
    // ten times as high, where nothing can be cut.
    QWidget panel;
    panel.resize(400, 300);
    QLineEdit* box = MakeTextBox(&panel, "txtBox", {0, 0, 4500, 270});
    QLineEdit* tall = MakeTextBox(&panel, "txtTall", {0, 600, 4500, 2700});
    panel.show();

    // The same text in the box's font, which may have been made smaller to fit.
    const auto seen = InkRows(box, text);
    tall->setFont(box->font());
    const auto whole = InkRows(tall, text);
    ASSERT_TRUE(whole.has_value());
    ASSERT_TRUE(seen.has_value()) << "no text drawn at all";
    const QMargins margins = box->textMargins();
    SCOPED_TRACE(::testing::Message()
                 << "ink rows " << seen->first << "-" << seen->second << " of "
                 << box->grab().height() << "; whole text " << whole->second - whole->first + 1
                 << " rows; font " << QFontInfo(box->font()).pixelSize() << " px; margins "
                 << margins.top() << "/" << margins.bottom());
    EXPECT_EQ(seen->second - seen->first, whole->second - whole->first);

    // The frame is outside the contents the style gives the box: the rows wholly inside
    // them are the text's.
    QStyleOptionFrame option;
    option.initFrom(box);
    option.lineWidth = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box);
    option.state |= QStyle::State_Sunken;
    const QRect contents = box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box);
    const qreal ratio = box->devicePixelRatioF();
    const int top = static_cast<int>(std::ceil(contents.top() * ratio));
    const int bottom = static_cast<int>(std::floor((contents.bottom() + 1) * ratio)) - 1;
    EXPECT_GE(seen->first, top);
    EXPECT_LE(seen->second, bottom);
}

const FontCase kNoto{"Noto", {QStringLiteral("Noto Sans CJK JP")}, nullptr};
const FontCase kIpa{
    "IPAGothic", {QStringLiteral("IPAGothic"), QStringLiteral("IPAゴシック")}, nullptr};
// Meiryo's ascent and descent (1.06 and 0.44 em) are taller than any packaged free Japanese
// Gothic; MigMix 1P's (1.075 and 0.32 em, with a line gap of 0.09) come closest.
#ifdef BREVALO_TALL_TEST_FONT
const FontCase kMigMix{"MigMix", {QStringLiteral("MigMix 1P")}, BREVALO_TALL_TEST_FONT};
#else
const FontCase kMigMix{"MigMix", {QStringLiteral("MigMix 1P")}, nullptr};
#endif

std::vector<InkCase> Cases() {
    std::vector<InkCase> cases;
    const std::pair<const char*, const char*> texts[] = {
        {"Build", "(Build 18362)"},
        {"Http", "http://"},
        {"Mail", "yamada@example.jp"},
        {"Japanese", "「ゆうちょ銀行」の振込み｜gjpqy"},
    };
    for (const FontCase& font : {kNoto, kIpa, kMigMix}) {
        for (const auto& [name, text] : texts) {
            cases.push_back({name, font, text});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Fonts, LineFieldInk, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<InkCase>& tried) {
                             return std::string(tried.param.font.name) + "_" + tried.param.name;
                         });

}  // namespace
}  // namespace brevalo::ui
