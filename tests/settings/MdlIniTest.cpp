#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fileutil/FileRelation.h"
#include "fileutil/TempFolder.h"
#include "fileutil/WriteRefusal.h"
#include "settings/mdl_INI.h"
#include "support/Unprivileged.h"

namespace brevalo {
namespace {

using test::TempFolder;

// "山田太郎" in UTF-8 and in CP932.
const std::string kYamada = "\xE5\xB1\xB1\xE7\x94\xB0\xE5\xA4\xAA\xE9\x83\x8E";
const std::string kYamadaCp932 = "\x8E\x52\x93\x63\x91\xBE\x98\x59";

const std::string kHandWritten =
    "; Brevalo settings\r\n"
    "[Other]\r\n"
    "MAKER=not this one\r\n"
    "\r\n"
    "[default]\r\n"
    "maker = \"Old Name\"   \r\n"
    "  ; a comment inside\r\n"
    "chkWWW=1\r\n"
    "WWW='http://old.example/'\r\n"
    "\r\n"
    "[Tail]\r\n"
    "X=1\r\n";

// The program's own folder: here the test program itself, with a settings file named after
// it, beside it.
TEST(SettingsFile, TheRunningExecutablesFolderHoldsItsSettingsFile) {
    const ProgramFolder running = ProgramFolder::OfRunningExecutable();
    ASSERT_TRUE(running.found);
    const std::string path = IniPath(running);
    ASSERT_EQ(path, running.dir + running.baseName + ".ini");
    std::filesystem::remove(path);

    EXPECT_TRUE(IniExists(running).absent());
    EXPECT_EQ(ReadIni(running, kIniSection, "MAKER"), "");
    EXPECT_TRUE(WriteIni(running, kIniSection, "MAKER", kYamada));
    EXPECT_TRUE(IniExists(running).present());
    EXPECT_EQ(ReadIni(running, kIniSection, "MAKER"), kYamada);
    std::filesystem::remove(path);
}

TEST(ReadIni, EmptyWithoutFileSectionOrKey) {
    TempFolder folder;
    EXPECT_EQ(ReadIni(folder.Folder(), kIniSection, "MAKER"), "");

    folder.Write("Brevalo.ini", "[DEFAULT]\r\n");
    for (const char* key : {"MAKER", "chkWWW", "WWW", "CUTLINE1"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(ReadIni(folder.Folder(), kIniSection, key), "");
    }
    EXPECT_EQ(ReadIni(folder.Folder(), "OTHER", "MAKER"), "");

    std::filesystem::create_directory(folder.Path() / "Dir.ini");
    EXPECT_EQ(ReadIni(folder.Folder("Dir"), kIniSection, "MAKER"), "");
}

TEST(ReadIni, FindsHandWrittenValues) {
    TempFolder folder;
    folder.Write("Brevalo.ini",
                 "[default]\r\n"
                 "maker = \" " +
                     kYamadaCp932 +
                     " \"  \r\n"
                     "\tDEVE\t=\tDebian 12\t\r\n"
                     "chkwww=2\r\n" +
                     std::string("chkMAIL=1\0junk\r\n", 16));
    EXPECT_EQ(ReadIni(folder.Folder(), kIniSection, "MAKER"), " " + kYamada);
    EXPECT_EQ(ReadIni(folder.Folder(), kIniSection, "DEVE"), "Debian 12");
    EXPECT_EQ(ReadIni(folder.Folder(), kIniSection, "chkWWW"), "2");
    // A zero byte ends the value, as it ends the C string of the Windows reader.
    EXPECT_EQ(ReadIni(folder.Folder(), kIniSection, "chkMAIL"), "1");
    // A copy of the program under another name has a settings file of its own.
    EXPECT_EQ(ReadIni(folder.Folder("Copy"), kIniSection, "MAKER"), "");
}

TEST(ReadIni, CutsALongValueToWholeCharactersWithin1023Bytes) {
    const std::string hiragana = "\x82\xA0";          // "あ" in CP932
    const std::string hiraganaUtf8 = "\xE3\x81\x82";  // and in UTF-8
    struct Case {
        const char* what;
        std::string stored;
        std::string expected;
    };
    const Case cases[] = {
        {"single bytes", std::string(1500, 'x'), std::string(1023, 'x')},
        {"double-byte character across byte 1023",
         std::string(1022, 'a') + hiragana + std::string(476, 'b'), std::string(1022, 'a')},
        {"double-byte character ending on byte 1023",
         std::string(1021, 'a') + hiragana + std::string(477, 'b'),
         std::string(1021, 'a') + hiraganaUtf8},
        {"only double-byte characters",
         [&] {
             std::string s;
             for (int i = 0; i < 750; ++i)
                 s += hiragana;
             return s;
         }(),
         [&] {
             std::string s;
             for (int i = 0; i < 511; ++i)
                 s += hiraganaUtf8;
             return s;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(c.stored.size(), 1500u);
        TempFolder folder;
        folder.Write("Brevalo.ini", "[DEFAULT]\r\nMAKER=" + c.stored + "\r\n");
        EXPECT_EQ(ReadIni(folder.Folder(), kIniSection, "MAKER"), c.expected);
    }
}

TEST(WriteIni, CreatesTheFileWithTheSectionAndTheKey) {
    TempFolder folder;
    ASSERT_TRUE(IniExists(folder.Folder()).absent());
    EXPECT_TRUE(WriteIni(folder.Folder(), kIniSection, "MAKER", kYamada));
    EXPECT_EQ(folder.Read("Brevalo.ini"), "[DEFAULT]\r\nMAKER=" + kYamadaCp932 + "\r\n");
    EXPECT_TRUE(IniExists(folder.Folder()).present());
    EXPECT_EQ(ReadIni(folder.Folder(), kIniSection, "MAKER"), kYamada);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"Brevalo.ini"});
}

TEST(WriteIni, ElevenKeysInOrderGiveElevenLines) {
    const std::pair<const char*, const char*> keys[] = {
        {"MAKER", "Yamada"}, {"DEVE", "Windows 98"},
        {"chkWWW", "1"},     {"WWW", "http://example.jp/"},
        {"chkSUPPORT", "0"}, {"SUPPORT", "http://example.jp/bbs/"},
        {"chkMAIL", "2"},    {"MAIL", "yamada@example.jp"},
        {"chkRESPONS", "1"}, {"CUTLINE1", "40"},
        {"CUTLINE2", "80"},
    };
    TempFolder folder;
    std::string expected = "[DEFAULT]\r\n";
    for (const auto& [key, value] : keys) {
        EXPECT_TRUE(WriteIni(folder.Folder(), kIniSection, key, value));
        expected += std::string(key) + "=" + value + "\r\n";
    }
    EXPECT_EQ(folder.Read("Brevalo.ini"), expected);
    for (const auto& [key, value] : keys) {
        EXPECT_EQ(ReadIni(folder.Folder(), kIniSection, key), value) << key;
    }
}

TEST(WriteIni, KeepsEveryByteItDoesNotChange) {
    TempFolder folder;
    folder.Write("Brevalo.ini", kHandWritten);
    EXPECT_EQ(ReadIni(folder.Folder(), kIniSection, "MAKER"), "Old Name");
    EXPECT_EQ(ReadIni(folder.Folder(), kIniSection, "WWW"), "http://old.example/");

    EXPECT_TRUE(WriteIni(folder.Folder(), kIniSection, "MAKER", kYamada));
    EXPECT_TRUE(WriteIni(folder.Folder(), kIniSection, "chkWWW", "2"));
    EXPECT_TRUE(WriteIni(folder.Folder(), kIniSection, "DEVE", "Debian"));
    EXPECT_TRUE(WriteIni(folder.Folder(), kIniSection, "WWW", "http://new.example/"));
    EXPECT_TRUE(WriteIni(folder.Folder(), kIniSection, "CUTLINE1", "40"));
    EXPECT_TRUE(WriteIni(folder.Folder(), kIniSection, "chkWWW", "0"));

    EXPECT_EQ(folder.Read("Brevalo.ini"),
              "; Brevalo settings\r\n"
              "[Other]\r\n"
              "MAKER=not this one\r\n"
              "\r\n"
              "[default]\r\n"
              "maker=" +
                  kYamadaCp932 +
                  "\r\n"
                  "  ; a comment inside\r\n"
                  "chkWWW=0\r\n"
                  "WWW=http://new.example/\r\n"
                  "DEVE=Debian\r\n"
                  "CUTLINE1=40\r\n"
                  "\r\n"
                  "[Tail]\r\n"
                  "X=1\r\n");
}

TEST(WriteIni, ValueStaysOnOneLineAndUnmappableCharactersBecomeQuestionMarks) {
    TempFolder folder;
    EXPECT_TRUE(WriteIni(folder.Folder(), kIniSection, "MAKER", "first\r\nsecond\nthird"));
    // U+1F600 has no CP932 form.
    EXPECT_TRUE(WriteIni(folder.Folder(), kIniSection, "DEVE", "a\xF0\x9F\x98\x80z"));
    EXPECT_EQ(folder.Read("Brevalo.ini"), "[DEFAULT]\r\nMAKER=first second third\r\nDEVE=a?z\r\n");
    EXPECT_EQ(ReadIni(folder.Folder(), kIniSection, "MAKER"), "first second third");
}

TEST(WriteIni, RefusedWriteReturnsFalseAndLeavesTheOldFile) {
    using test::Refusal;
    bool shown = false;
    for (const Refusal refusal : {Refusal::ReadOnlyDirectory, Refusal::FileSizeLimit}) {
        SCOPED_TRACE(test::Describe(refusal));
        TempFolder folder;
        const ProgramFolder program = folder.Folder();
        const std::string name = program.baseName + ".ini";
        folder.Write(name, kHandWritten);
        ASSERT_EQ(folder.Read(name), kHandWritten);
        const test::ArrangedRefusal arranged(folder, refusal);
        if (!arranged.Holds()) {
            continue;
        }
        shown = true;
        EXPECT_FALSE(WriteIni(program, kIniSection, "MAKER", "new"));
        const IoStatus status = TryWriteIni(program, kIniSection, "DEVE", "new");
        ASSERT_TRUE(status.failed());
        EXPECT_EQ(status.error().path, IniPath(program));
        EXPECT_EQ(folder.Read(name), kHandWritten);
        EXPECT_EQ(folder.Names(), std::vector<std::string>{name});
    }
    if (!shown) {
        GTEST_SKIP() << "no way to make this file system refuse a write";
    }
}

#ifndef _WIN32
TEST(WriteIni, FileThatCannotBeReadIsNotReplaced) {
    TempFolder folder;
    folder.Write("Brevalo.ini", kHandWritten);
    const auto path = folder.Path() / "Brevalo.ini";
    std::filesystem::permissions(path, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::replace);
    const auto run = test::RunWhereAccessIsRefused(
        folder.Dir(), [&] { return !std::ifstream(path).good(); },
        [&] {
            return test::ChildValues{
                WriteIni(folder.Folder(), kIniSection, "MAKER", "new") ? "written" : "refused"};
        });
    if (!run) {
        GTEST_SKIP() << run.error();
    }
    // One key written into an empty text would lose every other line.
    ASSERT_EQ(run->size(), 1u);
    EXPECT_EQ((*run)[0], "refused");
    std::filesystem::permissions(path, std::filesystem::perms::owner_read,
                                 std::filesystem::perm_options::add);
    EXPECT_EQ(folder.Read("Brevalo.ini"), kHandWritten);
}
#endif

TEST(ParseCheckState, AcceptsWholeNumbersZeroToTwo) {
    struct Case {
        const char* text;
        std::optional<CheckState> expected;
    };
    const Case cases[] = {
        {"0", CheckState::Unchecked},
        {"1", CheckState::Checked},
        {"2", CheckState::Grayed},
        {" 1 ", CheckState::Checked},
        {"\t2\t", CheckState::Grayed},
        {"01", CheckState::Checked},
        {"+1", CheckState::Checked},
        {"-0", CheckState::Unchecked},
        {"3", std::nullopt},
        {"-1", std::nullopt},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"abc", std::nullopt},
        {"1a", std::nullopt},
        {"2.0", std::nullopt},
        {"1 1", std::nullopt},
        {"+-1", std::nullopt},
        {"+", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"\xEF\xBC\x91", std::nullopt},  // full-width "１"
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseCheckState(c.text), c.expected);
    }
}

}  // namespace
}  // namespace brevalo
