#include "ui/main/Form1.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QFrame>
#include <QHash>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <utility>

#include "fileutil/FileRelation.h"
#include "readme/SaveReadMe.h"
#include "settings/StoreJournal.h"
#include "settings/UserDefaults.h"
#include "ui/common/CaptionFit.h"
#include "ui/common/CheckBox.h"
#include "ui/common/ControlFactory.h"
#include "ui/common/FixedWindow.h"
#include "ui/common/Pages.h"
#include "ui/common/Twips.h"
#include "ui/common/WindowKeys.h"
#include "ui/defaults/DefaultsMessages.h"
#include "ui/defaults/Form2.h"
#include "ui/main/DraftKeeper.h"

namespace brevalo::ui {

namespace {

// The framed pane below the row of tabs, drawn the way the style draws a tab widget.
class TabPane : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QStyleOptionTabWidgetFrame option;
        option.initFrom(this);
        option.rect = rect();
        option.shape = QTabBar::RoundedNorth;
        option.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
        style()->drawPrimitive(QStyle::PE_FrameTabWidget, &option, &painter, this);
    }
};

// Runs build once the window's first frame is drawn (a zero timer from its first paint, so it
// comes after the frame is on its way), or at once when a key, a click or the input method
// first reaches the window, before the window handles it.
class BeforeFirstUse : public QObject {
public:
    BeforeFirstUse(QWidget* window, std::function<void()> build)
        : QObject(window), m_window(window), m_build(std::move(build)) {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Paint:
                if (!m_queued && InWindow(watched)) {
                    m_queued = true;
                    QTimer::singleShot(0, this, [this] { m_build(); });
                }
                break;
            case QEvent::ShortcutOverride:
            case QEvent::KeyPress:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
            case QEvent::InputMethod:
            case QEvent::DragEnter:
            case QEvent::Drop:
                if (InWindow(watched)) {
                    m_build();
                }
                break;
            default:
                break;
        }
        return false;
    }

private:
    bool InWindow(QObject* watched) const {
        const auto* widget = qobject_cast<QWidget*>(watched);
        return widget != nullptr && widget->window() == m_window;
    }

    QWidget* m_window;
    std::function<void()> m_build;
    bool m_queued = false;
};

constexpr QPoint kDisplayTwips{240, 360};

// Where each panel starts: frame(0) at the display position, the others parked.
constexpr std::array<QPoint, 5> kPanelStartTwips = {QPoint{240, 360}, QPoint{8400, 120},
                                                    QPoint{8400, 1080}, QPoint{8520, 1560},
                                                    QPoint{8520, 2040}};

}  // namespace

Form1::Form1(ProgramFolder folder, UserPrompts& prompts, std::function<LocalDate()> today,
             QWidget* parent)
    : QMainWindow(parent),
      m_folder(std::move(folder)),
      m_prompts(prompts),
      m_today(std::move(today)) {
    // Fixed size with a thin border: minimise and close, no maximise.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(QStringLiteral("Brevalo"));
    BuildWindow();
    ConnectRules(1);
    ConnectSoftTypeRule();
    AcceptDroppedFiles();
    KeepDrafts();
    BindKeys();
    m_focusOrder = StartupFocusOrder();
    ApplyFocusOrder(m_focusOrder);
    m_outerSize = new FixedOuterSize(this, DesignOuterSize());
    m_buildTrigger = new BeforeFirstUse(this, [this] { EnsurePagesBuilt(); });
}

Form1::~Form1() = default;

QSize Form1::DesignOuterSize() {
    return TwipsSize(8150, 6400);
}

