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

namespace {

// The page of payments (シェア・カンパ), in use only for a software type that asks for money.
constexpr int kPaymentPage = 4;

// Pages 2 to 5 are built (EnsurePagesBuilt) before anything reaches their controls.
QWidget* Control(const QObject* window, std::string_view name) {
    QWidget* control = window->findChild<QWidget*>(
        QLatin1String(name.data(), static_cast<qsizetype>(name.size())));
    Q_ASSERT(control != nullptr);
    return control;
}

}  // namespace

void Form1::ConnectRules(int page) {
    for (const SheetField& field : kSheetFields) {
        if (field.page == page && !field.box.empty()) {
            auto* box = qobject_cast<CheckBox*>(Control(this, field.box));
            Q_ASSERT(box != nullptr);
            ConnectCheckRule(box, Control(this, field.name), field.boxInverted);
        }
    }
}

void Form1::ConnectSoftTypeRule() {
    connect(m_cmbSoftType, &QComboBox::currentIndexChanged, this, [this](int) { SoftTypeRule(); });
}

void Form1::SoftTypeRule() {
    if (!m_pagesBuilt) {
        // Only the start-up's reset gets here: the rule runs when page 4 is built.
        m_softTypeRuleHeld = true;
        return;
    }
    const int index = m_cmbSoftType->currentIndex();
    const bool paid = AsksForMoney(index);
    // The texts first, then the boxes: a control disabled while it has the focus hands it on
    // to the next one still enabled, so the order decides where it goes.
    for (const bool boxes : {false, true}) {
        for (const SheetField& field : kSheetFields) {
            if (field.page == kPaymentPage && (field.kind == FieldKind::Check) == boxes) {
                SetFieldEnabled(Control(this, field.name), paid, boxes);
            }
        }
    }
    SetFieldEnabled(m_lblMoney, paid, true);
    if (!paid) {
        m_txtMoney->clear();
        return;
    }
    m_txtMoney->setText(YenSignShown(QStringLiteral("\\")));
    if (IsDonationware(index)) {
        m_txtMoney->setText(QStringLiteral("いくらでもいいです"));
    }
    for (const SheetField& field : kSheetFields) {
        if (field.page == kPaymentPage && !field.box.empty()) {
            ApplyCheckRule(qobject_cast<CheckBox*>(Control(this, field.box)),
                           Control(this, field.name), field.boxInverted);
        }
    }
}

}  // namespace brevalo::ui
