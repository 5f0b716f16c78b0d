// The UI font choice, and on Windows the look the application gets.
#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLineEdit>
#include <QStyle>

#include <gtest/gtest.h>

#include "ui/common/DesktopLook.h"

namespace brevalo::ui {
namespace {

struct FontCase {
    const char* name;
    FontChoiceInput input;
    const char* chosen;
};

// In the order a font database lists them.
const QStringList kNoto = {QStringLiteral("Noto Sans CJK HK"), QStringLiteral("Noto Sans CJK JP"),
                           QStringLiteral("Noto Sans Mono CJK JP"),
                           QStringLiteral("Noto Serif CJK JP")};

QStringList With(QStringList list, const QStringList& more) {
    list.append(more);
    return list;
}

class UiFontChoice : public ::testing::TestWithParam<FontCase> {};

TEST_P(UiFontChoice, PicksTheExpectedFamily) {
    EXPECT_EQ(ChooseUiFontFamily(GetParam().input).toStdString(), GetParam().chosen);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UiFontChoice,
    ::testing::Values(
        FontCase{"JapaneseWindowsDesktopFont",
                 {QStringLiteral("Yu Gothic UI"),
                  {QStringLiteral("Yu Gothic UI"), QStringLiteral("Meiryo UI")},
                  {QStringLiteral("Yu Gothic UI"), QStringLiteral("Meiryo UI")}},
                 "Yu Gothic UI"},
        FontCase{"UsersOwnJapaneseUiFontKept",
                 {QStringLiteral("Meiryo UI"),
                  {QStringLiteral("Yu Gothic UI"), QStringLiteral("Meiryo UI")},
                  {QStringLiteral("Yu Gothic UI"), QStringLiteral("Meiryo UI")}},
                 "Meiryo UI"},
        FontCase{"WesternDesktopFontGivesWayToTheNewestJapaneseUiFont",
                 {QStringLiteral("Segoe UI"),
                  {QStringLiteral("Segoe UI"), QStringLiteral("MS UI Gothic"),
                   QStringLiteral("Meiryo UI")},
                  {QStringLiteral("MS UI Gothic"), QStringLiteral("Meiryo UI")}},
                 "Meiryo UI"},
        // The family names as a system spells them, not as the list does.
        FontCase{"InstalledSpellingWins",
                 {QStringLiteral("Tahoma"),
                  {QStringLiteral("Tahoma"), QStringLiteral("ms ui gothic")},
                  {QStringLiteral("ms ui gothic")}},
                 "ms ui gothic"},
        // Under wine without Windows fonts the default resolves to a math symbol font.
        FontCase{
            "SymbolFontReplacedByAJapaneseSansFace",
            {QStringLiteral("DejaVu Math TeX Gyre"),
             With({QStringLiteral("DejaVu Math TeX Gyre"), QStringLiteral("DejaVu Sans")}, kNoto),
             kNoto},
            "Noto Sans CJK JP"},
        // Droid Sans Fallback writes Japanese, but its Latin letters come from elsewhere.
        FontCase{"WellKnownFreeGothicBeforeAFallbackFace",
                 {QStringLiteral("C059"),
                  {QStringLiteral("C059"), QStringLiteral("Droid Sans Fallback"),
                   QStringLiteral("IPAゴシック"), QStringLiteral("IPA Pゴシック")},
                  {QStringLiteral("Droid Sans Fallback"), QStringLiteral("IPAゴシック"),
                   QStringLiteral("IPA Pゴシック")}},
                 "IPA Pゴシック"},
        FontCase{"FallbackFaceLast",
                 {QStringLiteral("C059"),
                  {QStringLiteral("C059"), QStringLiteral("Droid Sans Fallback"),
                   QStringLiteral("Unknown Gothic")},
                  {QStringLiteral("Droid Sans Fallback"), QStringLiteral("Unknown Gothic")}},
                 "Unknown Gothic"},
        // Both draw the same text; the TrueType face draws the first frame cheaper.
        FontCase{"TrueTypeGothicBeforeTheLargeOpenTypeFaces",
                 {QStringLiteral("DejaVu Sans"),
                  With({QStringLiteral("DejaVu Sans"), QStringLiteral("VL PGothic")}, kNoto),
                  With({QStringLiteral("VL PGothic")}, kNoto)},
                 "VL PGothic"},
        FontCase{"DesktopFontThatWritesJapaneseKept",
                 {QStringLiteral("Noto Serif CJK JP"), kNoto, kNoto},
                 "Noto Serif CJK JP"},
        FontCase{"NothingJapaneseInstalled",
                 {QStringLiteral("DejaVu Sans"), {QStringLiteral("DejaVu Sans")}, {}},
                 "DejaVu Sans"}),
    [](const ::testing::TestParamInfo<FontCase>& param) { return std::string(param.param.name); });

// The family is learnt without a face where it can be, and it is always the one Qt resolves
// the font to: for every installed family, as listed and in other letter case, for Qt's
// generic names and for a family that is not installed.
TEST(DesktopLook, ResolvedFamilyIsTheOneQtResolvesTo) {
    const QStringList installed = QFontDatabase::families();
    QStringList asked = installed;
    for (const QString& family : installed) {
        asked.append(family.toLower());
        asked.append(family.toUpper());
    }
    asked.append({QStringLiteral("Sans Serif"), QStringLiteral("Serif"),
                  QStringLiteral("Monospace"), QStringLiteral("No Such Family Anywhere")});
    for (const QString& family : asked) {
        const QFont font(family);
        EXPECT_EQ(ResolvedFamily(font, installed).toStdString(),
                  QFontInfo(font).family().toStdString())
            << "asked for " << family.toStdString();
    }
}

// The test program's main applies the look, as the program's does: the application font is
// one that writes Japanese itself, so Qt never searches the installed fonts for a fallback.
TEST(DesktopLook, ApplicationFontWritesJapanese) {
    if (QFontDatabase::families(QFontDatabase::Japanese).isEmpty()) {
        GTEST_SKIP() << "this system has no font that writes Japanese";
    }
    const QString family = QFontInfo(QApplication::font()).family();
    EXPECT_TRUE(QFontDatabase::writingSystems(family).contains(QFontDatabase::Japanese))
        << family.toStdString();
}

#ifdef Q_OS_WIN
// The test program's main applies the look, as the program's does.
TEST(DesktopLookOnWindows, WindowsStyleNotFusion) {
    const QString style = QApplication::style()->name();
    EXPECT_TRUE(style.compare(QLatin1String("windowsvista"), Qt::CaseInsensitive) == 0 ||
                style.compare(QLatin1String("windows"), Qt::CaseInsensitive) == 0)
        << style.toStdString();
}

TEST(DesktopLookOnWindows, LineEditsGetAFontThatWritesJapanese) {
    if (QFontDatabase::families(QFontDatabase::Japanese).isEmpty()) {
        GTEST_SKIP() << "this system has no font that writes Japanese";
    }
    QLineEdit edit(QStringLiteral("開発OS"));
    const QString family = QFontInfo(edit.font()).family();
    EXPECT_TRUE(QFontDatabase::writingSystems(family).contains(QFontDatabase::Japanese))
        << family.toStdString();
}
#endif

}  // namespace
}  // namespace brevalo::ui
