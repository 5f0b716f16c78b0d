// Qt's standard dialogs as the program shows them: in Japanese, with lines broken only where
// the message text breaks them.
#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "common/FailureReason.h"
#include "readme/DraftFolder.h"
#include "readme/OpenReadMe.h"
#include "readme/SaveMessages.h"

#include "ui/common/QtTranslation.h"
#include "ui/common/QtUserPrompts.h"
#include "ui/common/TextConversion.h"
#include "ui/defaults/DefaultsMessages.h"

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

// Every message the program shows, as a user meets it.
struct Shows {
    std::function<void(QtUserPrompts&)> show;
    std::string text;  // as the program words it, lines separated by "\r\n"
};
struct Message {
    const char* name;
    Shows shown;
};

std::vector<Message> EveryMessage() {
    const IoError error{"/home/taro/ドキュメント/ソフト/ReadMe.txt",
                        std::string(ReasonText(FailureKind::AccessDenied))};
    std::vector<char32_t> unmappable;
    for (char32_t c = 0x1F600; c < 0x1F600 + 25; ++c) {
        unmappable.push_back(c);
    }
    const auto tell = [](Notice notice) {
        return Shows{[notice](QtUserPrompts& prompts) { prompts.Tell(notice); }, notice.text};
    };
    const auto ask = [](Question question) {
        return Shows{[question](QtUserPrompts& prompts) { (void)prompts.Ask(question); },
                     question.text};
    };
    const CutLineFailure notANumber{CutLineKey::CutLine1, CutLineError::NotANumber};
    const CutLineFailure overflow{CutLineKey::CutLine2, CutLineError::Overflow};
    return {
        {"overwrite", ask(OverwriteQuestion())},
        {"unmappable", ask(UnmappableQuestion(unmappable))},
        {"write failure", tell(WriteFailureNotice(error, true))},
        {"no settings", tell(CutLineNotice(notANumber, "", false))},
        {"not a number", tell(CutLineNotice(notANumber, "四十", true))},
        {"blank", tell(CutLineNotice(notANumber, " ", true))},
        {"overflow", tell(CutLineNotice(overflow, "99999999999", true))},
        {"no settings, offered", ask(CutLineQuestion(notANumber, "", false))},
        {"not a number, offered", ask(CutLineQuestion(notANumber, "四十", true))},
        {"count refused", tell(CountRefusedNotice("区切り（ ＿/ ）の数", "abc"))},
        {"defaults not stored", tell(StoreFailureNotice(error))},
        {"defaults left changed", tell(StoreFailureNotice(error, {error.path, error.path}))},
        {"store cut off", tell(InterruptedStoreNotice(error))},
        {"defaults unreadable", tell(UnreadableDefaultsNotice({error, error}))},
        {"replace unreadable", ask(ReplaceUnreadableQuestion({error.path, error.path}))},
        {"defaults unmappable", ask(DefaultsUnmappableQuestion(unmappable))},
        {"program folder unknown", tell(ProgramFolderUnknownNotice(error))},
        {"open", ask(OpenQuestion())},
        {"open, unreadable", tell(ReadFailureNotice(error))},
        {"open, no ReadMe",
         tell(ParseFailureNotice(error.path, {123, "「【 ｲﾝｽﾄｰﾙ方法 】」の行", "空の行です"}))},
        {"existence unknown", tell(ExistenceUnknownNotice(error))},
        {"template changed", tell(TemplateUnreadableAtSaveNotice(error))},
        {"settings unchecked", tell(SettingsUncheckedNotice(error))},
        {"too long", tell(TooLongNotice("区切り（ ＿/ ）の数", 3))},
        {"recovery", ask(RecoveryQuestion({DraftState::Unsaved, "2026/12/20 21:05:33", {}}))},
        {"drafts unreadable",
         tell(UnreadableDraftsNotice({error.path + " （3行目: 値がありません）"}))},
        {"command line",
         tell(*app::ReadCommandLine({"--unknown", "a.txt"},
                                    {"1.0.0", "Copyright (C) 2026 The Brevalo authors"})
                   .refusal)},
    };
}

class MessageLines : public ::testing::TestWithParam<int> {};

