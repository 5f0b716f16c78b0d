// The controls of the five pages, at their design places; each page fits its captions
// to the desktop font once all its controls are in place, page 1 at once (it is the one
// shown at start-up), the others when they are first shown.
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "readme/ReadMeSheet.h"
#include "ui/common/CaptionFit.h"
#include "ui/common/CheckBox.h"
#include "ui/common/ControlFactory.h"
#include "ui/common/FieldEnabling.h"
#include "ui/common/TextConversion.h"
#include "ui/main/Form1.h"

namespace brevalo::ui {

namespace {

// Braces with auto make a std::initializer_list whose array lives as long as this constant. The
// order of the items matters: SoftTypeRule and OpenFile work with the list's index, not with the
// caption.
const auto kSoftTypes = {kSoftTypeItems[0], kSoftTypeItems[1], kSoftTypeItems[2]};
// One set of answers for both 転載 and 再配布, so a change here changes both lists.
const auto kAnswers = {kAnswerItems[0], kAnswerItems[1], kAnswerItems[2], kAnswerItems[3]};

// A field that starts disabled shows the menu colour until a rule first touches it.
void StartDisabled(QWidget* field) {
    field->setEnabled(false);
    SetBackColour(field, ColourRole::Menu);
}

// Reached by Tab, 代金 puts the caret after its text instead of selecting it, so that the
// amount typed follows the "¥" the software type wrote there.
class CaretAtEndOnFocus : public QObject {
public:
    using QObject::QObject;

protected:
    // Acts on focus gained in any way, not by Tab alone. Other events return false and go on to
    // the box untouched.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::FocusIn) {
            return false;
        }
        // The cast is unchecked, so this filter may be installed on a QLineEdit only; BuildPage4
        // puts it on m_txtMoney.
        auto* box = static_cast<QLineEdit*>(watched);
        // Calling event() directly goes past the event filters, so this one is not entered again.
        watched->event(event);  // the box's own focus handling first, which selects all
        box->deselect();
        box->end(false);
        // The box has already had the event. Returning false would deliver it a second time and
        // select the text again, and the first key typed would then replace the "¥".
        return true;
    }
};

}  // namespace

