#pragma once
// Every kind of data a paste or a drop can bring into a text area, and the check that the
// area takes each one without harm: only plain text goes in, and nothing brings it down.
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace brevalo::test {

struct PasteKind {
    const char* name;
    std::function<QMimeData*()> make;  // nullptr: nothing on the clipboard at all
    QString takes;                     // what an empty area holds afterwards
};

inline const QString& HugeText() {
    static const QString text = [] {
        QString lines;
        for (int line = 0; lines.size() < 1'000'000; ++line) {
            lines += QStringLiteral("%1行目：解凍してできたフォルダを置いてください\n").arg(line);
        }
        return lines;
    }();
    return text;
}

inline std::vector<PasteKind> PasteKinds() {
    const auto withText = [](QString text) {
        return [text] {
            auto* data = new QMimeData;
            data->setText(text);
            return data;
        };
    };
    return {
        {"NothingAtAll", nullptr, {}},
        // What the X11 clipboard hands out when nothing has been copied.
        {"NoFormats", [] { return new QMimeData; }, {}},
        {"ImageOnly",
         [] {
             auto* data = new QMimeData;
             QImage image(8, 8, QImage::Format_RGB32);
             image.fill(Qt::red);
             data->setImageData(image);
             return data;
         },
         {}},
        {"HtmlOnly",
         [] {
             auto* data = new QMimeData;
             data->setHtml(QStringLiteral("<p><b>太字</b>と<i>斜体</i></p>"));
             return data;
         },
         QStringLiteral("太字と斜体")},
        {"EmptyText", withText({}), {}},
        {"Text", withText(QStringLiteral("一行目\n二行目")), QStringLiteral("一行目\n二行目")},
        {"HugeText", withText(HugeText()), HugeText()},
    };
}

// Pastes each kind with Ctrl+V, then drops each kind, into the area, which must be on
// screen; the area is emptied before each.
inline void PasteAndDropEachKind(QPlainTextEdit* area) {
    ASSERT_TRUE(area->isVisible()) << area->objectName().toStdString();
    for (const PasteKind& kind : PasteKinds()) {
        SCOPED_TRACE(kind.name);
        area->clear();
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (kind.make) {
            clipboard->setMimeData(kind.make());
        } else {
            clipboard->clear();
        }
        QTest::mouseClick(area->viewport(), Qt::LeftButton);
        ASSERT_TRUE(area->hasFocus());
        QTest::keyClick(area, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(area->toPlainText(), kind.takes) << "pasted";

        area->clear();
        if (kind.make) {
            const std::unique_ptr<QMimeData> data(kind.make());
            const QPointF at(5, 5);
            QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, data.get(), Qt::LeftButton, {});
            QApplication::sendEvent(area->viewport(), &enter);
            QDropEvent drop(at, Qt::CopyAction, data.get(), Qt::LeftButton, {});
            QApplication::sendEvent(area->viewport(), &drop);
            EXPECT_EQ(area->toPlainText(), kind.takes) << "dropped";
        }
    }
}

}  // namespace brevalo::test
