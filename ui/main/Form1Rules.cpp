// The rules that enable and disable fields after their check box (the boxes of kSheetFields)
// or the software type.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <string_view>

#include "readme/ReadMeSheet.h"
#include "readme/SheetFields.h"
#include "ui/common/CheckBox.h"
#include "ui/common/CheckRule.h"
#include "ui/common/FieldEnabling.h"
#include "ui/common/TextConversion.h"
#include "ui/main/Form1.h"

namespace brevalo::ui {

void Form1::ConnectRules() {
    const auto control = [this](std::string_view name) {
        return findChild<QWidget*>(QLatin1String(name.data(), static_cast<qsizetype>(name.size())));
    };
    for (const SheetField& field : kSheetFields) {
        if (!field.box.empty()) {
            auto* box = qobject_cast<CheckBox*>(control(field.box));
            Q_ASSERT(box != nullptr);
            ConnectCheckRule(box, control(field.name), field.boxInverted);
        }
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
