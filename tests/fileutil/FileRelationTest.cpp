#include <gtest/gtest.h>

#include <filesystem>

#include "fileutil/FileRelation.h"
#include "fileutil/TempFolder.h"

namespace brevalo {
namespace {

using test::TempFolder;

class FileRelation : public ::testing::Test {
protected:
    void SetUp() override {
        folder.Write("ReadMe.txt", "text");
        folder.Write("empty.txt", "");
        std::filesystem::create_directory(folder.Path() / "sub");
        std::filesystem::create_directory(folder.Path() / "Brevalo.ini");
    }
    TempFolder folder;
};

TEST_F(FileRelation, FileExistsAtFindsFilesOnly) {
    struct Case {
        const char* name;
        bool expected;
    };
    const Case cases[] = {
        {"ReadMe.txt", true},   {"empty.txt", true},        {"sub", false},
        {"missing.txt", false}, {"sub/missing.txt", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FileExistsAt(folder.PathOf(c.name)), c.expected);
    }
    EXPECT_FALSE(FileExistsAt(""));
}

TEST_F(FileRelation, IsListedFileWantsAnOrdinaryFileOfExactlyThatName) {
    EXPECT_TRUE(IsListedFile(folder.PathOf("ReadMe.txt")));
    EXPECT_TRUE(IsListedFile(folder.PathOf("empty.txt")));
    EXPECT_FALSE(IsListedFile(folder.PathOf("sub")));
    EXPECT_FALSE(IsListedFile(folder.PathOf("missing.txt")));
    EXPECT_FALSE(IsListedFile(folder.Dir()));
    EXPECT_FALSE(IsListedFile(folder.PathOf("nowhere/ReadMe.txt")));
#ifndef _WIN32
    // Byte for byte, even where the file system would ignore letter case.
    EXPECT_FALSE(IsListedFile(folder.PathOf("README.TXT")));
    // No hidden marks on POSIX: a dot-file is an ordinary file.
    folder.Write(".Brevalo.ini", "[DEFAULT]\r\n");
    EXPECT_TRUE(IsListedFile(folder.PathOf(".Brevalo.ini")));
#endif
}

TEST_F(FileRelation, IniExistsOnlyForTheSettingsFileOfThatName) {
    // A directory named like the settings file does not count.
    EXPECT_FALSE(IniExists(folder.Folder("Brevalo")));
    EXPECT_FALSE(IniExists(folder.Folder("Other")));

    folder.Write("Other.ini", "");
    EXPECT_TRUE(IniExists(folder.Folder("Other")));
    // A renamed copy of the program looks for its own file.
    EXPECT_FALSE(IniExists(folder.Folder("Other2")));
}

}  // namespace
}  // namespace brevalo
