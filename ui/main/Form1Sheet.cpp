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

// A template area may still hold its text undecoded; sheetText() gives it all the same.
std::string TakeLines(const TextArea* area) {
    return area->sheetText();
}

}  // namespace

void Form1::ResetSheet() {
    PutSheet(BlankSheet(m_today()));
    ApplyOuterSize();
    setWindowTitle(Caption());
    if (IniExists(m_folder)) {
        ApplyUserDefaults();
    }
}

void Form1::PutSheet(const ReadMeSheet& sheet) {
    m_txtSoftName->setText(ToQt(sheet.txtSoftName));
    m_txtVersion->setText(ToQt(sheet.txtVersion));
    m_txtArcName->setText(ToQt(sheet.txtArcName));
    m_txtMaker->setText(ToQt(sheet.txtMaker));
    m_txtDeve->setText(ToQt(sheet.txtDeve));
    m_txtConfirm->setText(ToQt(sheet.txtConfirm));
    m_txtRuntime->setText(ToQt(sheet.txtRuntime));
    m_txtPublication->setText(ToQt(sheet.txtPublication));
    m_txtLastUpdate->setText(ToQt(sheet.txtLastUpdate));
    m_txtWWW->setText(ToQt(sheet.txtWWW));
    m_txtSupport->setText(ToQt(sheet.txtSupport));
    m_txtMail->setText(ToQt(sheet.txtMail));
    m_txtIntro->setPlainText(MultiLineToQt(sheet.txtIntro));
    m_txtInstall->setPlainText(MultiLineToQt(sheet.txtInstall));
    m_txtUnInstall->setPlainText(MultiLineToQt(sheet.txtUnInstall));
    m_txtMoney->setText(ToQt(sheet.txtMoney));
    m_txtVector->setText(ToQt(sheet.txtVector));
    m_txtRemit->setPlainText(MultiLineToQt(sheet.txtRemit));
    m_txtLetter->setPlainText(MultiLineToQt(sheet.txtLetter));
    m_txtResponsibility->setPlainText(MultiLineToQt(sheet.txtResponsibility));
    // Each assignment below runs its rule when it changes the control's value; the
    // software-type rule may rewrite txtMoney.
    m_cmbSoftType->setCurrentIndex(sheet.cmbSoftType.index);
    m_cmbReprinting->setCurrentIndex(sheet.cmbReprinting.index);
    m_cmbDistribute->setCurrentIndex(sheet.cmbDistribute.index);
    m_chkRuntime->setState(sheet.chkRuntime);
    m_chkWWW->setState(sheet.chkWWW);
    m_chkSupport->setState(sheet.chkSupport);
    m_chkMail->setState(sheet.chkMail);
    m_chkIntro->setState(sheet.chkIntro);
    m_chkVector->setState(sheet.chkVector);
    m_chkRemit->setState(sheet.chkRemit);
    m_chkLetter->setState(sheet.chkLetter);
    m_chkResponsibility->setState(sheet.chkResponsibility);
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

ReadMeSheet Form1::TakeSheetForSave() const {
    // A template area that still waits hands over its bytes, which Save writes as they are.
    ReadMeSheet sheet;
    WaitingTemplates& waiting = sheet.waiting;
    for (auto [area, bytes] :
         {std::pair{m_txtInstall, &waiting.txtInstall},
          std::pair{m_txtUnInstall, &waiting.txtUnInstall},
          std::pair{m_txtRemit, &waiting.txtRemit}, std::pair{m_txtLetter, &waiting.txtLetter},
          std::pair{m_txtResponsibility, &waiting.txtResponsibility}}) {
        *bytes = area->pendingBytes();
    }
    TakeFields(sheet);
    return sheet;
}

ReadMeSheet Form1::TakeSheet() const {
    ReadMeSheet sheet;
    TakeFields(sheet);
    return sheet;
}

void Form1::TakeFields(ReadMeSheet& sheet) const {
    // A field that waits as template bytes is left empty.
    const auto lines = [](const TextArea* area, const TemplateBytes& waiting) {
        return waiting ? std::string() : TakeLines(area);
    };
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
    sheet.txtInstall = lines(m_txtInstall, sheet.waiting.txtInstall);
    sheet.txtUnInstall = lines(m_txtUnInstall, sheet.waiting.txtUnInstall);
    sheet.txtMoney = FromQt(m_txtMoney->text());
    sheet.chkVector = m_chkVector->state();
    sheet.txtVector = FromQt(m_txtVector->text());
    sheet.chkRemit = m_chkRemit->state();
    sheet.txtRemit = lines(m_txtRemit, sheet.waiting.txtRemit);
    sheet.chkLetter = m_chkLetter->state();
    sheet.txtLetter = lines(m_txtLetter, sheet.waiting.txtLetter);
    sheet.chkResponsibility = m_chkResponsibility->state();
    sheet.txtResponsibility = lines(m_txtResponsibility, sheet.waiting.txtResponsibility);
}

}  // namespace brevalo::ui
