#pragma once
// A main window over a temporary program folder, shown on the offscreen platform.

#include <QApplication>
#include <QDialog>
#include <QInputMethodEvent>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "codepage/Cp932.h"
#include "common/Version.h"
#include "settings/TemplateFile.h"
#include "settings/mdl_INI.h"
#include "support/ExpectSheet.h"
#include "support/ScriptedPrompts.h"
#include "support/SheetOfWindow.h"
#include "ui/common/FieldEnabling.h"
#include "ui/common/Twips.h"
#include "ui/defaults/Form2.h"
#include "ui/main/Form1.h"

namespace brevalo::test {

inline constexpr LocalDate kToday{2004, 11, 30};

// The main window's caption, with the program's version.
inline QString MainCaption() {
    return QStringLiteral("Brevalo　Ver.") + QLatin1String(kVersionText);
}

// The blank sheet as the window holds it after a reset: the freeware rule has emptied
// the amount.
inline ReadMeSheet BlankAfterReset() {
    ReadMeSheet sheet = BlankSheet(kToday);
    sheet.txtMoney.clear();
    return sheet;
}

// Rejects the next modal dialog once it is open and notes whether it was the defaults one.
inline void RejectModalWhenOpen(bool* sawForm2, bool* ownerWasVisible, QWidget* owner) {
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [=] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            *sawForm2 = qobject_cast<ui::Form2*>(dialog) != nullptr;
            *ownerWasVisible = owner->isVisible();
            dialog->reject();
        }
    });
    poll->start();
}

class Form1Test : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        folder = ProgramFolder::At(m_dir.path().toStdString() + "/", "Brevalo");
    }

    void TearDown() override {
        window.reset();
        EXPECT_TRUE(prompts.AllUsed()) << "a queued answer was never asked for";
    }

    // Writes the settings file: the given lines under [DEFAULT], CP932 with CR LF.
    void WriteIniLines(std::initializer_list<std::string_view> lines) {
        std::string text = "[DEFAULT]\r\n";
        for (std::string_view line : lines) {
            text += line;
            text += "\r\n";
        }
        WriteBytes(IniPath(folder), cp932::Encode(text).bytes);
    }

    void WriteTemplateText(TemplateFile file, std::string_view utf8) {
        WriteBytes(TemplatePath(folder, file), cp932::Encode(utf8).bytes);
    }

    static void WriteBytes(const std::string& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
        ASSERT_TRUE(out.good()) << path;
    }

    static std::string ReadBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::string PathInFolder(const char* name) const { return folder.dir + name; }

    // Every entry of the folder with its bytes (a link as "-> " and where it leads).
    std::map<std::string, std::string> FolderBytes() const {
        std::map<std::string, std::string> entries;
        for (const auto& entry : std::filesystem::directory_iterator(folder.dir)) {
            const std::string name = entry.path().filename().string();
            entries[name] = entry.is_symlink()
                                ? "-> " + std::filesystem::read_symlink(entry).string()
                                : ReadBytes(entry.path().string());
        }
        return entries;
    }

    // Creates the window, resets it and shows it (the start-up without its dialog), until the
    // idle moment after its first frame has built pages 2 to 5, as a user finds it.
    ui::Form1& Open() {
        window = std::make_unique<ui::Form1>(folder, prompts, [] { return kToday; });
        window->ResetSheet();
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        WaitForPages();
        return *window;
    }

    void WaitForPages() {
        EXPECT_TRUE(QTest::qWaitFor([this] { return window->pagesBuilt(); }))
            << "pages 2 to 5 were not built after the first frame";
    }

    template <typename T = QWidget>
    T* Find(const char* name) const {
        T* found = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << "no control " << name;
        return found;
    }

    // The name of the control that has the keyboard focus.
    static std::string FocusName() {
        const QWidget* focus = QApplication::focusWidget();
        return focus == nullptr ? std::string("(none)") : focus->objectName().toStdString();
    }

    // Types text as a user would: ASCII as key presses, everything else committed by the
    // input method, "\n" as Return.
    static void Type(QWidget* field, const QString& text) {
        QString pending;
        const auto commit = [&] {
            if (!pending.isEmpty()) {
                QInputMethodEvent event;
                event.setCommitString(pending);
                QApplication::sendEvent(field, &event);
                pending.clear();
            }
        };
        for (QChar c : text) {
            if (c == u'\n') {
                commit();
                QTest::keyClick(field, Qt::Key_Return);
            } else if (c.unicode() >= 0x20 && c.unicode() < 0x7f) {
                commit();
                QTest::keyClicks(field, QString(c));
            } else {
                pending += c;
            }
        }
        commit();
    }

    void ClickTab(int index) {
        auto* strip = Find<QTabBar>("TabStrip1");
        QTest::mouseClick(strip, Qt::LeftButton, {}, strip->tabRect(index).center());
    }

    QTemporaryDir m_dir;
    ProgramFolder folder;
    brevalo::test::ScriptedPrompts prompts;
    std::unique_ptr<ui::Form1> window;
};

}  // namespace brevalo::test
