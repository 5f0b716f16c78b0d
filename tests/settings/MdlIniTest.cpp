/*
 * Checks how settings travel between the INI file and UserDefaults, using real files, mostly in
 * temporary folders. A test puts a file in place, lets StoreOverLoaded load it, change a copy of
 * the values and store that against what was loaded, then compares the file's bytes or reads a key
 * back through Loaded. The file holds CP932 and the values hold UTF-8, so both conversions are
 * covered on the way. Stores that must fail are checked by the old bytes still being there.
 * ParseCheckState is tested apart, with no file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "fileutil/FileRelation.h"
#include "fileutil/TempFolder.h"
#include "fileutil/WriteRefusal.h"
#include "settings/StoreJournal.h"
#include "settings/UserDefaults.h"
#include "settings/mdl_INI.h"
#include "support/Unprivileged.h"

namespace brevalo {
namespace {

using test::TempFolder;

// "山田太郎" in UTF-8 and in CP932.
const std::string kYamada = "\xE5\xB1\xB1\xE7\x94\xB0\xE5\xA4\xAA\xE9\x83\x8E";
// Spelled as bytes, so the expected file text does not depend on the encoder being tested. The
// four characters take 8 bytes here and 12 in UTF-8.
const std::string kYamadaCp932 = "\x8E\x52\x93\x63\x91\xBE\x98\x59";

// Holds what a store must get past without harm: a MAKER in another section first, names in lower
// case, both kinds of quotes, blanks after a value, a comment between keys and a section behind.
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

// A key as the program reads it back: Load's value, as the file's text.
std::string Loaded(const ProgramFolder& folder, std::string_view key) {
    // Loads anew on each call, so the answer is the file as it stands now and not what an earlier
    // store held in memory.
    const LoadedDefaults loaded = Load(folder, TemplateForm::None);
    for (const SettingKey& setting : kSettingKeys) {
        if (setting.name == key) {
            return SettingText(loaded.values, setting);
        }
    }
    // ADD_FAILURE does not end the function, so an empty text is still returned. The recorded
    // failure keeps a mistyped key from passing where "" is expected.
    ADD_FAILURE() << "no key " << key;
    return {};
}

// The values of the eleven keys given as their texts.
template <typename Keys>
UserDefaults ValuesOf(const Keys& keys) {
    UserDefaults values;
    for (const auto& [key, value] : keys) {
        for (const SettingKey& setting : kSettingKeys) {
            // A setting with a null text member is a check box, so its text goes through
            // ParseCheckState instead.
            if (setting.name == key && setting.text != nullptr) {
                values.*setting.text = value;
            } else if (setting.name == key) {
                values.*setting.state = ParseCheckState(value);
            }
        }
    }
    return values;
}

// The defaults dialog's OK: the values stored over what was loaded.
IoStatus StoreOverLoaded(const ProgramFolder& folder,
                         const std::function<void(UserDefaults&)>& change) {
    // Stays unchanged as the record of what the file held; the change is made to a copy, and Store
    // gets both to compare.
    const LoadedDefaults loaded = Load(folder);
    UserDefaults values = loaded.values;
    change(values);
    return Store(folder, values, &loaded);
}

// The five templates, so that a store over them writes the settings file alone.
void WriteTemplates(const TempFolder& folder) {
    for (const TemplateFile file : kTemplateOrder) {
        folder.Write(TemplateFileName(file), "template\r\n");
    }
}

// Sorted, because a folder lists its files in no fixed order. Comparing whole lists also shows up
// a stray file left by a store.
std::vector<std::string> SettingsAndTemplates(const std::string& iniName) {
    std::vector<std::string> names{iniName};
    for (const TemplateFile file : kTemplateOrder) {
        names.emplace_back(TemplateFileName(file));
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> Sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

// The program's own folder: here the test program itself, with a settings file named after
// it, beside it.
TEST(SettingsFile, TheRunningExecutablesFolderHoldsItsSettingsFile) {
    const ProgramFolder running = ProgramFolder::OfRunningExecutable();
    ASSERT_TRUE(running.found);
    const std::string path = IniPath(running);
    ASSERT_EQ(path, running.dir + running.baseName + ".ini");
    // std::filesystem::remove just returns false for a path that does not exist, so this can run
    // before anything was stored. That first run clears what an interrupted test left, which would
    // break the check for an absent file.
    const auto removeStored = [&] {
        std::filesystem::remove(path);
        std::filesystem::remove(StoreLockPath(running));
        for (const TemplateFile file : kTemplateOrder) {
            std::filesystem::remove(TemplatePath(running, file));
        }
    };
    removeStored();

    EXPECT_TRUE(IniExists(running).absent());
    EXPECT_EQ(Loaded(running, "MAKER"), "");
    EXPECT_TRUE(
        StoreOverLoaded(running, [](UserDefaults& values) { values.maker = kYamada; }).ok());
    EXPECT_TRUE(IniExists(running).present());
    EXPECT_EQ(Loaded(running, "MAKER"), kYamada);
    removeStored();
}

TEST(LoadSettings, EmptyWithoutFileSectionOrKey) {
    TempFolder folder;
    EXPECT_EQ(Loaded(folder.Folder(), "MAKER"), "");

    folder.Write("Brevalo.ini", "[DEFAULT]\r\n");
    // A check box without a line reads as "", not "0": no stored state is kept apart from an
    // unchecked box.
    for (const char* key : {"MAKER", "chkWWW", "WWW", "CUTLINE1"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(Loaded(folder.Folder(), key), "");
    }
    EXPECT_EQ(FindIniValue(folder.Read("Brevalo.ini"), "OTHER", "MAKER"), std::nullopt);

    std::filesystem::create_directory(folder.Path() / "Dir.ini");
    EXPECT_EQ(Loaded(folder.Folder("Dir"), "MAKER"), "");
}

TEST(LoadSettings, FindsHandWrittenValues) {
    TempFolder folder;
    // The last piece is built with its length, 16 bytes, because a plain literal would end at the
    // zero byte and the junk behind it would never reach the file.
    folder.Write("Brevalo.ini",
                 "[default]\r\n"
                 "maker = \" " +
                     kYamadaCp932 +
                     " \"  \r\n"
                     "\tDEVE\t=\tDebian 12\t\r\n"
                     "chkwww=2\r\n" +
                     std::string("chkMAIL=1\0junk\r\n", 16));
    // The blank after the opening quote stays but the one before the closing quote is gone,
    // although ini::FindValue returns both. Load therefore drops trailing blanks after the quotes
    // are off.
    EXPECT_EQ(Loaded(folder.Folder(), "MAKER"), " " + kYamada);
    EXPECT_EQ(Loaded(folder.Folder(), "DEVE"), "Debian 12");
    EXPECT_EQ(Loaded(folder.Folder(), "chkWWW"), "2");
    // A zero byte ends the value, as it ends the C string of the Windows reader.
    EXPECT_EQ(Loaded(folder.Folder(), "chkMAIL"), "1");
    // A copy of the program under another name has a settings file of its own.
    EXPECT_EQ(Loaded(folder.Folder("Copy"), "MAKER"), "");
}

// The limit counts CP932 bytes, not UTF-8 ones. After 1022 single bytes a double-byte character
// would take bytes 1023 and 1024, so it is dropped whole and 1022 remain; after 1021 it just fits.
// With double-byte characters alone, 511 of them fill 1022 bytes and the last byte stays unused,
// while the loaded UTF-8 text is 1533 bytes long.
TEST(LoadSettings, CutsALongValueToWholeCharactersWithin1023Bytes) {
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
        // Guards the hand-counted lengths of the table, such as 1022 + 2 + 476.
        ASSERT_EQ(c.stored.size(), 1500u);
        TempFolder folder;
        folder.Write("Brevalo.ini", "[DEFAULT]\r\nMAKER=" + c.stored + "\r\n");
        EXPECT_EQ(Loaded(folder.Folder(), "MAKER"), c.expected);
    }
}

TEST(StoreSettings, CreatesTheFileWithTheSectionAndTheKey) {
    TempFolder folder;
    ASSERT_TRUE(IniExists(folder.Folder()).absent());
    // The check boxes were loaded without a state and stay so, which is why the expected text has
    // lines for the seven text keys and none for a chk key. The missing templates are created by
    // the same store.
    EXPECT_TRUE(StoreOverLoaded(folder.Folder(), [](UserDefaults& values) {
                    values.maker = kYamada;
                }).ok());
    // The first store writes every key, the others empty.
    EXPECT_EQ(folder.Read("Brevalo.ini"), "[DEFAULT]\r\nMAKER=" + kYamadaCp932 +
                                              "\r\nDEVE=\r\nWWW=\r\nSUPPORT=\r\nMAIL=\r\n"
                                              "CUTLINE1=\r\nCUTLINE2=\r\n");
    EXPECT_TRUE(IniExists(folder.Folder()).present());
    EXPECT_EQ(Loaded(folder.Folder(), "MAKER"), kYamada);
    EXPECT_EQ(Sorted(folder.Names()), SettingsAndTemplates("Brevalo.ini"));
}

TEST(StoreSettings, ElevenKeysInOrderGiveElevenLines) {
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
        expected += std::string(key) + "=" + value + "\r\n";
    }
    // ValuesOf puts the rows into fields, so their order is lost there; the order of the lines in
    // the file comes from the store.
    EXPECT_TRUE(Store(folder.Folder(), ValuesOf(keys)).ok());
    EXPECT_EQ(folder.Read("Brevalo.ini"), expected);
    for (const auto& [key, value] : keys) {
        EXPECT_EQ(Loaded(folder.Folder(), key), value) << key;
    }
}

TEST(StoreSettings, KeepsEveryByteItDoesNotChange) {
    TempFolder folder;
    folder.Write("Brevalo.ini", kHandWritten);
    EXPECT_EQ(Loaded(folder.Folder(), "MAKER"), "Old Name");
    EXPECT_EQ(Loaded(folder.Folder(), "WWW"), "http://old.example/");

    // MAKER and WWW are in the file, so their lines are rewritten in place without quotes and
    // blanks. DEVE and CUTLINE1 are not, so they are added, along with empty lines for the text
    // keys still missing. chkWWW goes from 1 to 2 here and to 0 in the second store.
    EXPECT_TRUE(StoreOverLoaded(folder.Folder(), [](UserDefaults& values) {
                    values.maker = kYamada;
                    values.chkWWW = CheckState::Grayed;
                    values.deve = "Debian";
                    values.www = "http://new.example/";
                    values.cutLine1 = "40";
                }).ok());
    // A second OK that changes one key rewrites its line alone.
    EXPECT_TRUE(StoreOverLoaded(folder.Folder(), [](UserDefaults& values) {
                    values.chkWWW = CheckState::Unchecked;
                }).ok());

    // The keys the file lacked come after the section's last key, in the table's order.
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
                  "SUPPORT=\r\n"
                  "MAIL=\r\n"
                  "CUTLINE1=40\r\n"
                  "CUTLINE2=\r\n"
                  "\r\n"
                  "[Tail]\r\n"
                  "X=1\r\n");
}

TEST(StoreSettings, ValueStaysOnOneLineAndUnmappableCharactersBecomeQuestionMarks) {
    TempFolder folder;
    // U+1F600 has no CP932 form.
    EXPECT_TRUE(StoreOverLoaded(folder.Folder(), [](UserDefaults& values) {
                    values.maker = "first\r\nsecond\nthird";
                    // Four UTF-8 bytes but one character, so a single "?" is expected.
                    values.deve = "a\xF0\x9F\x98\x80z";
                }).ok());
    const std::string lines = "[DEFAULT]\r\nMAKER=first second third\r\nDEVE=a?z\r\nWWW=";
    EXPECT_EQ(folder.Read("Brevalo.ini").substr(0, lines.size()), lines);
    EXPECT_EQ(Loaded(folder.Folder(), "MAKER"), "first second third");
}

TEST(StoreSettings, RefusedWriteFailsAndLeavesTheOldFile) {
    using test::Refusal;
    // Some accounts or file systems do not honour a refusal, and that round is passed over. The
    // test is skipped if neither kind took hold.
    bool shown = false;
    for (const Refusal refusal : {Refusal::ReadOnlyDirectory, Refusal::FileSizeLimit}) {
        SCOPED_TRACE(test::Describe(refusal));
        TempFolder folder;
        const ProgramFolder program = folder.Folder();
        const std::string name = program.baseName + ".ini";
        folder.Write(name, kHandWritten);
        WriteTemplates(folder);
        ASSERT_EQ(folder.Read(name), kHandWritten);
        // Comes after the files are written, since the folder may refuse them from here on.
        const test::ArrangedRefusal arranged(folder, refusal);
        if (!arranged.Holds()) {
            continue;
        }
        shown = true;
        EXPECT_FALSE(
            StoreOverLoaded(program, [](UserDefaults& values) { values.maker = "new"; }).ok());
        // MAKER above replaces a line the file has, while DEVE adds one it lacks; both must leave
        // the old bytes.
        const IoStatus status =
            StoreOverLoaded(program, [](UserDefaults& values) { values.deve = "new"; });
        ASSERT_TRUE(status.failed());
        EXPECT_EQ(status.error().path, IniPath(program));
        EXPECT_EQ(folder.Read(name), kHandWritten);
        EXPECT_EQ(Sorted(folder.Names()), SettingsAndTemplates(name));
    }
    if (!shown) {
        GTEST_SKIP() << "no way to make this file system refuse a write";
    }
}

#ifndef _WIN32
TEST(StoreSettings, FileThatCannotBeReadIsNotReplaced) {
    TempFolder folder;
    folder.Write("Brevalo.ini", kHandWritten);
    const auto path = folder.Path() / "Brevalo.ini";
    // Write permission without read permission: the file could still be overwritten, so a store
    // that took the failed read for an empty file would go through.
    std::filesystem::permissions(path, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::replace);
    // The first function tests whether reading really fails, as a privileged account can read the
    // file whatever its permissions. The second does the store and hands its outcome back as text.
    const auto run = test::RunWhereAccessIsRefused(
        folder.Dir(), [&] { return !std::ifstream(path).good(); },
        [&] {
            UserDefaults values;
            values.maker = "new";
            return test::ChildValues{Store(folder.Folder(), values).ok() ? "written" : "refused"};
        });
    if (!run) {
        GTEST_SKIP() << run.error();
    }
    // One key written into an empty text would lose every other line.
    ASSERT_EQ(run->size(), 1u);
    EXPECT_EQ((*run)[0], "refused");
    // The test must read the file itself to compare its bytes.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read,
                                 std::filesystem::perm_options::add);
    EXPECT_EQ(folder.Read("Brevalo.ini"), kHandWritten);
}
#endif

// Blanks around the number, a single sign and leading zeros are accepted, and the range is checked
// on the value: "-0" is 0 and passes, "-1" and "3" do not. The twenty nines exceed 64 bits and
// must give no state, not a wrapped number.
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
