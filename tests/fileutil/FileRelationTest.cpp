#include <gtest/gtest.h>

#include <filesystem>

#include "fileutil/FileRelation.h"
#include "fileutil/TempFolder.h"
#include "support/Unprivileged.h"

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
        const Existence found = FileExistsAt(folder.PathOf(c.name));
        EXPECT_FALSE(found.unknown());
        EXPECT_EQ(found.present(), c.expected);
    }
    EXPECT_TRUE(FileExistsAt("").absent());
}

TEST_F(FileRelation, IsListedFileWantsAnOrdinaryFileOfExactlyThatName) {
    EXPECT_TRUE(IsListedFile(folder.PathOf("ReadMe.txt")).present());
    EXPECT_TRUE(IsListedFile(folder.PathOf("empty.txt")).present());
    EXPECT_TRUE(IsListedFile(folder.PathOf("sub")).absent());
    EXPECT_TRUE(IsListedFile(folder.PathOf("missing.txt")).absent());
    EXPECT_TRUE(IsListedFile(folder.Dir()).absent());
    EXPECT_TRUE(IsListedFile(folder.PathOf("nowhere/ReadMe.txt")).absent());
#ifndef _WIN32
    // Byte for byte, even where the file system would ignore letter case.
    EXPECT_TRUE(IsListedFile(folder.PathOf("README.TXT")).absent());
    // No hidden marks on POSIX: a dot-file is an ordinary file.
    folder.Write(".Brevalo.ini", "[DEFAULT]\r\n");
    EXPECT_TRUE(IsListedFile(folder.PathOf(".Brevalo.ini")).present());
#endif
}

TEST_F(FileRelation, IniExistsOnlyForTheSettingsFileOfThatName) {
    // A directory named like the settings file does not count.
    EXPECT_TRUE(IniExists(folder.Folder("Brevalo")).absent());
    EXPECT_TRUE(IniExists(folder.Folder("Other")).absent());

    folder.Write("Other.ini", "");
    EXPECT_TRUE(IniExists(folder.Folder("Other")).present());
    // A renamed copy of the program looks for its own file.
    EXPECT_TRUE(IniExists(folder.Folder("Other2")).absent());
}

TEST_F(FileRelation, AnUnknownFolderIsNoAnswer) {
    ProgramFolder unknown = folder.Folder("Other");
    unknown.found = false;
    const Existence exists = IniExists(unknown);
    ASSERT_TRUE(exists.unknown());
    EXPECT_FALSE(exists.error().reason.empty());
}

#ifndef _WIN32
// A test the system cannot answer is no "absent". A link that leads back to itself fails
// every stat, also for root, while its name is listed.
TEST_F(FileRelation, AStatThatFailsIsNoAnswer) {
    std::filesystem::create_symlink("Loop.ini", folder.Path() / "Loop.ini");
    const std::string path = folder.PathOf("Loop.ini");
    for (const Existence& found :
         {FileExistsAt(path), IsListedFile(path), IniExists(folder.Folder("Loop"))}) {
        ASSERT_TRUE(found.unknown());
        EXPECT_EQ(found.error().path, path);
        EXPECT_FALSE(found.error().reason.empty());
    }
    // The link itself is there.
    EXPECT_TRUE(AnythingAt(path).present());
}

// A folder that cannot be listed, and one that cannot be searched: the settings file and a
// file inside might be there.
TEST_F(FileRelation, AFolderThatCannotBeReadIsNoAnswer) {
    folder.Write("Set.ini", "[DEFAULT]\r\n");
    std::filesystem::create_directory(folder.Path() / "locked");
    folder.Write("locked/ReadMe.txt", "text");
    const std::string locked = folder.PathOf("locked/ReadMe.txt");
    const auto run = test::RunWhereAccessIsRefused(
        folder.Dir(),
        [&] {
            std::filesystem::permissions(
                folder.Path(),
                std::filesystem::perms::owner_write | std::filesystem::perms::owner_exec,
                std::filesystem::perm_options::replace);
            std::filesystem::permissions(folder.Path() / "locked", std::filesystem::perms::none,
                                         std::filesystem::perm_options::replace);
            std::error_code error;
            std::filesystem::directory_iterator listing(folder.Path(), error);
            return static_cast<bool>(error);
        },
        [&] {
            const auto answer = [](const Existence& found) {
                return found.unknown() ? "unknown: " + found.error().path
                                       : std::string(found.present() ? "present" : "absent");
            };
            return test::ChildValues{answer(IniExists(folder.Folder("Set"))),
                                     answer(FileExistsAt(locked)), answer(AnythingAt(locked))};
        });
    std::filesystem::permissions(folder.Path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    std::filesystem::permissions(folder.Path() / "locked", std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    if (!run) {
        GTEST_SKIP() << run.error();
    }
    EXPECT_EQ(*run, (test::ChildValues{"unknown: " + folder.PathOf("Set.ini"), "unknown: " + locked,
                                       "unknown: " + locked}));
}
#endif

}  // namespace
}  // namespace brevalo
