// The main window as the program makes it, on Qt's offscreen platform, for the kill trial of
// DraftKillWin32Test, which ends it with TerminateProcess in the middle of its work:
//   windows_draft_child <folder> type <out>    types on every page, writes the fresh sheet to
//                                              <out>.fresh and the typed one to <out>, then
//                                              runs until it is ended
//   windows_draft_child <folder> yes|no <out>  answers the start's recovery question so, writes
//                                              the questions asked and the sheet to <out>; yes
//                                              runs on until it is ended, no returns
// A sheet is written as a draft's text.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// After windows.h, which it builds on.
#include <shellapi.h>

#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>

#include <cstdio>
#include <string>

#include "fileutil/FileIo.h"
#include "fileutil/WideTextWin32.h"
#include "readme/SheetDraft.h"
#include "support/SheetOfWindow.h"
#include "ui/main/Form1.h"

namespace {

using brevalo::Answer;

class AnsweringPrompts : public brevalo::UserPrompts {
public:
    explicit AnsweringPrompts(Answer answer) : m_answer(answer) {}
    Answer Ask(const brevalo::Question&) override {
        ++questions;
        return m_answer;
    }
    std::optional<std::string> ChooseSaveFile(const brevalo::SaveFileRequest&) override {
        return std::nullopt;
    }
    std::optional<std::string> ChooseOpenFile(const brevalo::OpenFileRequest&) override {
        return std::nullopt;
    }
    void Tell(const brevalo::Notice& notice) override {
        std::fprintf(stderr, "notice: %s\n", notice.text.c_str());
    }
    int questions = 0;

private:
    Answer m_answer;
};

std::string SheetText(const brevalo::ReadMeSheet& sheet, int questions) {
    brevalo::SheetDraft draft{brevalo::DraftState::Unsaved, std::to_string(questions),
                              brevalo::WithTemplatesAsText(sheet)};
    return brevalo::DraftText(draft);
}

class Typist {
public:
    explicit Typist(brevalo::ui::Form1& window) : m_window(window) {}

    QWidget* Find(const char* name) const {
        return m_window.findChild<QWidget*>(QString::fromLatin1(name));
    }
    // ASCII as key presses, everything else committed by the input method, "\n" as Return.
    void Type(const char* name, const QString& text) const {
        QWidget* field = Find(name);
        field->setFocus();
        for (QChar c : text) {
            if (c == u'\n') {
                QTest::keyClick(field, Qt::Key_Return);
            } else if (c.unicode() >= 0x20 && c.unicode() < 0x7f) {
                QTest::keyClicks(field, QString(c));
            } else {
                QInputMethodEvent event;
                event.setCommitString(QString(c));
                QApplication::sendEvent(field, &event);
            }
        }
    }
    void Click(const char* name) const { QTest::mouseClick(Find(name), Qt::LeftButton); }
    void Down(const char* name) const {
        QWidget* list = Find(name);
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down);
    }
    void Tab(int index) const {
        auto* strip = m_window.findChild<QTabBar*>(QStringLiteral("TabStrip1"));
        QTest::mouseClick(strip, Qt::LeftButton, {}, strip->tabRect(index).center());
    }

    // Something on every page: texts, the software type, a list and boxes.
    void FillEveryPage() const {
        Type("txtSoftName", QStringLiteral("ブレバロ"));
        Type("txtVersion", QStringLiteral("1.2.1"));
        Type("txtConfirm", QStringLiteral("Windows 11"));
        Click("chkRuntime");
        Down("cmbSoftType");
        Down("cmbReprinting");
        Tab(1);
        Click("chkIntro");
        Type("txtIntro", QStringLiteral("紹介文\n二行目"));
        Tab(2);
        Type("txtUnInstall", QStringLiteral("削除する"));
        Tab(3);
        m_window.findChild<QLineEdit*>(QStringLiteral("txtMoney"))->selectAll();
        Type("txtMoney", QStringLiteral("500円"));
        Click("chkRemit");
        Type("txtRemit", QStringLiteral("振込先"));
        Tab(4);
        Click("chkResponsibility");
        Type("txtResponsibility", QStringLiteral("自己責任で"));
        Tab(0);
    }

private:
    brevalo::ui::Form1& m_window;
};

}  // namespace

int main(int argc, char** argv) {
    int count = 0;
    wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
    if (args == nullptr || count != 4) {
        return 2;
    }
    const std::string dir = brevalo::NarrowToUtf8(args[1], -1) + "\\";
    const std::string mode = brevalo::NarrowToUtf8(args[2], -1);
    const std::string out = brevalo::NarrowToUtf8(args[3], -1);
    LocalFree(args);

    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AnsweringPrompts prompts(mode == "yes" ? Answer::Yes : Answer::No);
    brevalo::ui::Form1 window(brevalo::ProgramFolder::At(dir, "brevalo"), prompts, [] {
        return brevalo::LocalDate{2004, 11, 30};
    });
    window.Startup();
    window.show();
    QCoreApplication::processEvents();
    if (mode == "type") {
        if (brevalo::WriteFileAtomically(out + ".fresh",
                                         SheetText(brevalo::test::SheetOfWindow(window), 0))
                .failed()) {
            return 1;
        }
        Typist(window).FillEveryPage();
    }
    if (brevalo::WriteFileAtomically(
            out, SheetText(brevalo::test::SheetOfWindow(window), prompts.questions))
            .failed()) {
        return 1;
    }
    if (mode == "no") {
        return 0;
    }
    return app.exec();  // until TerminateProcess ends it
}
