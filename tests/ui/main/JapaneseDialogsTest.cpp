// Qt's standard dialogs as the program shows them: in Japanese, with lines broken only where
// the message text breaks them.
#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

#include "ui/common/QtTranslation.h"
#include "ui/common/QtUserPrompts.h"

namespace brevalo::ui {
namespace {

// Runs look on the modal dialog of type T once it is open; look closes it.
template <typename T>
void WhenOpen(std::function<void(T*)> look) {
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, look] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            look(dialog);
        }
    });
    poll->start();
}

// A button's caption as the user reads it: without the "&" of its access key.
QString Shown(const QAbstractButton* button) {
    QString text = button->text();
    text.remove(u'&');
    return text;
}

TEST(JapaneseDialogs, TheBuiltInTranslationLoadsInAnyLocale) {
    // Loading it a second time works as well: it comes from the program, not the system.
    EXPECT_TRUE(InstallQtTranslation(*QCoreApplication::instance()));
}

TEST(JapaneseDialogs, TheQuestionBoxAnswersWithHaiAndIie) {
    QtUserPrompts prompts;
    QString yes;
    QString no;
    WhenOpen<QMessageBox>([&](QMessageBox* box) {
        yes = Shown(box->button(QMessageBox::Yes));
        no = Shown(box->button(QMessageBox::No));
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(prompts.Ask({"上書き確認", "上書きしてもよろしいですか？", Answer::No}), Answer::No);
    EXPECT_TRUE(yes.startsWith(QStringLiteral("はい"))) << yes.toStdString();
    EXPECT_TRUE(no.startsWith(QStringLiteral("いいえ"))) << no.toStdString();
}

TEST(JapaneseDialogs, TheSaveDialogSpeaksJapanese) {
    QtUserPrompts prompts;
    QStringList captions;
    WhenOpen<QFileDialog>([&](QFileDialog* dialog) {
        for (const auto* buttons : dialog->findChildren<QDialogButtonBox*>()) {
            for (const QAbstractButton* button : buttons->buttons()) {
                captions << Shown(button);
            }
        }
        dialog->reject();
    });
    EXPECT_EQ(prompts.ChooseSaveFile({"テキストファイル(*.txt)|*.txt", ""}), std::nullopt);
    ASSERT_EQ(captions.size(), 2) << captions.join(u',').toStdString();
    EXPECT_TRUE(captions.contains(QStringLiteral("キャンセル")))
        << captions.join(u',').toStdString();
    EXPECT_TRUE(captions.filter(QStringLiteral("保存")).size() == 1)
        << captions.join(u',').toStdString();
}

}  // namespace
}  // namespace brevalo::ui
