// The boxes of one window share what they measure and draw alike (each font's ink, the frame
// of each size and state): a box among others looks exactly as the same box in a window of
// its own, whatever its neighbours were fitted or painted with before it.
#include <QApplication>
#include <QFont>
#include <QFontInfo>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ui/common/ControlFactory.h"
#include "ui/common/LineField.h"

namespace brevalo::ui {
namespace {

QImage Shot(QWidget* widget) {
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// A design box (270 twips high, as every one-line box of both windows).
constexpr TwipsPlace kBox{0, 0, 4500, 270};

class LineFieldLooks : public ::testing::Test {
protected:
    void SetUp() override {
        m_flash = QApplication::cursorFlashTime();
        QApplication::setCursorFlashTime(0);  // the caret stays on: grabs never catch a blink
    }
    void TearDown() override { QApplication::setCursorFlashTime(m_flash); }

    // A window of its own, with a plain box that holds the focus unless a look takes it.
    std::unique_ptr<QWidget> Window() {
        auto window = std::make_unique<QWidget>();
        window->resize(400, 300);
        auto* holder = new QLineEdit(window.get());
        holder->setGeometry(0, 270, 100, 20);
        window->setFocusProxy(holder);
        return window;
    }
    static void Show(QWidget* window) {
        window->show();
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        window->focusProxy()->setFocus();
    }

private:
    int m_flash = 0;
};

struct Look {
    const char* name;
    void (*apply)(QLineEdit*);
};

const Look kLooks[] = {
    {"focused", [](QLineEdit* box) { box->setFocus(); }},
    {"plain", [](QLineEdit*) {}},
    {"selected", [](QLineEdit* box) { box->selectAll(); }},
    {"disabled", [](QLineEdit* box) { box->setEnabled(false); }},
    {"read only", [](QLineEdit* box) { box->setReadOnly(true); }},
    {"narrower", [](QLineEdit* box) { box->resize(box->width() / 2, box->height()); }},
    {"narrower and focused",
     [](QLineEdit* box) {
         box->resize(box->width() / 2, box->height());
         box->setFocus();
     }},
};

TEST_F(LineFieldLooks, EachBoxOfAWindowIsDrawnAsInAWindowOfItsOwn) {
    const QString text = QStringLiteral("yamada@example.jp（山田）");
    auto shared = Window();
    std::vector<QLineEdit*> boxes;
    for (std::size_t i = 0; i < std::size(kLooks); ++i) {
        boxes.push_back(MakeTextBox(shared.get(), "txtBox", kBox));
        boxes.back()->move(0, static_cast<int>(i) * 30);
        boxes.back()->setText(text);
        boxes.back()->setCursorPosition(0);
    }
    Show(shared.get());
    // Where the text's clip stays inside the frame, the frame is never drawn twice and there
    // is nothing to share.
    const QMargins margins = boxes.front()->textMargins();
    ASSERT_TRUE(margins.top() < 0 || margins.bottom() < 0)
        << "the clip stays inside the frame with "
        << QFontInfo(boxes.front()->font()).family().toStdString();
    // Each in its look in turn (one box at a time holds the focus).
    std::vector<QImage> seen;
    for (std::size_t i = 0; i < std::size(kLooks); ++i) {
        kLooks[i].apply(boxes[i]);
        seen.push_back(Shot(boxes[i]));
    }

    for (std::size_t i = 0; i < std::size(kLooks); ++i) {
        SCOPED_TRACE(kLooks[i].name);
        auto own = Window();
        QLineEdit* alone = MakeTextBox(own.get(), "txtBox", kBox);
        alone->move(boxes[i]->pos());  // where the pointer is, as a style may draw it
        alone->setText(text);
        alone->setCursorPosition(0);
        Show(own.get());
        kLooks[i].apply(alone);
        EXPECT_EQ(alone->textMargins(), boxes[i]->textMargins());
        EXPECT_TRUE(Shot(alone) == seen[i]);
    }
}

TEST_F(LineFieldLooks, EachFontOfAWindowIsFittedAsInAWindowOfItsOwn) {
    const auto fonts = [] {
        std::vector<QFont> list;
        const QFont base = QApplication::font();
        const int pixels = QFontInfo(base).pixelSize();
        for (int size : {pixels, pixels - 2, pixels + 3, pixels + 8}) {
            QFont font = base;
            font.setPixelSize(size);
            list.push_back(font);
        }
        QFont bold = base;
        bold.setBold(true);
        list.push_back(bold);
        return list;
    }();
    // One after the other into the same window: each box is fitted after all before it.
    auto shared = Window();
    std::vector<QLineEdit*> boxes;
    for (const QFont& font : fonts) {
        boxes.push_back(MakeTextBox(shared.get(), "txtBox", kBox));
        boxes.back()->move(0, static_cast<int>(boxes.size()) * 30);
        boxes.back()->setFont(font);
    }
    Show(shared.get());
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "font " << QFontInfo(fonts[i]).pixelSize() << " px"
                                          << (fonts[i].bold() ? ", bold" : ""));
        auto own = Window();
        QLineEdit* alone = MakeTextBox(own.get(), "txtBox", kBox);
        alone->move(boxes[i]->pos());
        alone->setFont(fonts[i]);
        Show(own.get());
        EXPECT_EQ(alone->textMargins(), boxes[i]->textMargins());
        EXPECT_EQ(QFontInfo(alone->font()).pixelSize(), QFontInfo(boxes[i]->font()).pixelSize());
    }
}

}  // namespace
}  // namespace brevalo::ui
