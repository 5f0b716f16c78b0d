#pragma once
// Tests of refused file access, run as root too: root ignores permission bits, so a root
// test runs the code under test in a forked child that has dropped to uid/gid 65534 and
// sends back what it saw. An ordinary user runs it in the test's own process.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/Expected.h"

#ifndef _WIN32
#include <grp.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#endif

namespace brevalo::test {

// What the code under test reported, as texts; a test picks its own meaning for each.
using ChildValues = std::vector<std::string>;
using ChildRun = std::function<ChildValues()>;

#ifndef _WIN32

inline constexpr unsigned kUnprivilegedId = 65534;  // nobody / nogroup

inline bool IsRoot() {
    return geteuid() == 0;
}

namespace unprivileged_detail {

enum ChildExit : int { kRan = 0, kCannotDrop = 3, kCannotReach = 4 };

inline bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// A flag byte (1 when an expectation failed in the child), then each value as its 8-byte
// length and its bytes.
inline std::string Encode(bool failed, const ChildValues& values) {
    std::string bytes(1, failed ? '\1' : '\0');
    for (const std::string& value : values) {
        const std::uint64_t size = value.size();
        char length[sizeof size];
        std::memcpy(length, &size, sizeof size);
        bytes.append(length, sizeof size);
        bytes += value;
    }
    return bytes;
}

inline bool Decode(const std::string& bytes, bool& failed, ChildValues& values) {
    if (bytes.empty()) {
        return false;
    }
    failed = bytes[0] != '\0';
    std::size_t at = 1;
    while (at < bytes.size()) {
        std::uint64_t size = 0;
        if (bytes.size() - at < sizeof size) {
            return false;
        }
        std::memcpy(&size, bytes.data() + at, sizeof size);
        at += sizeof size;
        if (bytes.size() - at < size) {
            return false;
        }
        values.push_back(bytes.substr(at, static_cast<std::size_t>(size)));
        at += static_cast<std::size_t>(size);
    }
    return true;
}

inline bool DropRoot() {
    const gid_t group = kUnprivilegedId;
    return setgroups(1, &group) == 0 && setgid(kUnprivilegedId) == 0 &&
           setuid(kUnprivilegedId) == 0 && geteuid() == kUnprivilegedId;
}

}  // namespace unprivileged_detail

// Runs fn in a forked child and returns what it returned. A root parent's child first drops
// to uid/gid 65534. The child must be able to enter `folder`, or the refusals a test sees
// would come from the unreachable path instead of from the files in it. The error says why
// the run could not be arranged; a child that died or failed an expectation also fails the
// running test.
inline Expected<ChildValues, std::string> RunInChildWithoutRoot(const std::string& folder,
                                                                const ChildRun& fn) {
    namespace detail = unprivileged_detail;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        return MakeUnexpected(std::string("no pipe to a child: ") + std::strerror(errno));
    }
    // Output still buffered here would be written twice, once by each process.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeFds[0]);
        if (IsRoot() && !detail::DropRoot()) {
            _exit(detail::kCannotDrop);
        }
        if (access(folder.c_str(), X_OK) != 0) {
            _exit(detail::kCannotReach);
        }
        const bool failedBefore = ::testing::Test::HasFailure();
        const ChildValues values = fn();
        const bool failed = !failedBefore && ::testing::Test::HasFailure();
        const std::string bytes = detail::Encode(failed, values);
        const bool sent = detail::WriteAll(pipeFds[1], bytes.data(), bytes.size());
        close(pipeFds[1]);
        std::fflush(stdout);
        std::fflush(stderr);
        // _exit: no destructor or exit handler of the parent's test may run here.
        _exit(sent ? detail::kRan : 1);
    }
    close(pipeFds[1]);
    if (pid < 0) {
        close(pipeFds[0]);
        return MakeUnexpected(std::string("could not fork: ") + std::strerror(errno));
    }
    std::string bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    close(pipeFds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (code == detail::kCannotDrop) {
        return MakeUnexpected(std::string(
            "running as root and unable to drop to uid/gid 65534, so permissions cannot apply"));
    }
    if (code == detail::kCannotReach) {
        return MakeUnexpected("uid 65534 cannot reach " + folder +
                              " (point TMPDIR at a folder every user can enter)");
    }
    bool failed = false;
    ChildValues values;
    if (code != detail::kRan || !detail::Decode(bytes, failed, values)) {
        ADD_FAILURE() << "the child running the code under test died (exit status " << code << ", "
                      << bytes.size() << " bytes reported)";
        return MakeUnexpected(std::string("the child died"));
    }
    if (failed) {
        ADD_FAILURE() << "an expectation failed in the child; its message is above";
    }
    return values;
}

// Runs fn where the permission bits of the files in `folder` hold: in this process for an
// ordinary user; for root, in a child as uid/gid 65534, after handing `folder` and the
// entries in it to that user, so it stands to them as the files' owner, as an ordinary user
// does to its own files.
inline Expected<ChildValues, std::string> RunWhereFilePermissionsApply(const std::string& folder,
                                                                       const ChildRun& fn) {
    if (!IsRoot()) {
        return fn();
    }
    std::vector<std::string> paths{folder};
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        paths.push_back(entry.path().string());
    }
    if (error) {
        return MakeUnexpected("cannot list " + folder + ": " + error.message());
    }
    for (const std::string& path : paths) {
        if (lchown(path.c_str(), kUnprivilegedId, kUnprivilegedId) != 0) {
            return MakeUnexpected("cannot hand " + path + " to uid 65534: " + std::strerror(errno));
        }
    }
    return RunInChildWithoutRoot(folder, fn);
}

#else

// Windows has no root that ignores the read-only attribute: the test's own process will do.
inline bool IsRoot() {
    return false;
}

inline Expected<ChildValues, std::string> RunWhereFilePermissionsApply(const std::string&,
                                                                       const ChildRun& fn) {
    return fn();
}

#endif

// Runs fn where the permission bits hold, but only once refused() shows, in the same place,
// that they really refuse this user; otherwise the error says why the check cannot be made.
inline Expected<ChildValues, std::string> RunWhereAccessIsRefused(
    const std::string& folder, const std::function<bool()>& refused, const ChildRun& fn,
    const std::string& notRefused = "permissions are not enforced for this user") {
    const auto run = RunWhereFilePermissionsApply(folder, [&] {
        if (!refused()) {
            return ChildValues{};
        }
        ChildValues values{"enforced"};
        for (std::string& value : fn()) {
            values.push_back(std::move(value));
        }
        return values;
    });
    if (!run) {
        return run;
    }
    if (run->empty()) {
        return MakeUnexpected(notRefused);
    }
    return ChildValues(run->begin() + 1, run->end());
}

}  // namespace brevalo::test
