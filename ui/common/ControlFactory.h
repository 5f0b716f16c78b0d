#pragma once
// Makes the windows' controls at their design places (in twips) with their names.
// Labels and check boxes are fitted to their captions once their page is complete
// (FitCaptions in ui/common/CaptionFit.h), when their neighbours are in place.

#include <QString>

#include <initializer_list>
#include <string_view>

#include "common/CheckState.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace brevalo::ui {

class CheckBox;
class TextArea;

// A place in twips from the container's top-left corner.
struct TwipsPlace {
    int left;
    int top;
    int width;
    int height;
};

enum class LabelAlign { Left, Centred };

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption, LabelAlign align,
                  TwipsPlace place);
QLineEdit* MakeTextBox(QWidget* parent, const char* name, TwipsPlace place);
CheckBox* MakeCheckBox(QWidget* parent, const char* name, const QString& caption, CheckState state,
                       TwipsPlace place);
QComboBox* MakeDropDown(QWidget* parent, const char* name,
                        std::initializer_list<std::string_view> items, TwipsPlace place);
// The multi-line text box with both scroll bars and no wrapping (txtIntro).
TextArea* MakeMultiLineBox(QWidget* parent, const char* name, TwipsPlace place);
// A plain-text area (txtInstall, txtRemit, ...); it can wait to fill with a template's text.
TextArea* MakeTextArea(QWidget* parent, const char* name, TwipsPlace place);
// The same area for text that is filled at once (the defaults dialog's templates).
QPlainTextEdit* MakePlainTextArea(QWidget* parent, const char* name, TwipsPlace place);
// A button that Enter presses when it has the focus, and only then.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption,
                        TwipsPlace place);

// The label names the field for the keyboard and for assistive tools.
void LabelField(QLabel* label, QWidget* field);
// A field that follows a check box carries the box's caption as its name.
void LabelFieldByBox(const CheckBox* box, QWidget* field);

}  // namespace brevalo::ui
