// The reset and the start-up with stored defaults that cannot be taken as they are: files
// that cannot be read are reported, a UTF-8 template is read as UTF-8, and without the
// program's folder nothing is read or written.
#include <QApplication>
#include <QPlainTextEdit>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "Form1Fixture.h"
#include "fileutil/IoReasons.h"
#include "settings/UserDefaults.h"

namespace brevalo::ui {

using namespace brevalo::test;

namespace {

using StoredDefaultsTest = Form1Test;

TEST_F(StoredDefaultsTest, AnUnreadableSettingsFileIsReportedByTheReset) {
    // Beyond what the settings reader takes; an unreadable file gives the same report.
    WriteBytes(IniPath(folder),
               "[DEFAULT]\r\nMAKER=x\r\n;" + std::string(kMaxIniBytes, 'x') + "\r\n");
    prompts.AllowNotices();
    Open();
    ASSERT_EQ(prompts.notices.size(), 1u);
    const std::string& text = prompts.notices[0].text;
    EXPECT_NE(text.find(IniPath(folder)), std::string::npos) << text;
    EXPECT_NE(text.find(TooLargeReason(kMaxIniBytes)), std::string::npos) << text;
    EXPECT_EQ(SheetOfWindow(*window).txtMaker, "");
}

TEST_F(StoredDefaultsTest, TheDefaultsDialogToldOfAnUnreadableFileAndItsResetDoesNotAgain) {
    WriteIniLines({"MAKER=x"});
    std::filesystem::create_directory(TemplatePath(folder, TemplateFile::Responsibility));
    prompts.AllowNotices();
    Open();
    ASSERT_EQ(prompts.notices.size(), 1u);  // the start-up's reset
    prompts.notices.clear();
    QTimer::singleShot(0, [] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            dialog->close();
        }
    });
    window->OpenDefaults();
    ASSERT_EQ(prompts.notices.size(), 1u);  // the dialog's, none of the reset after it
    EXPECT_NE(prompts.notices[0].text.find("strRESPONS.sav"), std::string::npos);
    prompts.notices.clear();
    window->ResetSheet();  // New: told again
    EXPECT_EQ(prompts.notices.size(), 1u);
}

TEST_F(StoredDefaultsTest, AUtf8TemplateReadsAsUtf8InTheSheetAndTheArea) {
    WriteIniLines({"MAKER=x"});
    const std::string utf8 = "解凍して\r\nフォルダーごと置いてください。";
    WriteBytes(TemplatePath(folder, TemplateFile::UnInstall), utf8);
    Open();
    EXPECT_EQ(SheetOfWindow(*window).txtUnInstall, utf8);
    ClickTab(2);  // its page
    QCoreApplication::processEvents();
    EXPECT_EQ(Find<QPlainTextEdit>("txtUnInstall")->toPlainText(),
              QString::fromUtf8("解凍して\nフォルダーごと置いてください。"));
}

TEST_F(StoredDefaultsTest, StartupRemovesWhatKilledWritesOfTheDefaultsLeftBehind) {
    WriteIniLines({"MAKER=x"});
#ifdef _WIN32
    const std::string stale = PathInFolder("~strINSTALL.sav.123.tmp");
    const std::string fresh = PathInFolder("~Brevalo.ini.456.tmp");
#else
    const std::string stale = PathInFolder(".strINSTALL.sav.zA9dYa");
    const std::string fresh = PathInFolder(".Brevalo.ini.Qw3rTy");
#endif
    WriteBytes(stale, std::string(4096, 'x'));
    WriteBytes(fresh, "a write under way");
    std::filesystem::last_write_time(
        stale, std::filesystem::file_time_type::clock::now() - std::chrono::minutes(5));
    window = std::make_unique<Form1>(folder, prompts, [] { return kToday; });
    window->Startup();
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(fresh));
}

// What a store of the defaults leaves when the program dies between its two renames: the
// template replaced, the settings file not yet, the old template's copy and the journal
// naming both beside them.
void LeaveStoreCutOff(const std::string& dir, const std::string& oldTemplate) {
    std::ofstream(dir + ".strINSTALL.sav.Brevalo-keep", std::ios::binary) << oldTemplate;
    std::ofstream(dir + ".Brevalo.ini.Brevalo-keep", std::ios::binary)
        << std::ifstream(dir + "Brevalo.ini", std::ios::binary).rdbuf();
    std::ofstream(dir + "strINSTALL.sav", std::ios::binary | std::ios::trunc) << "new install";
    std::ofstream(dir + ".Brevalo.ini-journal", std::ios::binary)
        << "brevalo store journal 1\nK14:strINSTALL.sav\nK11:Brevalo.ini\n";
}

