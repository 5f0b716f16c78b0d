/*
 * Checks, against real files on disk, which paths count as a file, which as a listed file, and
 * which as the program's settings file. The tests build their files in a temporary folder, ask by
 * UTF-8 path and read back an answer that can be present, absent or unknown. A table covers
 * attributes and spellings of the name; the remaining tests cover odd paths and the settings file,
 * where a hidden or system mark or a directory of that name must give absent.
 */
#include <gtest/gtest.h>

#include <string>

#include "fileutil/FileRelation.h"
#include "windows/WinTempFolder.h"

namespace brevalo {
namespace {

using test::WinTempFolder;

struct Case {
    const char* what;
    const wchar_t* name;  // created in the folder
    DWORD attributes;
    bool directory;
    // Differs from name where the spelling itself is under test: a missing file, another letter
    // case, a wildcard.
    const wchar_t* asked;  // the name the tests are asked about
    bool exists;           // FileExistsAt
    bool listed;           // IsListedFile
};

TEST(FileRelationWin32Test, OnlyOrdinaryFilesAreListed) {
    const Case cases[] = {
        {"ordinary file", L"a.ini", FILE_ATTRIBUTE_NORMAL, false, L"a.ini", true, true},
        {"read-only file", L"b.ini", FILE_ATTRIBUTE_READONLY, false, L"b.ini", true, true},
        {"archive mark", L"c.ini", FILE_ATTRIBUTE_ARCHIVE, false, L"c.ini", true, true},
        {"hidden file", L"d.ini", FILE_ATTRIBUTE_HIDDEN, false, L"d.ini", true, false},
        {"system file", L"e.ini", FILE_ATTRIBUTE_SYSTEM, false, L"e.ini", true, false},
        {"hidden system file", L"f.ini", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM, false,
         L"f.ini", true, false},
        {"directory", L"g.ini", FILE_ATTRIBUTE_NORMAL, true, L"g.ini", false, false},
        {"missing file", L"h.ini", FILE_ATTRIBUTE_NORMAL, false, L"other.ini", false, false},
        {"other letter case, as Windows opens it", L"Brevalo.ini", FILE_ATTRIBUTE_NORMAL, false,
         L"BREVALO.INI", true, true},
        {"wildcard is no name", L"i.ini", FILE_ATTRIBUTE_NORMAL, false, L"*.ini", false, false},
        {"single-character wildcard", L"j.ini", FILE_ATTRIBUTE_NORMAL, false, L"?.ini", false,
         false},
        {"Japanese name", L"設定ファイル.ini", FILE_ATTRIBUTE_NORMAL, false, L"設定ファイル.ini",
         true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each row, so that "*.ini" or "?.ini" could match only this row's file.
        // An implementation that passed the path to a file search unchecked would find i.ini or
        // j.ini and fail here.
        WinTempFolder folder;
        if (c.directory) {
            folder.MakeDir(c.name);
        } else {
            folder.MakeFile(c.name, "x", c.attributes);
        }
        const std::string path = test::Utf8(folder.WideDir() + c.asked);
        EXPECT_EQ(FileExistsAt(path).present(), c.exists);
        // A false present() could also mean unknown, so this makes the "no" of a row a definite
        // absent.
        EXPECT_FALSE(FileExistsAt(path).unknown());
        EXPECT_EQ(IsListedFile(path).present(), c.listed);
        EXPECT_FALSE(IsListedFile(path).unknown());
    }
}

TEST(FileRelationWin32Test, PathsEndingInASeparatorOrEmptyAreNoFile) {
    WinTempFolder folder;
    // The folder does exist, yet its path with the final "\" must give absent, not unknown.
    EXPECT_TRUE(IsListedFile(folder.Dir()).absent());
    EXPECT_TRUE(FileExistsAt(folder.Dir()).absent());
    EXPECT_TRUE(IsListedFile("").absent());
    EXPECT_TRUE(FileExistsAt("").absent());
}

TEST(FileRelationWin32Test, ForwardSlashesSeparateNamesToo) {
    WinTempFolder folder;
    folder.MakeFile(L"k.ini");
    std::string path = folder.Dir() + "k.ini";
    for (char& c : path) {
        if (c == '\\')
            c = '/';
    }
    EXPECT_TRUE(FileExistsAt(path).present());
    EXPECT_TRUE(IsListedFile(path).present());
}

TEST(FileRelationWin32Test, HiddenOrSystemSettingsFileDoesNotCount) {
    const DWORD marks[] = {FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_SYSTEM};
    for (DWORD mark : marks) {
        SCOPED_TRACE(mark);
        WinTempFolder folder;
        const ProgramFolder program = ProgramFolder::At(folder.Dir(), "Brevalo");
        EXPECT_TRUE(IniExists(program).absent());
        folder.MakeFile(L"Brevalo.ini", "[DEFAULT]\r\n", mark);
        EXPECT_TRUE(IniExists(program).absent());
        // Only the attributes change here, with name and content kept, so the mark alone explains
        // the absent before. The same program object is asked all three times, so its answer has
        // to follow the disk.
        SetFileAttributesW((folder.WideDir() + L"Brevalo.ini").c_str(), FILE_ATTRIBUTE_NORMAL);
        EXPECT_TRUE(IniExists(program).present());
    }
}

TEST(FileRelationWin32Test, SettingsDirectoryDoesNotCount) {
    WinTempFolder folder;
    folder.MakeDir(L"Brevalo.ini");
    EXPECT_TRUE(IniExists(ProgramFolder::At(folder.Dir(), "Brevalo")).absent());
}

}  // namespace
}  // namespace brevalo
