#include "ui/defaults/Form2.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QWindow>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "osinfo/mdlDecideOS.h"
#include "readme/CutLine.h"
#include "readme/ReadMeSheet.h"
#include "settings/TemplateFile.h"
#include "ui/common/CaptionFit.h"
#include "ui/common/CheckBox.h"
#include "ui/common/CheckRule.h"
#include "ui/common/ControlFactory.h"
#include "ui/common/FieldEnabling.h"
#include "ui/common/FixedWindow.h"
#include "ui/common/LineField.h"
#include "ui/common/Pages.h"
#include "ui/common/TextArea.h"
#include "ui/common/TextConversion.h"
#include "ui/common/ToolWindow.h"
#include "ui/common/Twips.h"
#include "ui/common/WindowKeys.h"
#include "ui/defaults/DefaultsMessages.h"
#include "ui/defaults/DefaultsWidgets.h"
#include "ui/defaults/DialogFocusOrder.h"
#include "ui/defaults/TemplateBases.h"
#include "ui/defaults/TemplatePreparation.h"

namespace brevalo::ui {

namespace {

constexpr int kOuterWidthTwips = 8400;
constexpr int kOuterHeightTwips = 4200;
constexpr int kDisplayLeftTwips = 240;
constexpr int kDisplayTopTwips = 480;

constexpr std::string_view kCaution1 = "標準設定変更後は初期化されます。";
constexpr std::string_view kCaution2 = "ReadMeの作成中には行わないことをお勧めします。";
// Opened from a Save, the dialog resets nothing.
constexpr std::string_view kKeepsSheet1 = "［OK］のあと、そのまま保存を続けます。";
constexpr std::string_view kKeepsSheet2 = "作成中のReadMeは消えません。";

QWidget* MakePanel(QWidget* parent, int index, int left, int top) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(QStringLiteral("Frame1_%1").arg(index));
    // The page shows the tab pane's own colour through it, as one pane.
    panel->setFrameShape(QFrame::NoFrame);
    panel->setAutoFillBackground(false);
    panel->setGeometry(TwipsRect(left, top, 7695, 2535));
    return panel;
}

// The dialog's fields carry their names themselves; no label is their buddy.
QLineEdit* MakeNamedBox(QWidget* parent, const char* name, std::string_view accessible,
                        std::string_view text, TwipsPlace place) {
    QLineEdit* box = MakeTextBox(parent, name, place);
    box->setAccessibleName(ToQt(accessible));
    box->setText(ToQt(text));
    return box;
}

QPlainTextEdit* MakeNamedArea(QWidget* parent, const char* name, std::string_view accessible,
                              TwipsPlace place) {
    QPlainTextEdit* area = MakePlainTextArea(parent, name, place);
    area->setAccessibleName(ToQt(accessible));
    return area;
}

QPushButton* MakeDialogButton(QWidget* parent, const char* name, const QString& caption,
                              TwipsPlace place) {
    QPushButton* button = MakeButton(parent, name, caption, place);
    button->setAccessibleName(caption);
    // Neither button is the default: Enter presses nothing, Escape cancels nothing.
    button->setDefault(false);
    return button;
}

}  // namespace

Form2::Form2(ProgramFolder folder, UserPrompts& prompts, std::function<void()> onClosing,
             QWidget* owner)
    // A tool window: small caption with a close box only, no task-bar entry, no caption icon.
    : QDialog(owner,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_folder(std::move(folder)),
      m_prompts(prompts),
      m_onClosing(std::move(onClosing)) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("標準設定"));
    setModal(true);
    m_outerSize = new FixedOuterSize(this, TwipsSize(kOuterWidthTwips, kOuterHeightTwips), owner);
    BuildDesign();
    m_controls = FindDefaultsControls(this, DefaultsWindow::Dialog);
    SetFocusOrder();
    LoadDefaults();
    for (std::size_t f = 0; f < kDefaultsFields.size(); ++f) {
        if (kDefaultsFields[f].kind == DefaultsKind::Template) {
            m_templateAreas[kDefaultsFields[f].index] = qobject_cast<TextArea*>(m_controls[f]);
        }
    }
    // After the areas were given their files, so that only the user's changes count.
    m_preparation = new TemplatePreparation(m_templateAreas, this);
    m_bases = new TemplateBases(m_templateAreas, m_loaded.checkedTemplates, this);
    // What OK writes into its file's bytes needs no text taken from the area in a pause.
    m_preparation->SetSkipped([this](std::size_t i) { return m_bases->Splices(i); });
    m_bases->SetOnUnfit([this](std::size_t i) { m_preparation->Unskipped(i); });
    MakeBareToolWindow(this);
}

