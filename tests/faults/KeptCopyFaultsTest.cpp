// A write in place (a file with a second name) killed at each of its file calls in turn:
// after the next start the file holds its old bytes or its new ones, and both names still
// show the one file.
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "faults/FaultInjector.h"
#include "fileutil/FileIo.h"
#include "fileutil/FolderFiles.h"
#include "fileutil/TempFolder.h"
#include "support/FileBytes.h"

namespace brevalo {
namespace {

using test::ReadBytes;
using test::WriteBytes;

TEST(KeptCopyFaults, AWriteInPlaceKilledAtAnyCallIsOldOrNewAfterTheNextStart) {
    const test::TempFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    const std::string dir = folder.Dir();
    const std::string file = dir + "ReadMe.txt", other = dir + "ReadMe-link.txt";
    const std::string oldBytes(70000, 'o'), newBytes(90000, 'n');

    std::size_t kills = 0;
    for (std::size_t n = 1; n < 1000; ++n) {
        for (const std::string& name : RegularFileNames(dir)) {
            std::remove((dir + name).c_str());
        }
        WriteBytes(file, oldBytes);
        ASSERT_EQ(link(file.c_str(), other.c_str()), 0);
        const pid_t pid = fork();
        if (pid == 0) {
            faults::Watch(dir.substr(0, dir.size() - 1));
            faults::FailAt(n, faults::Fault::Kill);
            (void)WriteFileAtomically(file, newBytes);
            _exit(faults::Injected() ? 1 : 0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            break;  // past the last call: the write went through undisturbed
        }
        ++kills;
        // The next start, a minute or more later.
        const timeval longAgo[2] = {{time(nullptr) - 120, 0}, {time(nullptr) - 120, 0}};
        for (const std::string& name : RegularFileNames(dir)) {
            utimes((dir + name).c_str(), longAgo);
        }
        RemoveStaleTemporaries(dir, {"ReadMe.txt"}, std::chrono::minutes(1));
        const std::string now = ReadBytes(file);
        EXPECT_TRUE(now == oldBytes || now == newBytes)
            << "killed at call " << n << ": " << now.size() << " bytes";
        EXPECT_EQ(ReadBytes(other), now) << "killed at call " << n;
        EXPECT_EQ(RegularFileNames(dir).size(), 2u) << "killed at call " << n;
    }
    EXPECT_GT(kills, 5u);
}

}  // namespace
}  // namespace brevalo