// The object names are more than labels: FieldControl and Control find each field and box by the
// name in kSheetFields, so a name changed here must change there too. Every control is a child of
// the page, which owns it.
void Form1::BuildPage1(QWidget* p) {
    // The field must exist before its label is tied to it, so each call below follows the making
    // of its field.
    const auto labelled = [p](const char* labelName, const QString& caption, LabelAlign align,
                              TwipsPlace labelPlace, QWidget* field) {
        LabelField(MakeLabel(p, labelName, caption, align, labelPlace), field);
    };
    const auto C = LabelAlign::Centred;

    // Places are left, top, width and height in twips, 1440 to the inch. The fields share a right
    // edge: here 1560 + 5895 = 7455, and for txtPublication 5280 + 2175 = 7455.
    m_txtSoftName = MakeTextBox(p, "txtSoftName", {1560, 120, 5895, 270});
    labelled("lblSoftName", QStringLiteral("ソフト名"), C, {360, 165, 1170, 180}, m_txtSoftName);
    m_txtVersion = MakeTextBox(p, "txtVersion", {1560, 480, 3015, 270});
    labelled("lblVersion", QStringLiteral("バージョン"), C, {315, 525, 1170, 180}, m_txtVersion);
    m_txtPublication = MakeTextBox(p, "txtPublication", {5280, 480, 2175, 270});
    labelled("lblPublication", QStringLiteral("発表日"), LabelAlign::Left, {4680, 525, 540, 180},
             m_txtPublication);
    m_txtArcName = MakeTextBox(p, "txtArcName", {1560, 840, 3015, 270});
    labelled("lblArcName", QStringLiteral("アーカイブ名"), C, {315, 885, 1170, 180}, m_txtArcName);
    m_txtLastUpdate = MakeTextBox(p, "txtLastUpdate", {5280, 840, 2175, 270});
    labelled("lblLastUpdate", QStringLiteral("更新日"), LabelAlign::Left, {4680, 885, 540, 180},
             m_txtLastUpdate);
    m_txtMaker = MakeTextBox(p, "txtMaker", {1560, 1200, 5895, 270});
    labelled("lblMaker", QStringLiteral("作者"), C, {315, 1245, 1170, 180}, m_txtMaker);
    m_txtDeve = MakeTextBox(p, "txtDeve", {1560, 1560, 5895, 270});
    labelled("lblDeve", QStringLiteral("開発OS"), C, {240, 1605, 1170, 180}, m_txtDeve);
    m_txtConfirm = MakeTextBox(p, "txtConfirm", {1560, 1920, 5895, 270});
    labelled("lblConfirm", QStringLiteral("動作確認OS"), C, {315, 1965, 1170, 180}, m_txtConfirm);

    // The check box stands where other fields have a label. It and its field need no member, as
    // ConnectRules finds both by name.
    auto* chkRuntime = MakeCheckBox(p, "chkRuntime", QStringLiteral("必要なﾗﾝﾀｲﾑ"),
                                    CheckState::Checked, {50, 2280, 1455, 255});
    auto* txtRuntime = MakeTextBox(p, "txtRuntime", {1560, 2280, 5895, 270});
    LabelFieldByBox(chkRuntime, txtRuntime);

    // Its rule acts on page 4, which may not be built yet when the type changes; SoftTypeRule then
    // only notes that it is due, and PutChoicesAndChecks runs it later.
    m_cmbSoftType = MakeDropDown(p, "cmbSoftType", kSoftTypes, {1560, 2640, 2535, 300});
    labelled("lblSoftType", QStringLiteral("ソフト種別"), C, {315, 2700, 1170, 180}, m_cmbSoftType);
    m_cmbReprinting = MakeDropDown(p, "cmbReprinting", kAnswers, {1560, 3000, 2535, 300});
    labelled("lblReprinting", QStringLiteral("転載"), C, {315, 3045, 1170, 180}, m_cmbReprinting);
    m_cmbDistribute = MakeDropDown(p, "cmbDistribute", kAnswers, {4800, 3000, 2655, 300});
    labelled("lblDistribute", QStringLiteral("再配布"), C, {4200, 3060, 540, 180}, m_cmbDistribute);

    auto* chkWWW = MakeCheckBox(p, "chkWWW", QStringLiteral("ホームページ"), CheckState::Checked,
                                {50, 3360, 1395, 255});
    auto* txtWWW = MakeTextBox(p, "txtWWW", {1560, 3360, 5895, 270});
    // setText leaves the field's modified flag clear, so this starting text does not count as
    // typing in TypedSinceLastPut.
    txtWWW->setText(QLatin1String(kBlankAddress));
    LabelFieldByBox(chkWWW, txtWWW);
    auto* chkSupport = MakeCheckBox(p, "chkSupport", QStringLiteral("サポートページ"),
                                    CheckState::Checked, {50, 3720, 1515, 255});
    auto* txtSupport = MakeTextBox(p, "txtSupport", {1560, 3720, 5895, 270});
    txtSupport->setText(QLatin1String(kBlankAddress));
    LabelFieldByBox(chkSupport, txtSupport);
    auto* chkMail = MakeCheckBox(p, "chkMail", QStringLiteral("メールアドレス"),
                                 CheckState::Checked, {50, 4080, 1395, 255});
    auto* txtMail = MakeTextBox(p, "txtMail", {1560, 4080, 5895, 270});
    LabelFieldByBox(chkMail, txtMail);

    FitCaptions(p);
}

void Form1::BuildPage2(QWidget* p) {
    auto* chkIntro =
        MakeCheckBox(p, "chkIntro", QStringLiteral("紹介文を入れる　（ソフトの特徴など）"),
                     CheckState::Unchecked, {120, 360, 6255, 255});
    auto* txtIntro = MakeMultiLineBox(p, "txtIntro", {120, 720, 7335, 3615});
    LabelFieldByBox(chkIntro, txtIntro);
    // Matches the unchecked box above. Putting an unchanged state into a box runs no rule, so a
    // reset to the same state would not disable the field.
    StartDisabled(txtIntro);
    FitCaptionsWhenFirstShown(p);
}

