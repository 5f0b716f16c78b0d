#pragma once
// The defaults dialog 標準設定: edits the settings file and the five template files.

#include <QDialog>

#include <array>
#include <functional>

#include "common/UserPrompts.h"
#include "fileutil/ProgramDir.h"
#include "settings/UserDefaults.h"
#include "ui/defaults/DefaultsWidgets.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace brevalo::ui {

class CheckBox;
class FixedOuterSize;
class TemplateBases;
class TemplatePreparation;
class TextArea;

class Form2 : public QDialog {
    Q_OBJECT
public:
    // onClosing runs however the dialog closes (OK, Cancel, close box): the owner's reset.
    // Without it the dialog leaves the owner's sheet alone (opened in the middle of a Save)
    // and its caution line says so.
    Form2(ProgramFolder folder, UserPrompts& prompts, std::function<void()> onClosing,
          QWidget* owner);
    ~Form2() override;

    // Creates the dialog afresh, shows it modally over owner and returns when it has closed:
    // true when OK stored the defaults.
    static bool ShowModal(const ProgramFolder& folder, UserPrompts& prompts,
                          std::function<void()> onClosing, QWidget* owner);

    // Closes the dialog; the owner's reset runs first, once per closing.
    void done(int result) override;

    // Whether an edited template area's bytes are made while the user pauses (on unless
    // turned off; the benchmark's yardstick turns it off).
    void SetPreparingTemplates(bool on);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildDesign();
    void SetFocusOrder();
    void LoadDefaults();
    // A template an area could not read when it first needed the text.
    void TemplateUnreadable(TemplateFile file, const IoError& failure);
    // A key whose stored value could not be read shows so in its field; OK leaves it alone
    // unless the user edits the field.
    void SayWhichKeysAreHeld();
    bool KeyHeld(std::size_t key) const;  // by kSettingKeys, and not edited since
    // What OK compares with: as loaded, with the fields the user edited no longer held and
    // the template areas the user left alone kept as they are.
    LoadedDefaults Baseline(const ShownDefaults& shown);
    // The template bytes an OK that did not close made, back to where they came from, so the
    // next OK need not make them again.
    void GiveBack(LoadedDefaults& baseline);
    void StoreAndClose();
    void FitOuterSize();
    void CentreOnOwner();

    ProgramFolder m_folder;
    UserPrompts& m_prompts;
    std::function<void()> m_onClosing;
    // What the dialog opened with: OK writes only what differs from it.
    LoadedDefaults m_loaded;
    bool m_toldReadFailures = false;  // the files it could not read, told when first shown
    // By kSettingKeys: the user typed into the field or clicked the box.
    std::array<bool, 11> m_keyEdited{};

    FixedOuterSize* m_outerSize = nullptr;
    QTabWidget* m_tabStrip = nullptr;
    std::array<QWidget*, 5> m_panels{};

    QLineEdit* m_txtMaker = nullptr;
    QLineEdit* m_txtDeve = nullptr;
    CheckBox* m_chkWWW = nullptr;
    QLineEdit* m_txtWWW = nullptr;
    CheckBox* m_chkSupport = nullptr;
    QLineEdit* m_txtSupport = nullptr;
    CheckBox* m_chkMail = nullptr;
    QLineEdit* m_txtMail = nullptr;
    QLineEdit* m_txtCutLine1 = nullptr;
    QLineEdit* m_txtCutLine2 = nullptr;
    QPlainTextEdit* m_txtInstall = nullptr;
    QPlainTextEdit* m_txtUnInstall = nullptr;
    CheckBox* m_chkResponsibility = nullptr;
    QPlainTextEdit* m_txtResponsibility = nullptr;
    // The dialog's own names for the boxes of TemplateFile::Remit and TemplateFile::Letter.
    QPlainTextEdit* m_txtlblMoney1 = nullptr;
    QPlainTextEdit* m_txtlblMoney2 = nullptr;
    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    DefaultsControls m_controls{};               // found once the dialog is built
    std::array<TextArea*, 5> m_templateAreas{};  // by kTemplateOrder
    TemplatePreparation* m_preparation = nullptr;
    TemplateBases* m_bases = nullptr;
    std::array<bool, 5> m_spliced{};  // by kTemplateOrder: the last OK's bytes were m_bases
};

}  // namespace brevalo::ui
