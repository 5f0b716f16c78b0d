// The locks a running copy of the program holds: one taker at a time, and a folder's lock
// that makes nothing in the folder where the system can lock the folder itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fileutil/FileLock.h"
#include "fileutil/TempFolder.h"

namespace brevalo {
namespace {

using test::TempFolder;

TEST(FileLock, AFolderIsLockedByOneTakerAtATimeAndFreeOnceLetGo) {
    TempFolder folder;
    const std::string fallback = folder.PathOf(".lock");
    {
        auto held = FileLock::TryTakeFolder(folder.Dir(), fallback);
        ASSERT_TRUE(held && *held);
        auto second = FileLock::TryTakeFolder(folder.Dir(), fallback);
        ASSERT_TRUE(second);
        EXPECT_FALSE(*second) << "taken twice";
#ifdef _WIN32
        // No folder lock here: the lock file stands while held.
        EXPECT_EQ(folder.Names(), std::vector<std::string>{".lock"});
#else
        // The folder itself is locked: no file made, none for its flush to carry.
        EXPECT_TRUE(folder.Names().empty());
#endif
    }
    EXPECT_TRUE(folder.Names().empty());
    auto again = FileLock::TryTakeFolder(folder.Dir(), fallback);
    ASSERT_TRUE(again);
    EXPECT_TRUE(*again) << "still held after it was let go";
}

// Where no folder can be locked (here: the "folder" is a file), the lock file stands in,
// held once, and goes with the lock.
TEST(FileLock, WhereTheFolderCannotBeLockedTheLockFileStandsIn) {
    TempFolder folder;
    folder.Write("plain", "x");
    const std::string fallback = folder.PathOf(".lock");
    {
        auto held = FileLock::TryTakeFolder(folder.PathOf("plain"), fallback);
        ASSERT_TRUE(held && *held);
        EXPECT_TRUE(folder.Exists(".lock"));
        auto second = FileLock::TryTakeFolder(folder.PathOf("plain"), fallback);
        ASSERT_TRUE(second);
        EXPECT_FALSE(*second) << "taken twice";
    }
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"plain"});
}

}  // namespace
}  // namespace brevalo