void Form1::BuildWindow() {
    m_mnSetting = new QAction(QStringLiteral("標準設定"), this);
    m_mnSetting->setObjectName(QStringLiteral("MnSetting"));
    menuBar()->addAction(m_mnSetting);  // no submenu: a click runs the command
    m_mnOpen = new QAction(QStringLiteral("開く"), this);
    m_mnOpen->setObjectName(QStringLiteral("MnOpen"));
    menuBar()->addAction(m_mnOpen);
    BuildHistoryEntries();

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setCentralWidget(client);

    m_tabStrip = new QTabBar(client);
    m_tabStrip->setObjectName(QStringLiteral("TabStrip1"));
    m_tabStrip->setDrawBase(false);
    m_tabStrip->setExpanding(false);
    // A click on a tab takes the focus to the strip, so it never falls to a button when the
    // page that held it goes out of view.
    m_tabStrip->setFocusPolicy(Qt::StrongFocus);
    for (const QString& caption :
         {QStringLiteral("必須項目"), QStringLiteral("紹介・特徴"),
          QStringLiteral("ｲﾝｽﾄｰﾙ・ｱﾝｲﾝｽﾄｰﾙ"), QStringLiteral("シェア・カンパ"),
          QStringLiteral("著作権・免責")}) {
        m_tabStrip->addTab(caption);
    }
    // The strip covers 7815 x 5055 twips: its row of tabs on top, the framed pane below.
    const QRect stripArea = TwipsRect(120, 0, 7815, 5055);
    FitTabRow(m_tabStrip, stripArea.width());
    const int rowHeight = m_tabStrip->sizeHint().height();
    m_tabStrip->setGeometry(stripArea.left(), stripArea.top(), stripArea.width(), rowHeight);
    const int overlap = style()->pixelMetric(QStyle::PM_TabBarBaseOverlap, nullptr, m_tabStrip);
    m_tabPane = new TabPane(client);
    m_tabPane->setObjectName(QStringLiteral("TabStrip1Pane"));
    m_tabPane->setGeometry(stripArea.left(), stripArea.top() + rowHeight - overlap,
                           stripArea.width(), stripArea.height() - rowHeight + overlap);
    m_tabPane->lower();

    // Only page 1 is built now; the others follow the first frame (EnsurePagesBuilt).
    for (std::size_t i = 0; i < m_frames.size(); ++i) {
        auto* frame = new QFrame(client);
        frame->setObjectName(QStringLiteral("frame%1").arg(i));
        // The strip's pane is the page's frame and colour: the page draws neither, so the
        // pages and the pane look like one.
        frame->setFrameStyle(QFrame::NoFrame);
        frame->setAutoFillBackground(false);
        const QPoint start = kPanelStartTwips[i];
        frame->setGeometry(TwipsRect(start.x(), start.y(), 7575, 4575));
        // Pages out of view are hidden, so Tab never reaches their controls.
        frame->setVisible(i == 0);
        m_frames[i] = frame;
    }
    BuildPage1(m_frames[0]);
    m_frames[0]->raise();

    m_cmdPNew = MakeButton(client, "cmdPNew", QStringLiteral("新規作成"), {960, 5160, 1455, 375});
    m_cmdSave = MakeButton(client, "cmdSave", QStringLiteral("保存"), {3360, 5160, 1455, 375});
    m_cmdQuit = MakeButton(client, "cmdQuit", QStringLiteral("閉じる"), {5880, 5160, 1455, 375});

    connect(m_cmdPNew, &QPushButton::clicked, this, [this] { NewSheet(); });
    connect(m_cmdSave, &QPushButton::clicked, this, [this] { Save(); });
    connect(m_cmdQuit, &QPushButton::clicked, this, [this] { close(); });
    connect(m_mnSetting, &QAction::triggered, this, [this] { OpenDefaults(); });
    connect(m_mnOpen, &QAction::triggered, this, [this] { OpenSaved(); });

    // A click on the tab already selected changes nothing in the strip but still selects.
    connect(m_tabStrip, &QTabBar::tabBarClicked, this, [this](int index) {
        if (index >= 0 && index == m_tabStrip->currentIndex()) {
            SelectTab();
        }
    });
    connect(m_tabStrip, &QTabBar::currentChanged, this, [this](int) { SelectTab(); });
}

void Form1::BuildPages() {
    using Builder = void (Form1::*)(QWidget*);
    const std::array<Builder, 4> builders = {&Form1::BuildPage2, &Form1::BuildPage3,
                                             &Form1::BuildPage4, &Form1::BuildPage5};
    for (std::size_t i = 0; i < builders.size(); ++i) {
        QWidget* frame = m_frames[i + 1];
        (this->*builders[i])(frame);
        ConnectRules(static_cast<int>(i) + 2);
        AcceptDroppedFilesIn(frame);
        WatchChanges(frame);
    }
}

void Form1::EnsurePagesBuilt() {
    if (m_pagesBuilt) {
        return;
    }
    m_pagesBuilt = true;
    // Called from the trigger's own event filter or timer: it goes once that is over.
    m_buildTrigger->deleteLater();
    m_buildTrigger = nullptr;
    BuildPages();
    if (m_heldReset) {
        ResumeReset();
    }
    ApplyFocusOrder(m_focusOrder);
}

const Form1& Form1::Built() const {
    const_cast<Form1*>(this)->EnsurePagesBuilt();
    return *this;
}

void Form1::BindKeys() {
    F10OpensTheMenu(this);
    BindCommandKeys(this, {{QKeySequence::Save, [this] { Save(); }},
                           {QKeySequence::Open, [this] { OpenSaved(); }},
                           {QKeySequence::New, [this] { NewSheet(); }}});
    // A page changed from the keyboard is selected as a click on its tab selects it.
    BindPageKeys(this, [this](int step) {
        m_tabStrip->setCurrentIndex(
            SteppedPage(m_tabStrip->currentIndex(), step, m_tabStrip->count()));
        m_tabStrip->setFocus(Qt::TabFocusReason);
    });
}

