// The second yardstick for bench_startup: a plain Qt Widgets program that builds the window
// Brevalo shows (its menu, the tab strip, the five pages, every control with its caption at
// its place) and does nothing else: no caption fitting, no font choice, no settings, no
// rules. Built with the same compiler settings as brevalo.
//
// Started under a name that ends in "_filled", its boxes, drop-downs and check boxes show at
// start-up what Brevalo's show with bench_startup's settings file (the author, the OS, the
// addresses, today's date, the first entries of Brevalo's lists, the boxes checked), and its
// menu has Brevalo's later entries too, so the first frame draws the same text; otherwise the
// boxes hold "http://" twice and are unchecked, and the menu has its first two entries.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>

#include <array>
#include <initializer_list>
#include <string_view>

namespace {

enum class Kind { Label, Line, Check, Combo, Area, Button };

// One control as Brevalo places it, in twips (15 to a pixel).
struct Control {
    Kind kind;
    const char* caption;
    int left, top, width, height;
    // What the filled window shows instead: a box's text ("today" for the date), a check
    // box checked when not null.
    const char* filled = nullptr;
};

QRect Pixels(const Control& c) {
    const auto px = [](int twips) { return (twips + 7) / 15; };
    return QRect(px(c.left), px(c.top), px(c.width), px(c.height));
}

const std::initializer_list<Control> kPage1 = {
    {Kind::Line, "", 1560, 120, 5895, 270},
    {Kind::Label, "ソフト名", 360, 165, 1170, 180},
    {Kind::Line, "", 1560, 480, 3015, 270},
    {Kind::Label, "バージョン", 315, 525, 1170, 180},
    {Kind::Line, "", 5280, 480, 2175, 270},
    {Kind::Label, "発表日", 4680, 525, 540, 180},
    {Kind::Line, "", 1560, 840, 3015, 270},
    {Kind::Label, "アーカイブ名", 315, 885, 1170, 180},
    {Kind::Line, "", 5280, 840, 2175, 270, "today"},
    {Kind::Label, "更新日", 4680, 885, 540, 180},
    {Kind::Line, "", 1560, 1200, 5895, 270, "山田　太郎"},
    {Kind::Label, "作者", 315, 1245, 1170, 180},
    {Kind::Line, "", 1560, 1560, 5895, 270, "Windows XP"},
    {Kind::Label, "開発OS", 240, 1605, 1170, 180},
    {Kind::Line, "", 1560, 1920, 5895, 270},
    {Kind::Label, "動作確認OS", 315, 1965, 1170, 180},
    {Kind::Check, "必要なﾗﾝﾀｲﾑ", 50, 2280, 1455, 255, ""},
    {Kind::Line, "", 1560, 2280, 5895, 270},
    {Kind::Combo, "", 1560, 2640, 2535, 300},
    {Kind::Label, "ソフト種別", 315, 2700, 1170, 180},
    {Kind::Combo, "", 1560, 3000, 2535, 300},
    {Kind::Label, "転載", 315, 3045, 1170, 180},
    {Kind::Combo, "", 4800, 3000, 2655, 300},
    {Kind::Label, "再配布", 4200, 3060, 540, 180},
    {Kind::Check, "ホームページ", 50, 3360, 1395, 255, ""},
    {Kind::Line, "http://", 1560, 3360, 5895, 270, "http://example.jp/"},
    {Kind::Check, "サポートページ", 50, 3720, 1515, 255, ""},
    {Kind::Line, "http://", 1560, 3720, 5895, 270, "http://example.jp/bbs/"},
    {Kind::Check, "メールアドレス", 50, 4080, 1395, 255, ""},
    {Kind::Line, "", 1560, 4080, 5895, 270, "taro@example.jp"},
};
const std::initializer_list<Control> kPage2 = {
    {Kind::Check, "紹介文を入れる　（ソフトの特徴など）", 120, 360, 6255, 255},
    {Kind::Area, "", 120, 720, 7335, 3615},
};
const std::initializer_list<Control> kPage3 = {
    {Kind::Area, "", 120, 480, 7335, 1815},
    {Kind::Label, "インストール方法", 120, 240, 1305, 180},
    {Kind::Area, "", 120, 2640, 7335, 1815},
    {Kind::Label, "アンインストール方法", 120, 2400, 1620, 255},
};
const std::initializer_list<Control> kPage4 = {
    {Kind::Line, "\\", 1800, 240, 2415, 270},
    {Kind::Label, "代金", 480, 285, 360, 180},
    {Kind::Check, "Vectorシェアレジ", 120, 608, 1695, 255},
    {Kind::Line, "", 1800, 600, 2415, 270},
    {Kind::Check, "振込み", 120, 960, 1455, 255},
    {Kind::Area, "", 1800, 960, 5655, 1695},
    {Kind::Check, "現金書留", 120, 2760, 1455, 255},
    {Kind::Area, "", 1800, 2760, 5655, 1695},
};
const std::initializer_list<Control> kPage5 = {
    {Kind::Check, "著作権・免責を自動入力する", 120, 360, 2655, 255},
    {Kind::Area, "", 120, 720, 7335, 3735},
};
const std::initializer_list<Control> kButtons = {
    {Kind::Button, "新規作成", 960, 5160, 1455, 375},
    {Kind::Button, "保存", 3360, 5160, 1455, 375},
    {Kind::Button, "閉じる", 5880, 5160, 1455, 375},
};

void Build(QWidget* parent, const std::initializer_list<Control>& controls, bool filled) {
    for (const Control& c : controls) {
        QString caption = QString::fromUtf8(c.caption);
        if (filled && c.filled != nullptr && c.kind == Kind::Line) {
            caption = std::string_view(c.filled) == "today"
                          ? QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"))
                          : QString::fromUtf8(c.filled);
        }
        QWidget* widget = nullptr;
        switch (c.kind) {
            case Kind::Label:
                widget = new QLabel(caption, parent);
                break;
            case Kind::Line:
                widget = new QLineEdit(caption, parent);
                break;
            case Kind::Check: {
                auto* check = new QCheckBox(caption, parent);
                check->setChecked(filled && c.filled != nullptr);
                widget = check;
                break;
            }
            case Kind::Combo: {
                auto* combo = new QComboBox(parent);
                if (!filled) {
                    combo->addItems({QStringLiteral("フリーソフト"), QStringLiteral("シェアウェア"),
                                     QStringLiteral("カンパウェア")});
                } else if (c.left == 1560 && c.top == 2640) {
                    combo->addItems({QStringLiteral("フリーウェア"), QStringLiteral("シェアウェア"),
                                     QStringLiteral("カンパウェア")});
                } else {
                    combo->addItems({QStringLiteral("OKです"), QStringLiteral("ダメです"),
                                     QStringLiteral("事前に連絡ください"),
                                     QStringLiteral("後日でもいいので連絡ください")});
                }
                widget = combo;
                break;
            }
            case Kind::Area:
                widget = new QPlainTextEdit(parent);
                break;
            case Kind::Button:
                widget = new QPushButton(caption, parent);
                break;
        }
        widget->setGeometry(Pixels(c));
    }
}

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
        style()->drawPrimitive(QStyle::PE_FrameTabWidget, &option, &painter, this);
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString name = QFileInfo(QString::fromLocal8Bit(argv[0])).fileName();
    const bool filled = name.endsWith(QLatin1String("_filled"));
    QMainWindow window;
    window.menuBar()->addAction(QStringLiteral("標準設定"));
    window.menuBar()->addAction(QStringLiteral("開く"));
    if (filled) {
        // The menu entries Brevalo added later: undo and redo of a reset, greyed at start-up.
        for (const QString& entry : {QStringLiteral("元に戻す"), QStringLiteral("やり直し")}) {
            window.menuBar()->addAction(entry)->setEnabled(false);
        }
        window.menuBar()->addAction(QStringLiteral("プレビュー"));
    }
    auto* client = new QWidget(&window);
    window.setCentralWidget(client);