// The texts break their lines between phrases, short enough for a box on a small screen
// (the offscreen screen is 800 pixels wide) in a large font; the box shows each line whole,
// never breaking one again inside a word.
TEST_P(MessageLines, EveryLineOfEveryMessageShowsUnbroken) {
    const QFont saved = QApplication::font();
    QFont font = saved;
    font.setPixelSize(GetParam());
    QApplication::setFont(font);
    QtUserPrompts prompts;
    for (const Message& message : EveryMessage()) {
        SCOPED_TRACE(message.name);
        bool seen = false;
        WhenOpen<QMessageBox>([&](QMessageBox* box) {
            seen = true;
            const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
            const QFontMetrics metrics(label->font());
            for (const QString& line : label->text().split(u'\n')) {
                EXPECT_LE(metrics.horizontalAdvance(line), label->contentsRect().width())
                    << line.toStdString();
            }
            box->reject();
        });
        message.shown.show(prompts);
        EXPECT_TRUE(seen);
    }
    QApplication::setFont(saved);
}

INSTANTIATE_TEST_SUITE_P(FontSize, MessageLines, ::testing::Values(12, 14, 16),
                         [](const ::testing::TestParamInfo<int>& size) {
                             return "Px" + std::to_string(size.param);
                         });

// Phrases no line may end inside: each is in some message, and a box that breaks a line
// in its middle (「来る／はずですが」) reads wrongly.
constexpr const char* kWholePhrases[] = {
    "来るはずですが", "読めませんでした", "書き込めません", "よろしいですか", "できませんでした",
    "残っています",   "標準設定",         "ReadMe",         "上書き",         "ドキュメント",
    "フォルダー",     "確かめて",         "復元しますか",   "下書き",         "入力",
    "ファイル",       "保存先",           "理由",           "アクセス",       "拒否",
};

qsizetype Occurrences(const QString& text, const char* phrase) {
    return text.count(QString::fromUtf8(phrase));
}

QString WithoutBreaksOrSpaces(QString text) {
    text.remove(u'\r');
    text.remove(u'\n');
    text.remove(u' ');
    text.remove(u'\u3000');
    return text;
}

// At 96 dpi and, in a run of its own, at 150 % (a screen of 533 logical pixels): every box
// is at most half the screen wide, and its lines end only between phrases.
// With BREVALO_MESSAGE_SHOTS naming a folder, each box is also saved there as a picture
// (scripts/screenshots, for the README).
TEST(MessageWidth, EveryBoxIsAtMostHalfTheScreenAndEndsLinesBetweenPhrases) {
    const QString shots = qEnvironmentVariable("BREVALO_MESSAGE_SHOTS");
    QtUserPrompts prompts;
    for (const Message& message : EveryMessage()) {
        SCOPED_TRACE(message.name);
        const QString text = MultiLineToQt(message.shown.text);
        bool seen = false;
        WhenOpen<QMessageBox>([&](QMessageBox* box) {
            seen = true;
            const int half = box->screen()->availableGeometry().width() / 2;
            EXPECT_LE(box->frameGeometry().width(), half) << "inside the frame " << box->width();
            const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            ASSERT_NE(label, nullptr);
            const QString shown = label->text();
            EXPECT_EQ(WithoutBreaksOrSpaces(shown), WithoutBreaksOrSpaces(text));
            for (const char* phrase : kWholePhrases) {
                EXPECT_EQ(Occurrences(shown, phrase),
                          Occurrences(WithoutBreaksOrSpaces(text), phrase))
                    << phrase << " in\n"
                    << shown.toStdString();
            }
            const QFontMetrics metrics(label->font());
            for (const QString& line : shown.split(u'\n')) {
                EXPECT_LE(metrics.horizontalAdvance(line), label->contentsRect().width())
                    << line.toStdString();
            }
            if (!shots.isEmpty()) {
                QString file = QString::fromUtf8(message.name);
                file.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")),
                             QStringLiteral("-"));
                EXPECT_TRUE(box->grab().save(shots + QStringLiteral("/message-") + file +
                                             QStringLiteral(".png")));
            }
            box->reject();
        });
        message.shown.show(prompts);
        EXPECT_TRUE(seen);
    }
}

}  // namespace
}  // namespace brevalo::ui