TEST_F(StoredDefaultsTest, StartupUndoesAStoreCutOffBeforeItReadsTheDefaults) {
    WriteIniLines({"MAKER=old maker"});
    WriteTemplateText(TemplateFile::Install, "old install");
    const auto before = FolderBytes();
    LeaveStoreCutOff(folder.dir, "old install");
    window = std::make_unique<Form1>(folder, prompts, [] { return kToday; });
    window->Startup();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_EQ(SheetOfWindow(*window).txtInstall, "old install");
    EXPECT_EQ(SheetOfWindow(*window).txtMaker, "old maker");
    EXPECT_EQ(FolderBytes(), before);  // the journal and the copies gone too
}

TEST_F(StoredDefaultsTest, AStoreCutOffThatCannotBeUndoneIsToldAtStartup) {
    WriteIniLines({"MAKER=old maker"});
    WriteTemplateText(TemplateFile::Install, "old install");
    LeaveStoreCutOff(folder.dir, "old install");
    std::filesystem::remove(PathInFolder(".strINSTALL.sav.Brevalo-keep"));  // the copy lost
    prompts.AllowNotices();
    window = std::make_unique<Form1>(folder, prompts, [] { return kToday; });
    window->Startup();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ASSERT_EQ(prompts.notices.size(), 1u);
    const std::string& text = prompts.notices[0].text;
    EXPECT_EQ(text.rfind("前回、標準設定の保存が途中で止まっていました。\r\n", 0), 0u) << text;
    EXPECT_NE(text.find(PathInFolder(".strINSTALL.sav.Brevalo-keep")), std::string::npos) << text;
    // The journal stays for the next start, and OK stores nothing until it is settled.
    EXPECT_TRUE(std::filesystem::exists(PathInFolder(".Brevalo.ini-journal")));
    UserDefaults values;
    values.maker = "typed";
    EXPECT_TRUE(Store(folder, values).failed());
    EXPECT_EQ(ReadBytes(PathInFolder("strINSTALL.sav")), "new install");
}

TEST_F(StoredDefaultsTest, WithoutTheProgramFolderStartupReadsAndWritesNothing) {
    // A settings file stands in the folder, but the program cannot know that it is its own.
    WriteIniLines({"MAKER=not mine"});
    folder.found = false;
    window = std::make_unique<Form1>(folder, prompts, [] { return kToday; });
    bool modal = false;
    QTimer::singleShot(0, [&] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            modal = true;
            dialog->close();
        }
    });
    window->Startup();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QApplication::processEvents();
    EXPECT_FALSE(modal);  // no first-start dialog: nothing it stored could be kept
    EXPECT_EQ(SheetOfWindow(*window).txtMaker, "");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir.path().toStdString()),
                            std::filesystem::directory_iterator()),
              1);
}

#ifndef _WIN32
// Whether the settings file is there cannot be told (its name is listed, yet every stat of
// it fails): no first-start dialog, no file written, and the user hears which file and why.
TEST_F(StoredDefaultsTest, ASettingsFileThatCannotBeCheckedIsNoFirstStart) {
    WriteTemplateText(TemplateFile::Install, "old install");
    std::filesystem::create_symlink("Brevalo.ini", IniPath(folder));
    const auto before = FolderBytes();
    window = std::make_unique<Form1>(folder, prompts, [] { return kToday; });
    bool modal = false;
    QTimer::singleShot(0, [&] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            modal = true;
            dialog->close();
        }
    });
    prompts.AllowNotices();
    window->Startup();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QApplication::processEvents();
    EXPECT_FALSE(modal);
    ASSERT_EQ(prompts.notices.size(), 1u);
    const std::string& text = prompts.notices[0].text;
    EXPECT_NE(text.find(IniPath(folder)), std::string::npos) << text;
    EXPECT_NE(text.find("確かめられません"), std::string::npos) << text;
    EXPECT_EQ(SheetOfWindow(*window).txtInstall, "");  // no template without the settings
    EXPECT_EQ(FolderBytes(), before);
}
#endif

}  // namespace
}  // namespace brevalo::ui
