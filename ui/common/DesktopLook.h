#pragma once
// The look a Windows user expects: the Windows style and the desktop's Japanese UI font.
// Qt's own default font can be one without Japanese, even a symbol font (as under wine, where
// the text of line edits then stays invisible), so the UI font is chosen here.

#include <QFont>
#include <QString>
#include <QStringList>

namespace brevalo::ui {

struct FontChoiceInput {
    QString desktopFamily;         // the family of the font the platform gives by default
    QStringList installed;         // every installed family
    QStringList japaneseFamilies;  // the installed families that write Japanese
};

// The desktop font if it is one of the Japanese UI fonts of Windows; else the first of
// Yu Gothic UI, Meiryo UI and MS UI Gothic that is installed; else the desktop font if it
// writes Japanese; else a free Japanese Gothic face (Noto Sans CJK JP, IPA P Gothic and the
// like); else a family that writes Japanese, a proportional Gothic (sans) one made for Japan
// first; else the desktop font as it is.
QString ChooseUiFontFamily(const FontChoiceInput& input);

// The family a font resolves to on this system (what QFontInfo tells), loading no face where
// the family is installed under the name the font asks for.
QString ResolvedFamily(const QFont& font, const QStringList& installed);

// What this system offers: the family its default font resolves to and the installed ones.
FontChoiceInput FontChoiceInputOfThisSystem();

// The chosen UI font for the whole application and, on Windows, the Windows style (the native
// "windowsvista" one where its plugin is there, else the built-in "windows"); elsewhere the
// desktop's own style stays. Call once, after the QApplication exists.
void ApplyDesktopLook();

}  // namespace brevalo::ui
