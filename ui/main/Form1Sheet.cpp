// The reset to a blank sheet with the stored defaults, and taking the sheet.
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <optional>
#include <string>
#include <utility>

#include "fileutil/FileRelation.h"
#include "settings/TemplateFile.h"
#include "settings/mdl_INI.h"
#include "ui/common/CheckBox.h"
#include "ui/common/TextArea.h"
#include "ui/common/TextConversion.h"
#include "ui/main/Form1.h"

namespace brevalo::ui {

namespace {

QString Caption() {
    return QStringLiteral("Brevalo　Ver.%1.%2.%3")
        .arg(BREVALO_VERSION_MAJOR)
        .arg(BREVALO_VERSION_MINOR)
        .arg(BREVALO_VERSION_PATCH);
}

Choice TakeChoice(const QComboBox* list) {
    return Choice{list->currentIndex(), FromQt(list->currentText())};
}

std::string TakeLines(const QPlainTextEdit* area) {
    return MultiLineFromQt(area->toPlainText());
}

// A template area may still hold its text undecoded; text() gives it all the same.
std::string TakeLines(TextArea* area) {
    return MultiLineFromQt(area->text());
}

}  // namespace

void Form1::ResetSheet() {
    m_txtSoftName->clear();
    m_txtVersion->clear();
    m_txtArcName->clear();
    m_txtMaker->clear();
    m_txtDeve->clear();
    m_txtConfirm->clear();
    m_txtRuntime->clear();
    m_txtPublication->clear();
    m_txtLastUpdate->setText(ToQt(FormatSheetDate(m_today())));
    m_txtWWW->setText(QStringLiteral("http://"));
    m_txtSupport->setText(QStringLiteral("http://"));
    m_txtMail->clear();
    m_txtIntro->clear();
    m_txtInstall->clear();
    m_txtUnInstall->clear();
    m_txtMoney->setText(QStringLiteral("\\"));
    m_txtVector->clear();
    m_txtRemit->clear();
    m_txtLetter->clear();
    m_txtResponsibility->clear();
    // Each assignment below runs its rule when it changes the control's value.
    m_cmbSoftType->setCurrentIndex(0);
    m_cmbReprinting->setCurrentIndex(0);
    m_cmbDistribute->setCurrentIndex(0);
    m_chkRuntime->setState(Checked);
    m_chkWWW->setState(Checked);
    m_chkSupport->setState(Checked);
    m_chkMail->setState(Checked);
    m_chkIntro->setState(Unchecked);
    m_chkVector->setState(Unchecked);
    m_chkRemit->setState(Unchecked);
    m_chkLetter->setState(Unchecked);
    m_chkResponsibility->setState(Checked);
    ApplyOuterSize();
    setWindowTitle(Caption());
    if (IniExists(m_folder)) {
        ApplyUserDefaults();
    }
}

void Form1::ApplyUserDefaults() {
    const auto text = [this](const char* key) { return ToQt(ReadIni(m_folder, kIniSection, key)); };
    // A stored state other than 0, 1 or 2 leaves the box as it is.
    const auto check = [this](CheckBox* box, const char* key) {
        const int state = ParseCheckState(ReadIni(m_folder, kIniSection, key));
        if (state >= 0) {
            box->setState(state);
        }
    };
    // The file is read now; its text goes into the area when the area first needs it.
    const auto load = [this](TextArea* area, TemplateFile file) {
        if (std::optional<std::string> bytes = LoadTemplateBytes(m_folder, file)) {
            area->setPendingTemplate(std::move(*bytes));
        }
    };
    m_txtMaker->setText(text("MAKER"));
    m_txtDeve->setText(text("DEVE"));
    check(m_chkWWW, "chkWWW");
    m_txtWWW->setText(text("WWW"));
    check(m_chkSupport, "chkSUPPORT");
    m_txtSupport->setText(text("SUPPORT"));
    check(m_chkMail, "chkMAIL");
    m_txtMail->setText(text("MAIL"));
    check(m_chkResponsibility, "chkRESPONS");
    load(m_txtInstall, TemplateFile::Install);
    load(m_txtUnInstall, TemplateFile::UnInstall);
    load(m_txtResponsibility, TemplateFile::Respons);
    load(m_txtRemit, TemplateFile::Furikomi);
    load(m_txtLetter, TemplateFile::Kakitome);
}

ReadMeSheet Form1::TakeSheet() const {
    ReadMeSheet sheet;
    sheet.txtSoftName = FromQt(m_txtSoftName->text());
    sheet.txtVersion = FromQt(m_txtVersion->text());
    sheet.txtArcName = FromQt(m_txtArcName->text());
    sheet.txtPublication = FromQt(m_txtPublication->text());
    sheet.txtLastUpdate = FromQt(m_txtLastUpdate->text());
    sheet.txtMaker = FromQt(m_txtMaker->text());
    sheet.txtDeve = FromQt(m_txtDeve->text());
    sheet.txtConfirm = FromQt(m_txtConfirm->text());
    sheet.chkRuntime = m_chkRuntime->state();
    sheet.txtRuntime = FromQt(m_txtRuntime->text());
    sheet.cmbSoftType = TakeChoice(m_cmbSoftType);
    sheet.cmbReprinting = TakeChoice(m_cmbReprinting);
    sheet.cmbDistribute = TakeChoice(m_cmbDistribute);
    sheet.chkWWW = m_chkWWW->state();
    sheet.txtWWW = FromQt(m_txtWWW->text());
    sheet.chkSupport = m_chkSupport->state();
    sheet.txtSupport = FromQt(m_txtSupport->text());
    sheet.chkMail = m_chkMail->state();
    sheet.txtMail = FromQt(m_txtMail->text());
    sheet.chkIntro = m_chkIntro->state();
    sheet.txtIntro = TakeLines(m_txtIntro);
    sheet.txtInstall = TakeLines(m_txtInstall);
    sheet.txtUnInstall = TakeLines(m_txtUnInstall);
    sheet.txtMoney = FromQt(m_txtMoney->text());
    sheet.chkVector = m_chkVector->state();
    sheet.txtVector = FromQt(m_txtVector->text());
    sheet.chkRemit = m_chkRemit->state();
    sheet.txtRemit = TakeLines(m_txtRemit);
    sheet.chkLetter = m_chkLetter->state();
    sheet.txtLetter = TakeLines(m_txtLetter);
    sheet.chkResponsibility = m_chkResponsibility->state();
    sheet.txtResponsibility = TakeLines(m_txtResponsibility);
    return sheet;
}

}  // namespace brevalo::ui
