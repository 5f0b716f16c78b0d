/*
 * Builds a window's controls in a common sequence: construct under the given parent, let Place set
 * the object name and pixel geometry, then apply what that kind of control needs. Text boxes and
 * text areas also pass through SetBackColour, which records their colour role as well as painting
 * it. LabelField and LabelFieldByBox come afterwards, once both the caption's control and its
 * field exist, to give the field its accessible name.
 */
#include "ui/common/ControlFactory.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "ui/common/ButtonKeys.h"
#include "ui/common/CaptionFit.h"
#include "ui/common/CheckBox.h"
#include "ui/common/FieldEnabling.h"
#include "ui/common/LineField.h"
#include "ui/common/TextArea.h"
#include "ui/common/TextConversion.h"
#include "ui/common/Twips.h"

namespace brevalo::ui {

namespace {

void Place(QWidget* widget, const char* name, TwipsPlace place) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(TwipsRect(place.left, place.top, place.width, place.height));
}

// Area must offer setTabChangesFocus, as QPlainTextEdit does.
template <class Area>
Area* MakeArea(QWidget* parent, const char* name, TwipsPlace place) {
    auto* area = new Area(parent);
    Place(area, name, place);
    // Tab moves the focus on, as in every other field.
    area->setTabChangesFocus(true);
    SetBackColour(area, ColourRole::WindowBackground);
    return area;
}

}  // namespace

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption, LabelAlign align,
                  TwipsPlace place) {
    auto* label = new QLabel(caption, parent);
    Place(label, name, place);
    label->setAlignment(align == LabelAlign::Centred ? (Qt::AlignHCenter | Qt::AlignTop)
                                                     : (Qt::AlignLeft | Qt::AlignTop));
    return label;
}

QLineEdit* MakeTextBox(QWidget* parent, const char* name, TwipsPlace place) {
    auto* box = new LineField(parent);
    Place(box, name, place);
    // Installs a validator without a length limit; a later LimitLength replaces it with one that
    // still turns line breaks into spaces.
    MakeOneLine(box);
    SetBackColour(box, ColourRole::WindowBackground);
    return box;
}

CheckBox* MakeCheckBox(QWidget* parent, const char* name, const QString& caption, CheckState state,
                       TwipsPlace place) {
    auto* box = new CheckBox(caption, parent);
    Place(box, name, place);
    box->setState(state);
    box->setAccessibleName(caption);
    return box;
}

QComboBox* MakeDropDown(QWidget* parent, const char* name,
                        std::initializer_list<std::string_view> items, TwipsPlace place) {
    auto* list = new QComboBox(parent);
    Place(list, name, place);
    list->setEditable(false);
    // QComboBox makes the first item added to an empty list current, so the index can be cleared
    // only after this loop.
    for (std::string_view item : items) {
        list->addItem(ToQt(item));
    }
    list->setCurrentIndex(-1);  // nothing chosen until the first reset
    return list;
}

TextArea* MakeMultiLineBox(QWidget* parent, const char* name, TwipsPlace place) {
    TextArea* box = MakeTextArea(parent, name, place);
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return box;
}

TextArea* MakeTextArea(QWidget* parent, const char* name, TwipsPlace place) {
    return MakeArea<TextArea>(parent, name, place);
}

// Builds the same TextArea as MakeTextArea; only the returned pointer type is narrower.
QPlainTextEdit* MakePlainTextArea(QWidget* parent, const char* name, TwipsPlace place) {
    return MakeArea<TextArea>(parent, name, place);
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption,
                        TwipsPlace place) {
    auto* button = new QPushButton(caption, parent);
    Place(button, name, place);
    // Inside a QDialog a push button is auto-default, so Enter in another field could press it.
    button->setAutoDefault(false);
    EnterPressesWhenFocused(button);
    FitCaption(button);
    return button;
}

// The buddy link lets the label's mnemonic move the focus to the field. The accessible name is a
// copy of the caption at this moment, so call this again if the caption changes.
void LabelField(QLabel* label, QWidget* field) {
    label->setBuddy(field);
    field->setAccessibleName(label->text());
}

void LabelFieldByBox(const CheckBox* box, QWidget* field) {
    field->setAccessibleName(box->text());
}

}  // namespace brevalo::ui