    auto* strip = new QTabBar(client);
    strip->setDrawBase(false);
    strip->setExpanding(false);
    for (const char* caption :
         {"必須項目", "紹介・特徴", "ｲﾝｽﾄｰﾙ・ｱﾝｲﾝｽﾄｰﾙ", "シェア・カンパ", "著作権・免責"}) {
        strip->addTab(QString::fromUtf8(caption));
    }
    const QRect stripArea = Pixels({Kind::Label, "", 120, 0, 7815, 5055});
    const int rowHeight = strip->sizeHint().height();
    strip->setGeometry(stripArea.left(), stripArea.top(), stripArea.width(), rowHeight);
    auto* pane = new TabPane(client);
    pane->setGeometry(stripArea.left(), stripArea.top() + rowHeight, stripArea.width(),
                      stripArea.height() - rowHeight);
    pane->lower();

    const std::array<const std::initializer_list<Control>*, 5> pages = {&kPage1, &kPage2, &kPage3,
                                                                        &kPage4, &kPage5};
    for (std::size_t i = 0; i < pages.size(); ++i) {
        auto* frame = new QWidget(client);
        frame->setGeometry(Pixels({Kind::Label, "", 240, 360, 7575, 4575}));
        Build(frame, *pages[i], filled);
        frame->setVisible(i == 0);
    }
    Build(client, kButtons, filled);

    window.setWindowTitle(name);
    window.setFixedSize(Pixels({Kind::Label, "", 0, 0, 8150, 6400}).size());
    window.show();
    return QApplication::exec();
}
