/*
 * Checks how paths are cut and joined as text, and that the running executable's folder comes in
 * the form this joining needs. The trailing separator ties the tests together: the directory part
 * keeps it, so a file name can be appended directly. Only the ProgramDir test looks at the disk;
 * the others compare literals from tables or fixed calls.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "fileutil/PathText.h"
#include "fileutil/ProgramDir.h"

namespace brevalo {
namespace {

struct TextCase {
    const char* input;
    const char* expected;
};

TEST(WithTrailingSeparator, AppendsOnlyWhereMissing) {
    // An empty path must stay empty: with a separator added it would turn from a relative path
    // into the root. On POSIX a backslash is an ordinary character, so "back\slash" still gets its
    // "/".
    const TextCase cases[] = {
#ifdef _WIN32
        {"C:\\Tools\\Brevalo", "C:\\Tools\\Brevalo\\"},
        {"C:\\Tools\\Brevalo\\", "C:\\Tools\\Brevalo\\"},
        {"C:\\", "C:\\"},
        {"C:/Tools/", "C:/Tools/"},
        {"\\\\server\\share", "\\\\server\\share\\"},
#else
        {"/opt/brevalo", "/opt/brevalo/"},
        {"/opt/brevalo/", "/opt/brevalo/"},
        {"/", "/"},
        {"relative", "relative/"},
        {"back\\slash", "back\\slash/"},
#endif
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(WithTrailingSeparator(c.input), c.expected);
    }
}

TEST(PathText, SplitsDirectoryNameAndExtension) {
    struct Case {
        const char* path;
        const char* dir;
        const char* name;
        const char* base;
    };
    const Case cases[] = {
        {"/opt/brevalo/Brevalo", "/opt/brevalo/", "Brevalo", "Brevalo"},
        {"/opt/b.d/Brevalo.exe", "/opt/b.d/", "Brevalo.exe", "Brevalo"},
        {"/opt/My.Tool.bin", "/opt/", "My.Tool.bin", "My.Tool"},
        {"/opt/.hidden", "/opt/", ".hidden", ".hidden"},
        {"Brevalo", "", "Brevalo", "Brevalo"},
        {"/opt/", "/opt/", "", ""},
        {"/", "/", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(DirectoryPart(c.path), c.dir);
        EXPECT_EQ(FileNamePart(c.path), c.name);
        // The extension is cut from the name alone, so the dot in "b.d" plays no part. Only the
        // last dot counts ("My.Tool.bin" gives "My.Tool"), and a leading one starts no extension
        // (".hidden" stays whole).
        EXPECT_EQ(WithoutLastExtension(FileNamePart(c.path)), c.base);
    }
}

// The test binary is the running executable; CMake tells where it was built.
TEST(ProgramDir, IsTheRunningExecutablesDirectoryWithSeparator) {
    const ProgramFolder folder = ProgramFolder::OfRunningExecutable();
    ASSERT_TRUE(folder.found);
    const std::string& dir = folder.dir;
    // back() on an empty string is undefined, so the test must stop here.
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), kPathSeparator);
    EXPECT_TRUE(
        std::filesystem::is_regular_file(std::filesystem::path(dir + BREVALO_TEST_EXE_NAME)))
        << dir;
#ifndef _WIN32
    // Under wine the build's path names another drive's view of the same folder.
    EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::path(dir),
                                            std::filesystem::path(BREVALO_TEST_EXE_DIR)))
        << dir << " vs " << BREVALO_TEST_EXE_DIR;
#endif
    EXPECT_EQ(folder.baseName, BREVALO_TEST_EXE_BASE);
}

TEST(IniPath, IsTheFolderAndTheBaseName) {
    EXPECT_EQ(IniPath(ProgramFolder::At("/opt/brevalo/", "Brevalo")), "/opt/brevalo/Brevalo.ini");
    EXPECT_EQ(IniPath(ProgramFolder::At("/opt/brevalo/", "Copy")), "/opt/brevalo/Copy.ini");
}

}  // namespace
}  // namespace brevalo
