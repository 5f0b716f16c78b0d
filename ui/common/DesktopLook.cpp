#include "ui/common/DesktopLook.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QStyle>
#include <QStyleFactory>

#include <array>

namespace brevalo::ui {

namespace {

// Japanese Windows' own UI fonts, newest first.
constexpr std::array<const char*, 3> kWindowsJapaneseUiFonts = {"Yu Gothic UI", "Meiryo UI",
                                                                "MS UI Gothic"};

// Free Japanese Gothic faces of other systems (wine finds them through fontconfig), the
// proportional ones, in their English and Japanese names. The TrueType faces come before the
// large OpenType ones, whose outlines cost the first frame a sixth more to draw.
constexpr std::array<const char*, 7> kFreeJapaneseUiFonts = {
    "IPAPGothic",   "IPA Pゴシック",    "VL PGothic",        "VL Pゴシック",
    "TakaoPGothic", "Noto Sans CJK JP", "Source Han Sans JP"};

bool IsWindowsJapaneseUiFont(const QString& family) {
    for (const char* name : kWindowsJapaneseUiFonts) {
        if (family.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

bool ContainsFamily(const QStringList& families, const QString& family) {
    return families.contains(family, Qt::CaseInsensitive);
}

// Lower is better: a Japanese proportional Gothic or sans face reads like a UI font; a CJK
// face made for another region draws some kanji in that region's forms; a monospaced or
// Mincho (serif) one does not read like a UI font.
int Rank(const QString& family) {
    int rank = 0;
    if (family.contains(QLatin1String("CJK"), Qt::CaseInsensitive) &&
        !family.contains(QLatin1String("JP"), Qt::CaseInsensitive)) {
        rank += 8;
    }
    // A fallback face fills in the glyphs that others lack; its Latin is no UI font's.
    if (family.contains(QLatin1String("Mono"), Qt::CaseInsensitive) ||
        family.contains(QLatin1String("Fallback"), Qt::CaseInsensitive)) {
        rank += 4;
    }
    if (family.contains(QLatin1String("Serif"), Qt::CaseInsensitive) ||
        family.contains(QLatin1String("Mincho"), Qt::CaseInsensitive)) {
        rank += 2;
    }
    if (!family.contains(QLatin1String("Gothic"), Qt::CaseInsensitive) &&
        !family.contains(QLatin1String("Sans"), Qt::CaseInsensitive)) {
        rank += 1;
    }
    return rank;
}

// The installed spelling of the first name of the list that is installed.
template <std::size_t N>
const QString* FirstInstalled(const std::array<const char*, N>& names,
                              const QStringList& installed) {
    for (const char* name : names) {
        const QString family = QString::fromUtf8(name);
        for (const QString& candidate : installed) {
            if (candidate.compare(family, Qt::CaseInsensitive) == 0) {
                return &candidate;
            }
        }
    }
    return nullptr;
}

}  // namespace

QString ChooseUiFontFamily(const FontChoiceInput& input) {
    if (IsWindowsJapaneseUiFont(input.desktopFamily) &&
        ContainsFamily(input.installed, input.desktopFamily)) {
        return input.desktopFamily;
    }
    if (const QString* found = FirstInstalled(kWindowsJapaneseUiFonts, input.installed)) {
        return *found;
    }
    if (ContainsFamily(input.japaneseFamilies, input.desktopFamily)) {
        return input.desktopFamily;
    }
    if (const QString* found = FirstInstalled(kFreeJapaneseUiFonts, input.installed)) {
        return *found;
    }
    const QString* best = nullptr;
    for (const QString& family : input.japaneseFamilies) {
        if (best == nullptr || Rank(family) < Rank(*best)) {
            best = &family;
        }
    }
    return best != nullptr ? *best : input.desktopFamily;
}

QString ResolvedFamily(const QFont& font, const QStringList& installed) {
    // A family listed under the name asked for, with the writing systems of real faces, is
    // what the font resolves to; learning it from QFontInfo would load a face never drawn
    // with. Qt's generic names on fontconfig ("Sans Serif") are listed too, for Latin alone,
    // and stand for whatever fontconfig's sort puts first: those need the face.
    const QStringList asked = font.families();
    if (!asked.isEmpty() && QFontDatabase::writingSystems(asked.first()).size() > 1) {
        for (const QString& family : installed) {
            if (family.compare(asked.first(), Qt::CaseInsensitive) == 0) {
                return family;
            }
        }
    }
    return QFontInfo(font).family();
}

FontChoiceInput FontChoiceInputOfThisSystem() {
    FontChoiceInput input;
    input.installed = QFontDatabase::families();
    // The family the platform resolves the default font to, not the name it asked for.
    input.desktopFamily = ResolvedFamily(QGuiApplication::font(), input.installed);
    input.japaneseFamilies = QFontDatabase::families(QFontDatabase::Japanese);
    return input;
}

void ApplyDesktopLook() {
#ifdef Q_OS_WIN
    const QStringList styles = QStyleFactory::keys();
    for (const char* name : {"windowsvista", "windows"}) {
        if (styles.contains(QLatin1String(name), Qt::CaseInsensitive)) {
            QApplication::setStyle(QLatin1String(name));
            break;
        }
    }
#endif
    // One family that writes Latin and Japanese alike: Qt never looks for a fallback font,
    // a search that sorts every installed font once per script at start-up.
    const FontChoiceInput input = FontChoiceInputOfThisSystem();
    const QString family = ChooseUiFontFamily(input);
    if (input.desktopFamily != family) {
        QFont font = QApplication::font();
        font.setFamilies({family});
        QApplication::setFont(font);
    }
}

}  // namespace brevalo::ui