void Form2::SetPreparingTemplates(bool on) {
    m_preparation->SetEnabled(on);
}

Form2::~Form2() = default;

bool Form2::ShowModal(const ProgramFolder& folder, UserPrompts& prompts,
                      std::function<void()> onClosing, QWidget* owner) {
    Form2 dialog(folder, prompts, std::move(onClosing), owner);
    return dialog.exec() == QDialog::Accepted;
}

void Form2::BuildDesign() {
    // The tab strip's pages stay empty: as in the design, the page panels are the dialog's own
    // children lying in front of the strip, moved to the display position by ShowPage, so the
    // strip gives only its row of tabs and its frame.
    m_tabStrip = new QTabWidget(this);
    m_tabStrip->setObjectName(QStringLiteral("TabStrip1"));
    m_tabStrip->setAccessibleName(QStringLiteral("標準設定のページ"));
    m_tabStrip->setGeometry(TwipsRect(120, 120, 8055, 3015));
    // A click on a tab takes the focus to the strip, so it never falls to a button (where
    // Space would press it) when the page that held it is hidden.
    m_tabStrip->tabBar()->setFocusPolicy(Qt::StrongFocus);
    for (const QString& caption : {QStringLiteral("必須項目"), QStringLiteral("インストール"),
                                   QStringLiteral("アンインストール"),
                                   QStringLiteral("著作権・免責"), QStringLiteral("シェア情報")}) {
        m_tabStrip->addTab(new QWidget, caption);
    }
    FitTabRow(m_tabStrip->tabBar(), m_tabStrip->width());

    m_panels = {MakePanel(this, 0, kDisplayLeftTwips, kDisplayTopTwips),
                MakePanel(this, 1, 120, 3960), MakePanel(this, 2, 720, 4440),
                MakePanel(this, 3, 1440, 4920), MakePanel(this, 4, 1920, 5640)};
    for (std::size_t i = 1; i < m_panels.size(); ++i) {
        m_panels[i]->hide();
    }
    m_panels[0]->raise();

    QWidget* page1 = m_panels[0];
    MakeLabel(page1, "lblMaker", QStringLiteral("作者"), LabelAlign::Centred,
              {360, 285, 1170, 180});
    m_txtMaker = MakeNamedBox(page1, "txtMaker", "作者", "", {1635, 240, 5895, 270});
    MakeLabel(page1, "lblDeve", QStringLiteral("開発OS"), LabelAlign::Centred,
              {360, 570, 1170, 180});
    m_txtDeve = MakeNamedBox(page1, "txtDeve", "開発OS", "", {1635, 525, 5895, 270});
    m_chkWWW = MakeCheckBox(page1, "chkWWW", QStringLiteral("ホームページ"), CheckState::Checked,
                            {120, 810, 1395, 255});
    m_txtWWW = MakeNamedBox(page1, "txtWWW", "ホームページ", kBlankAddress, {1635, 795, 5895, 270});
    m_chkSupport = MakeCheckBox(page1, "chkSupport", QStringLiteral("サポートページ"),
                                CheckState::Checked, {120, 1095, 1515, 255});
    m_txtSupport =
        MakeNamedBox(page1, "txtSupport", "サポートページ", kBlankAddress, {1635, 1080, 5895, 270});
    m_chkMail = MakeCheckBox(page1, "chkMail", QStringLiteral("メールアドレス"),
                             CheckState::Checked, {120, 1380, 1395, 255});
    m_txtMail = MakeNamedBox(page1, "txtMail", "メールアドレス", "", {1635, 1365, 5895, 270});
    MakeLabel(page1, "Label1", ToQt(kCutLine1Caption), LabelAlign::Left, {120, 1920, 1455, 180});
    m_txtCutLine1 = MakeNamedBox(page1, "txtCutLine1", kCutLine1Caption, kCutLine1Offered,
                                 {1680, 1875, 1695, 270});
    MakeLabel(page1, "Label2", ToQt(kCutLine2Caption), LabelAlign::Left, {4080, 1965, 1455, 180});
    m_txtCutLine2 = MakeNamedBox(page1, "txtCutLine2", kCutLine2Caption, kCutLine2Offered,
                                 {5520, 1920, 1695, 270});
    for (auto [cutLine, caption] :
         {std::pair{m_txtCutLine1, kCutLine1Caption}, std::pair{m_txtCutLine2, kCutLine2Caption}}) {
        constexpr int kDigits = 3;
        LimitLength(cutLine, kDigits,
                    [this, caption] { m_prompts.Tell(TooLongNotice(caption, kDigits)); });
        // The nearest a desktop input method comes to starting in half-width alphanumerics.
        cutLine->setInputMethodHints(Qt::ImhPreferLatin | Qt::ImhPreferNumbers);
    }

    MakeLabel(m_panels[1], "lblInstall", QStringLiteral("インストール方法"), LabelAlign::Left,
              {120, 120, 1305, 180});
    m_txtInstall =
        MakeNamedArea(m_panels[1], "txtInstall", "インストール方法", {120, 360, 7455, 2055});

    MakeLabel(m_panels[2], "lblUnInstall", QStringLiteral("アンインストール方法"), LabelAlign::Left,
              {120, 120, 1620, 255});
    m_txtUnInstall =
        MakeNamedArea(m_panels[2], "txtUnInstall", "アンインストール方法", {120, 360, 7455, 2055});

    m_chkResponsibility =
        MakeCheckBox(m_panels[3], "chkResponsibility", QStringLiteral("著作権・免責を自動入力する"),
                     CheckState::Checked, {120, 120, 2655, 255});
    m_txtResponsibility =
        MakeNamedArea(m_panels[3], "txtResponsibility", "著作権・免責", {120, 360, 7455, 2055});
    m_txtResponsibility->setEnabled(false);
    SetBackColour(m_txtResponsibility, ColourRole::Menu);

    MakeLabel(m_panels[4], "lblMoney1", QStringLiteral("振込先"), LabelAlign::Left,
              {600, 720, 540, 180});
    m_txtlblMoney1 = MakeNamedArea(m_panels[4], "txtlblMoney1", "振込先", {1800, 240, 5775, 1095});
    MakeLabel(m_panels[4], "lblMoney2", QStringLiteral("現金書留"), LabelAlign::Left,
              {600, 1800, 720, 180});
    m_txtlblMoney2 =
        MakeNamedArea(m_panels[4], "txtlblMoney2", "現金書留", {1800, 1320, 5775, 1095});

    // The captions fit to the desktop font once each panel holds all its controls.
    for (QWidget* panel : m_panels) {
        FitCaptions(panel);
    }

    m_cmdOK = MakeDialogButton(this, "cmdOK", QStringLiteral("OK"), {360, 3360, 1335, 375});
    QLabel* caution = MakeLabel(this, "lblCaution", QStringLiteral("CAUTION"), LabelAlign::Left,
                                {2280, 3360, 3975, 375});
    QPalette red = caution->palette();
    red.setColor(QPalette::WindowText, QColor(255, 0, 0));
    caution->setPalette(red);
    m_cmdCancel =
        MakeDialogButton(this, "cmdCancel", QStringLiteral("Cancel"), {6720, 3360, 1335, 375});

    ConnectCheckRule(m_chkWWW, m_txtWWW, false);
    ConnectCheckRule(m_chkSupport, m_txtSupport, false);
    ConnectCheckRule(m_chkMail, m_txtMail, false);
    ConnectCheckRule(m_chkResponsibility, m_txtResponsibility, true);

    connect(m_tabStrip, &QTabWidget::currentChanged, this, [this](int index) {
        ShowPage(m_panels, index + 1, TwipsPoint(kDisplayLeftTwips, kDisplayTopTwips));
    });
    connect(m_cmdOK, &QPushButton::clicked, this, [this] { StoreAndClose(); });
    connect(m_cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
    BindPageKeys(this, [this](int step) {
        m_tabStrip->setCurrentIndex(
            SteppedPage(m_tabStrip->currentIndex(), step, m_tabStrip->count()));
        m_tabStrip->tabBar()->setFocus(Qt::TabFocusReason);
    });
}

void Form2::SetFocusOrder() {
    QWidget* previous = nullptr;
    for (const std::string_view name : kDialogFocusOrder) {
        // The tab strip takes the focus on its row of tabs.
        QWidget* widget = name == "TabStrip1"
                              ? m_tabStrip->tabBar()
                              : findChild<QWidget*>(QLatin1String(
                                    name.data(), static_cast<qsizetype>(name.size())));
        Q_ASSERT(widget != nullptr);
        if (previous != nullptr) {
            QWidget::setTabOrder(previous, widget);
        }
        previous = widget;
    }
    m_tabStrip->tabBar()->setFocus();
}

void Form2::LoadDefaults() {
    // Only the user's own edits count: setting a field from code here marks nothing.
    for (std::size_t k = 0; k < kSettingKeys.size(); ++k) {
        QWidget* field = m_controls[k];
        const auto edited = [this, k] { m_keyEdited[k] = true; };
        if (auto* box = qobject_cast<QLineEdit*>(field)) {
            connect(box, &QLineEdit::textEdited, this, edited);
        } else if (auto* check = qobject_cast<QAbstractButton*>(field)) {
            connect(check, &QAbstractButton::clicked, this, edited);
        }
    }
    // The templates are only checked now; an area reads its file when its page first shows
    // it, as the main window's areas do, so big templates cost the opening nothing.
    m_loaded = Load(m_folder, TemplateForm::Checked);
    if (m_loaded.settingsFileExists) {
        PutDefaults(this, DefaultsWindow::Dialog, m_loaded,
                    [this](TemplateFile file, const IoError& failure) {
                        TemplateUnreadable(file, failure);
                    });
        SayWhichKeysAreHeld();
    } else {
        m_txtDeve->setText(ToQt(DescribeOS()));
    }

    auto* caution = findChild<QLabel*>(QStringLiteral("lblCaution"));
    caution->setText(
        m_onClosing
            ? MultiLineToQt(std::string(kCaution1) + "\r\n" + std::string(kCaution2))
            : MultiLineToQt(std::string(kKeepsSheet1) + "\r\n" + std::string(kKeepsSheet2)));
    FitOuterSize();
    // In the dialog's final size, the caution may widen into the gap up to cmdCancel.
    FitCaption(caution);
}

void Form2::TemplateUnreadable(TemplateFile file, const IoError& failure) {
    // As if it could not be read when the dialog opened: OK asks before replacing it.
    const auto i = static_cast<std::size_t>(file);
    m_loaded.templates[i] = FileRead{FileRead::State::Failed, failure};
    m_loaded.checkedTemplates[i].reset();
    m_prompts.Tell(UnreadableDefaultsNotice({failure}));
}

void Form2::SayWhichKeysAreHeld() {
    for (std::size_t k = 0; k < kSettingKeys.size(); ++k) {
        if (!m_loaded.keyHeld[k]) {
            continue;
        }
        QWidget* field = m_controls[k];
        const QString why = QStringLiteral(
            "標準設定のファイルを読めなかったため、元の値はわかりません。\n"
            "この欄を変えない限り、［OK］でも書き換えません。");
        if (auto* box = qobject_cast<QLineEdit*>(field)) {
            box->setPlaceholderText(QStringLiteral("元の値のまま"));
        }
        field->setToolTip(why);
        field->setAccessibleDescription(why);
    }
}

bool Form2::KeyHeld(std::size_t k) const {
    return m_loaded.keyHeld[k] && !m_keyEdited[k];
}

LoadedDefaults Form2::Baseline(const ShownDefaults& shown) {
    LoadedDefaults baseline = m_loaded;
    for (std::size_t k = 0; k < kSettingKeys.size(); ++k) {
        baseline.keyHeld[k] = KeyHeld(k);
    }
    for (std::size_t i = 0; i < kTemplateOrder.size(); ++i) {
        if (shown.templateUntouched[i]) {
            if (baseline.templates[i].state == FileRead::State::Read) {
                baseline.templateKept[i] = true;  // the file stays; its text was never made
            }
            continue;
        }
        TextArea* area = m_templateAreas[i];
        // Edited: its file's bytes with the edited lines written in, where that is sure.
        // A long span prepared while the user paused is taken as prepared.
        std::optional<TemplateBases::Spliced> spliced;
        if (m_bases->Splices(i) || !m_preparation->Ready(i)) {
            spliced = m_bases->TakeSpliced(i);
        }
        m_spliced[i] = spliced.has_value();
        if (spliced) {
            TakeSplicedTemplate(baseline, kTemplateOrder[i], std::move(spliced->bytes),
                                spliced->sameAsFile,
                                [area] { return MultiLineFromQt(area->text()); });
            continue;
        }
        // Else encoded once, straight from the area's text, for the comparison with its
        // file, the question about what CP932 cannot hold and the write alike; made while
        // the user paused when no change came after, else here.
        if (std::optional<cp932::EncodeResult> prepared = m_preparation->TakeCurrent(i)) {
            TakeEncodedTemplate(baseline, kTemplateOrder[i], std::move(*prepared),
                                [area] { return MultiLineFromQt(area->text()); });
            continue;
        }
        const QString text = area->text();
        const QStringView units(text);
        TakeEncodedTemplate(baseline, kTemplateOrder[i],
                            EncodeTemplateUtf16(std::u16string_view(
                                units.utf16(), static_cast<std::size_t>(units.size()))),
                            [&text] { return MultiLineFromQt(text); });
    }
    return baseline;
}

void Form2::GiveBack(LoadedDefaults& baseline) {
    for (std::size_t i = 0; i < kTemplateOrder.size(); ++i) {
        std::optional<cp932::EncodeResult>& bytes = baseline.templateEncoded[i];
        if (!bytes) {
            continue;
        }
        if (m_spliced[i]) {
            m_bases->GiveBack(i, std::move(bytes->bytes));
        } else {
            m_preparation->Keep(i, std::move(*bytes));
        }
        bytes.reset();
    }
}

void Form2::StoreAndClose() {
    // Whatever is refused, asked or fails, the dialog stays open, so nothing typed is lost.
    const std::array<std::pair<QLineEdit*, const std::string*>, 2> counts = {
        {{m_txtCutLine1, &m_loaded.values.cutLine1}, {m_txtCutLine2, &m_loaded.values.cutLine2}}};
    for (std::size_t c = 0; c < counts.size(); ++c) {
        const auto& [count, loaded] = counts[c];
        // CUTLINE1 and CUTLINE2 close kSettingKeys.
        if (KeyHeld(kSettingKeys.size() - counts.size() + c)) {
            continue;  // not shown, not edited: OK leaves it as stored
        }
        const std::string typed = FromQt(count->text());
        // A stored count left as it was is no typing of the user's, unless the dialog was
        // opened from a Save to mend it.
        if (!IsWholeCount(typed) && (typed != *loaded || !m_onClosing)) {
            m_prompts.Tell(CountRefusedNotice(FromQt(count->accessibleName()), typed));
            m_tabStrip->setCurrentIndex(0);
            count->setFocus();
            count->selectAll();
            return;
        }
    }
    const ShownDefaults shown = TakeDefaults(m_controls, TemplateTexts::None);
    const UserDefaults& values = shown.values;
    LoadedDefaults baseline = Baseline(shown);
    if (const std::vector<TemplateFile> unread = UnreadableTemplatesToReplace(values, baseline);
        !unread.empty()) {
        std::vector<std::string> paths;
        for (TemplateFile file : unread) {
            paths.push_back(TemplatePath(m_folder, file));
        }
        if (m_prompts.Ask(ReplaceUnreadableQuestion(paths)) != Answer::Yes) {
            GiveBack(baseline);
            return;
        }
    }
    if (const std::vector<char32_t> unmappable = Unmappable(values, &baseline);
        !unmappable.empty() &&
        m_prompts.Ask(DefaultsUnmappableQuestion(unmappable)) != Answer::Yes) {
        GiveBack(baseline);
        return;
    }
    std::vector<std::string> leftChanged;
    if (IoStatus stored = Store(m_folder, values, &baseline, &leftChanged); stored.failed()) {
        GiveBack(baseline);
        m_prompts.Tell(StoreFailureNotice(stored.error(), leftChanged));
        return;
    }
    accept();
}

void Form2::done(int result) {
    // Only an open dialog closes; the owner's reset runs before it goes.
    if (isVisible() && m_onClosing) {
        m_onClosing();
    }
    QDialog::done(result);
}

void Form2::keyPressEvent(QKeyEvent* event) {
    // Escape is no Cancel here; only the buttons and the close box close the dialog.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Form2::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FitOuterSize();
    CentreOnOwner();
    if (!m_toldReadFailures) {
        m_toldReadFailures = true;
        // Told once the dialog is on screen, so the notice has its owner in view.
        if (std::vector<IoError> failures = m_loaded.ReadFailures(); !failures.empty()) {
            QTimer::singleShot(0, this, [this, failures = std::move(failures)] {
                m_prompts.Tell(UnreadableDefaultsNotice(failures));
            });
        }
    }
}

void Form2::CentreOnOwner() {
    // An owner not shown yet (the first start) will appear centred on its screen.
    const QWidget* owner = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    if (owner != nullptr && owner->isVisible()) {
        m_outerSize->CentreOn(owner->frameGeometry().center());
    } else if (const QScreen* place = owner != nullptr ? owner->screen() : screen()) {
        m_outerSize->CentreOn(place->availableGeometry().center());
    }
}

void Form2::FitOuterSize() {
    m_outerSize->Apply();
}

}  // namespace brevalo::ui
