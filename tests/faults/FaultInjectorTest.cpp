// The fault injector itself: it counts only the calls on the watched folder and makes
// exactly the armed one fail the way it was told.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "faults/FaultInjector.h"

namespace brevalo {
namespace {

using faults::Fault;
using faults::Op;

// Checks the fault injector against real open, write and close calls. Each test gets a fresh
// temporary folder to watch, and the first also uses a path outside it as a control. A test calls
// Watch, then FailAt, then OpenWriteClose, and compares what the caller saw with what the injector
// recorded. The injector is armed through free functions, so its state outlives a test unless
// TearDown stops it; the kill is armed in a forked child to spare the test program.
class FaultInjector : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = testing::TempDir() + "brevalo-inject-XXXXXX";
        // mkdtemp writes the folder's real name over the X's, so it needs a writable buffer ending
        // in a null.
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        ASSERT_NE(mkdtemp(buffer.data()), nullptr);
        dir = buffer.data();
        outside = testing::TempDir() + "brevalo-inject-outside";
    }
    void TearDown() override {
        faults::StopWatching();
        std::remove((dir + "/f").c_str());
        std::remove(outside.c_str());
        // rmdir takes only an empty folder, so the file has to go first.
        rmdir(dir.c_str());
    }
    std::string dir, outside;
};

// open, write, close on a file of the folder, then the same outside it; the write's
// result and errno, as the caller sees them.
struct Written {
    ssize_t result;
    int err;
};

Written OpenWriteClose(const std::string& path) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        // -2 keeps a failed open apart from a failed write, which returns -1.
        return {-2, errno};
    }
    // A write that succeeds need not reset errno, and the Short and Zero cases expect 0.
    errno = 0;
    const ssize_t n = write(fd, "0123456789", 10);
    // Saved before close, which may set errno itself.
    const int err = errno;
    close(fd);
    return {n, err};
}

TEST_F(FaultInjector, CountsOnlyTheWatchedFolderAndFailsTheArmedCall) {
    struct Case {
        Fault fault;
        ssize_t result;
        int err;
    };
    const Case cases[] = {
        {Fault::Eio, -1, EIO},     {Fault::Enospc, -1, ENOSPC}, {Fault::Eacces, -1, EACCES},
        {Fault::Eintr, -1, EINTR}, {Fault::Short, 5, 0},        {Fault::Zero, 0, 0},
    };
    for (const Case& c : cases) {
        faults::Watch(dir);
        // Call 2 is the write inside dir. Were the outside calls counted, the fault would hit the
        // outside write instead.
        faults::FailAt(2, c.fault);
        const Written outsideFirst = OpenWriteClose(outside);
        const Written inside = OpenWriteClose(dir + "/f");
        faults::StopWatching();
        EXPECT_EQ(outsideFirst.result, 10) << faults::FaultName(c.fault);
        EXPECT_EQ(inside.result, c.result) << faults::FaultName(c.fault);
        EXPECT_EQ(inside.err, c.err) << faults::FaultName(c.fault);
        EXPECT_TRUE(faults::Injected()) << faults::FaultName(c.fault);
        EXPECT_EQ(faults::Seen(), (std::vector<Op>{Op::Open, Op::Write, Op::Close}))
            << faults::FaultName(c.fault);
    }
}

TEST_F(FaultInjector, AFaultThatDoesNotFitTheCallLeavesItAlone) {
    faults::Watch(dir);
    faults::FailAt(1, Fault::Zero);  // the first call is an open
    const Written inside = OpenWriteClose(dir + "/f");
    EXPECT_EQ(inside.result, 10);
    EXPECT_FALSE(faults::Injected());
}

TEST_F(FaultInjector, AKillStopsTheProcessBeforeTheCallIsMade) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        faults::Watch(dir);
        // Call 3 is the close, so the open and the ten-byte write are already done.
        faults::FailAt(3, Fault::Kill);
        (void)OpenWriteClose(dir + "/f");
        // Reached only if no kill came; the parent then sees a normal exit and fails at
        // WIFSIGNALED.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    struct stat st {};
    ASSERT_EQ(stat((dir + "/f").c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 10) << "the write before the kill was made";
}

}  // namespace
}  // namespace brevalo