void Form1::BuildPage3(QWidget* p) {
    m_txtInstall = MakeTextArea(p, "txtInstall", {120, 480, 7335, 1815});
    LabelField(MakeLabel(p, "lblInstall", QStringLiteral("インストール方法"), LabelAlign::Left,
                         {120, 240, 1305, 180}),
               m_txtInstall);
    m_txtUnInstall = MakeTextArea(p, "txtUnInstall", {120, 2640, 7335, 1815});
    LabelField(MakeLabel(p, "lblUnInstall", QStringLiteral("アンインストール方法"),
                         LabelAlign::Left, {120, 2400, 1620, 255}),
               m_txtUnInstall);
    FitCaptionsWhenFirstShown(p);
}

void Form1::BuildPage4(QWidget* p) {
    m_txtMoney = MakeTextBox(p, "txtMoney", {1800, 240, 2415, 270});
    // The field is the filter's parent, so the filter is deleted with it.
    m_txtMoney->installEventFilter(new CaretAtEndOnFocus(m_txtMoney));
    // The sheet keeps the yen sign as a backslash: YenSignShown turns it for display and
    // YenSignTaken turns it back when the sheet is taken. SoftTypeRule writes the same text for a
    // paid type, except donationware, and clears the field for an unpaid one.
    m_txtMoney->setText(YenSignShown(QStringLiteral("\\")));
    // Kept as a member because SoftTypeRule enables and disables this label itself; the other
    // captions of the page are check boxes, which it reaches through kSheetFields.
    m_lblMoney =
        MakeLabel(p, "lblMoney", QStringLiteral("代金"), LabelAlign::Left, {480, 285, 360, 180});
    LabelField(m_lblMoney, m_txtMoney);

    // The three boxes of this page start unchecked, but their fields are not disabled here:
    // SoftTypeRule sets the whole page by the software type and, for a paid one, then applies each
    // box's own rule.
    auto* chkVector = MakeCheckBox(p, "chkVector", QStringLiteral("Vectorシェアレジ"),
                                   CheckState::Unchecked, {120, 608, 1695, 255});
    auto* txtVector = MakeTextBox(p, "txtVector", {1800, 600, 2415, 270});
    LabelFieldByBox(chkVector, txtVector);
    auto* chkRemit = MakeCheckBox(p, "chkRemit", QStringLiteral("振込み"), CheckState::Unchecked,
                                  {120, 960, 1455, 255});
    auto* txtRemit = MakeTextArea(p, "txtRemit", {1800, 960, 5655, 1695});
    LabelFieldByBox(chkRemit, txtRemit);
    auto* chkLetter = MakeCheckBox(p, "chkLetter", QStringLiteral("現金書留"),
                                   CheckState::Unchecked, {120, 2760, 1455, 255});
    auto* txtLetter = MakeTextArea(p, "txtLetter", {1800, 2760, 5655, 1695});
    LabelFieldByBox(chkLetter, txtLetter);

    FitCaptionsWhenFirstShown(p);
}

void Form1::BuildPage5(QWidget* p) {
    auto* chkResponsibility =
        MakeCheckBox(p, "chkResponsibility", QStringLiteral("著作権・免責を自動入力する"),
                     CheckState::Checked, {120, 360, 2655, 255});
    auto* txtResponsibility = MakeTextArea(p, "txtResponsibility", {120, 720, 7335, 3735});
    LabelFieldByBox(chkResponsibility, txtResponsibility);
    // Here the field starts disabled with its box checked, the reverse of page 2: while the box is
    // checked the text is filled in automatically. A change to either starting state must change
    // the other.
    StartDisabled(txtResponsibility);
    FitCaptionsWhenFirstShown(p);
}

}  // namespace brevalo::ui
