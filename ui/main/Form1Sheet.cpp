// The reset to a blank sheet with the stored defaults, and taking the sheet.
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <array>
#include <optional>
#include <string>
#include <utility>

#include "common/Version.h"
#include "fileutil/FileRelation.h"
#include "settings/UserDefaults.h"
#include "ui/common/CheckBox.h"
#include "ui/common/TextArea.h"
#include "ui/common/TextConversion.h"
#include "ui/defaults/DefaultsMessages.h"
#include "ui/main/Form1.h"

namespace brevalo::ui {

namespace {

QString Caption() {
    return QStringLiteral("Brevalo　Ver.") + QLatin1String(kVersionText);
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
    ForgetTyping();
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
    m_txtMoney->setText(YenSignShown(ToQt(sheet.txtMoney)));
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
    // The templates are only checked now; an area reads its file when it first needs the text.
    LoadedDefaults loaded = Load(m_folder, TemplateForm::Checked);
    const UserDefaults& values = loaded.values;
    m_txtMaker->setText(ToQt(values.maker));
    m_txtDeve->setText(ToQt(values.deve));
    // A stored state other than 0, 1 or 2 leaves the box as it is.
    m_chkWWW->setState(values.chkWWW);
    m_txtWWW->setText(ToQt(values.www));
    m_chkSupport->setState(values.chkSupport);
    m_txtSupport->setText(ToQt(values.support));
    m_chkMail->setState(values.chkMail);
    m_txtMail->setText(ToQt(values.mail));
    m_chkResponsibility->setState(values.chkRespons);
    const std::array<TextArea*, 5> areas = {m_txtInstall, m_txtUnInstall, m_txtResponsibility,
                                            m_txtRemit, m_txtLetter};
    for (std::size_t i = 0; i < kTemplateOrder.size(); ++i) {
        if (loaded.templates[i].state != FileRead::State::Read) {
            continue;
        }
        // Told as the reset tells it, whenever the area finds the file unreadable later.
        areas[i]->setPendingTemplate(TemplateHandle(m_folder, kTemplateOrder[i]),
                                     [this](const IoError& failure) {
                                         m_prompts.Tell(UnreadableDefaultsNotice({failure}));
                                     });
    }
    if (const std::vector<IoError> failures = loaded.ReadFailures();
        !failures.empty() && m_reportUnreadableDefaults) {
        m_prompts.Tell(UnreadableDefaultsNotice(failures));
    }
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
    sheet.txtMoney = FromQt(YenSignTaken(m_txtMoney->text()));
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