void Form1::SelectTab() {
    EnsurePagesBuilt();
    ShowPage(m_frames, m_tabStrip->currentIndex() + 1,
             TwipsPoint(kDisplayTwips.x(), kDisplayTwips.y()));
    SetTabOrder(m_tabStrip->currentIndex() + 1);
}

void Form1::SetTabOrder(int page) {
    EnsurePagesBuilt();
    m_focusOrder = ReorderFocus(m_focusOrder, kTabStripName, PageFocusRow(page));
    ApplyFocusOrder(m_focusOrder);
}

void Form1::ApplyFocusOrder(const FocusOrder& order) {
    // One walk over the window's controls instead of a search for each name of the order;
    // a name held twice (a dialog's control of the same name) is searched for as before.
    QHash<QString, QWidget*> named;
    for (QWidget* child : findChildren<QWidget*>()) {
        if (!child->objectName().isEmpty()) {
            const auto at = named.find(child->objectName());
            if (at == named.end()) {
                named.insert(child->objectName(), child);
            } else {
                at.value() = nullptr;
            }
        }
    }
    QWidget* previous = nullptr;
    for (const std::string& name : order) {
        const QString wanted = QString::fromStdString(name);
        const auto at = named.constFind(wanted);
        QWidget* widget = at == named.cend()      ? nullptr
                          : at.value() != nullptr ? at.value()
                                                  : findChild<QWidget*>(wanted);
        if (widget == nullptr || widget->focusPolicy() == Qt::NoFocus) {
            continue;  // labels and panels hold places but never take the focus
        }
        if (previous != nullptr) {
            QWidget::setTabOrder(previous, widget);
        }
        previous = widget;
    }
}

void Form1::NewSheet() {
    EnsurePagesBuilt();
    const Question question{"新規作成", "ReadMeを新規に作成します。\r\nよろしいですか？",
                            Answer::Yes};
    if (m_prompts.Ask(question) == Answer::Yes) {
        KeepReplacedSheet(Replaced::ByReset);
        ResetSheet();
    }
}

void Form1::Save() {
    EnsurePagesBuilt();
    SaveContext context{m_folder, m_prompts, [this] { return TakeSheetToSave(); }, m_lastPath,
                        // The sheet being saved stays: the dialog resets nothing.
                        [this] { return Form2::ShowModal(m_folder, m_prompts, {}, this); },
                        [this](const std::string& path) { ForgetTemplate(path); }};
    // The command reports its own failures; a Save marks the draft saved.
    if (SaveReadMe(context) == SaveOutcome::Saved) {
        KeepSheet();
        m_lastFile = m_lastPath;
        if (m_drafts != nullptr) {
            m_drafts->Flush(true);
        }
    }
}

void Form1::OpenDefaults() {
    EnsurePagesBuilt();
    Form2::ShowModal(
        m_folder, m_prompts,
        [this] {
            m_reportUnreadableDefaults = false;
            KeepReplacedSheet(Replaced::ByReset);
            ResetSheet();
            m_reportUnreadableDefaults = true;
        },
        this);
}

void Form1::Startup() {
    // A store of the defaults a crash cut off is undone before any of its files is read.
    const IoStatus settled = RecoverInterruptedStore(m_folder);
    // What killed writes left behind is never read; a younger one may be a write under way.
    RemoveStaleTemporaries(m_folder);
    // Without the program's folder nothing could be stored, so there is no first-start
    // dialog; the menu still opens it, and its OK says why it cannot store. Nor is there one
    // when the settings file may be there but could not be checked: the reset says so.
    if (m_folder.found && IniExists(m_folder).absent()) {
        OpenDefaults();
    }
    // Shown first, so that what the reset or the draft has to tell has its window on screen.
    show();
    activateWindow();
    if (settled.failed()) {
        m_prompts.Tell(InterruptedStoreNotice(settled.error()));
    }
    ResetSheet();
    OfferDraft();
    m_txtSoftName->setFocus();
}

void Form1::ApplyOuterSize() {
    m_outerSize->Apply();
}

void Form1::CentreOnScreen() {
    if (const QScreen* shownOn = screen()) {
        const QRect available = shownOn->availableGeometry();
        m_outerSize->CentreOn(QPoint(available.left() + available.width() / 2,
                                     available.top() + available.height() / 2));
    }
}

void Form1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!m_placed) {
        m_placed = true;
        ApplyOuterSize();
        CentreOnScreen();
    }
}

LocalDate TodayLocal() {
    const QDate today = QDate::currentDate();
    return LocalDate{today.year(), today.month(), today.day()};
}

}  // namespace brevalo::ui
