// The rules that enable and disable fields after their check box or the software type.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "readme/ReadMeSheet.h"
#include "ui/common/CheckBox.h"
#include "ui/common/CheckRule.h"
#include "ui/common/FieldEnabling.h"
#include "ui/common/TextConversion.h"
#include "ui/main/Form1.h"

namespace brevalo::ui {

void Form1::ConnectRules() {
    const struct {
        CheckBox* box;
        QWidget* field;
        bool inverted;
    } pairs[] = {
        {m_chkRuntime, m_txtRuntime, false},
        {m_chkWWW, m_txtWWW, false},
        {m_chkSupport, m_txtSupport, false},
        {m_chkMail, m_txtMail, false},
        {m_chkIntro, m_txtIntro, false},
        {m_chkVector, m_txtVector, false},
        {m_chkRemit, m_txtRemit, false},
        {m_chkLetter, m_txtLetter, false},
        {m_chkResponsibility, m_txtResponsibility, true},
    };
    for (const auto& pair : pairs) {
        ConnectCheckRule(pair.box, pair.field, pair.inverted);
    }
    connect(m_cmbSoftType, &QComboBox::currentIndexChanged, this, [this](int) { SoftTypeRule(); });
}

void Form1::SoftTypeRule() {
    const int index = m_cmbSoftType->currentIndex();
    const bool paid = AsksForMoney(index);
    SetFieldEnabled(m_txtMoney, paid, false);
    SetFieldEnabled(m_lblMoney, paid, true);
    SetFieldEnabled(m_txtVector, paid, false);
    SetFieldEnabled(m_txtRemit, paid, false);
    SetFieldEnabled(m_txtLetter, paid, false);
    SetFieldEnabled(m_chkVector, paid, true);
    SetFieldEnabled(m_chkRemit, paid, true);
    SetFieldEnabled(m_chkLetter, paid, true);
    if (!paid) {
        m_txtMoney->clear();
        return;
    }
    m_txtMoney->setText(YenSignShown(QStringLiteral("\\")));
    if (IsDonationware(index)) {
        m_txtMoney->setText(QStringLiteral("いくらでもいいです"));
    }
    ApplyCheckRule(m_chkVector, m_txtVector, false);
    ApplyCheckRule(m_chkRemit, m_txtRemit, false);
    ApplyCheckRule(m_chkLetter, m_txtLetter, false);
}

}  // namespace brevalo::ui
