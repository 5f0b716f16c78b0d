/*
 * Gives the dialog tests a Form2 over a temporary folder, with helpers that seed files, drive
 * controls by object name and read back what was stored. SetUp() makes the folder; a test then
 * writes the files it wants in place and calls Open(). Get() and the helpers built on it search
 * m_dialog, so they need Open() first. The closing callback raises m_closings, which is not reset
 * when one test opens several dialogs.
 */
#pragma once
// A defaults dialog over a temporary program folder, shown on the offscreen platform.
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "codepage/Cp932.h"
#include "osinfo/mdlDecideOS.h"
#include "settings/TemplateFile.h"
#include "settings/mdl_INI.h"
#include "support/ScriptedPrompts.h"
#include "support/StoredSetting.h"
#include "ui/common/CheckBox.h"
#include "ui/common/FieldEnabling.h"
#include "ui/common/TextArea.h"
#include "ui/common/TextConversion.h"
#include "ui/common/Twips.h"
#include "ui/defaults/Form2.h"

// Readable QString values in failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
// The overload has to stand in QString's own namespace, where argument-dependent lookup from
// GoogleTest finds it.
QT_END_NAMESPACE

namespace brevalo::test {

namespace fs = std::filesystem;

// Reads in binary mode so that \r\n arrives unchanged on any platform. nullopt means the file
// could not be opened, whereas an empty file gives an empty string.
inline std::optional<std::string> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the whole content, with \r\n written as given. The stream closes on return, so a dialog
// opened next reads the complete file.
inline void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Keeps the bytes and drops the list of characters CP932 cannot hold, so it suits only text that
// CP932 can represent.
inline std::string Cp932(const std::string& utf8) {
    return cp932::Encode(utf8).bytes;
}

// A key that gives this text, as an input method's commit would for Japanese.
inline void Type(QWidget* area, const char* utf8) {
    // With Key_unknown the character comes from the event's text and not from a key code.
    // sendEvent delivers straight to the area, whether or not it has the focus.
    const QString text = QString::fromUtf8(utf8);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(area, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(area, &release);
}

class Form2Test : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // The slash is added because QTemporaryDir::path() ends without one. Ini() relies on the
        // same name, "brevalo".
        m_folder = ProgramFolder::At(m_dir.path().toStdString() + "/", "brevalo");
    }
    void TearDown() override { m_dialog.reset(); }

    fs::path Dir() const { return fs::path(m_folder.dir); }
    fs::path Ini() const { return Dir() / "brevalo.ini"; }
    fs::path Template(TemplateFile file) const {
        return Dir() / std::string(TemplateFileName(file));
    }
    void WriteIni(const std::string& utf8Lines) { WriteBytes(Ini(), Cp932(utf8Lines)); }
    // A settings file and the インストール template holding bytes, dated long ago so that a
    // rewrite shows in the file's time.
    void WriteInstallTemplate(const std::string& bytes) {
        WriteIni("[DEFAULT]\r\nMAKER=x\r\n");
        const fs::path install = Template(TemplateFile::Install);
        WriteBytes(install, bytes);
        fs::last_write_time(install,
                            fs::file_time_type::clock::now() - std::chrono::hours(24 * 400));
        // Read back instead of keeping the computed time, since a file system may store it more
        // coarsely and InstallUntouched() compares for equality.
        m_installStamp = fs::last_write_time(install);
    }
    // Has a meaning only after WriteInstallTemplate() has set the stamp. It looks at the time and
    // not the content, so rewriting the same bytes counts as touched.
    bool InstallUntouched() const {
        return fs::last_write_time(Template(TemplateFile::Install)) == m_installStamp;
    }

    // A second call builds the new dialog before the old one is destroyed, and pointers taken from
    // the old one are then invalid. It waits for activation and not just exposure, because
    // keyboard focus needs an active window.
    ui::Form2& Open() {
        m_dialog = std::make_unique<ui::Form2>(
            m_folder, m_prompts, [this] { ++m_closings; }, nullptr);
        m_dialog->show();
        QApplication::setActiveWindow(m_dialog.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_dialog.get()));
        return *m_dialog;
    }

    template <typename W>
    W* Get(const char* name) const {
        // Both the object name and the type must match, so a control of another class fails like a
        // missing one. The failure is recorded and the null is still returned.
        W* widget = m_dialog->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // The open dialog's インストール page shown by a click on its tab, the focus in its area.
    ui::TextArea* ShowInstallPage() {
        QTabBar* bar = Get<QTabWidget>("TabStrip1")->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
        auto* area = Get<ui::TextArea>("txtInstall");
        area->setFocus();
        return area;
    }
    QString Line(const char* name) const { return Get<QLineEdit>(name)->text(); }
    // All the area holds, a template still waiting included.
    QString Area(const char* name) const { return Get<ui::TextArea>(name)->text(); }
    int State(const char* name) const { return CheckStateNumber(Get<ui::CheckBox>(name)->state()); }
    void Click(const char* button) { QTest::mouseClick(Get<QPushButton>(button), Qt::LeftButton); }
    std::string Stored(const char* key) const { return test::StoredSetting(m_folder, key); }

    // Every file of the folder with its bytes, to show that nothing was written.
    std::vector<std::pair<std::string, std::string>> Snapshot() const {
        std::vector<std::pair<std::string, std::string>> files;
        for (const auto& entry : fs::directory_iterator(Dir())) {
            // Anything that is not a regular file is listed by name with a marker, so a newly made
            // folder shows too.
            files.emplace_back(entry.path().filename().string(),
                               entry.is_regular_file() ? ReadBytes(entry.path()).value_or("")
                                                       : std::string("<not a file>"));
        }
        // directory_iterator promises no order, so two snapshots can be compared with == only once
        // sorted.
        std::sort(files.begin(), files.end());
        return files;
    }

    QTemporaryDir m_dir;
    ProgramFolder m_folder;
    ScriptedPrompts m_prompts;
    int m_closings = 0;
    std::unique_ptr<ui::Form2> m_dialog;
    fs::file_time_type m_installStamp;
};

inline constexpr const char* kAreas[] = {"txtInstall", "txtUnInstall", "txtResponsibility",
                                         "txtlblMoney1", "txtlblMoney2"};

}  // namespace brevalo::test
