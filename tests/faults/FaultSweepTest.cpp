// Every file-system call of each command failed in turn. A command runs once undisturbed in a
// child process to learn its calls and its result; then once more per call and per fault
// the call can take (an errno, a short or zero-byte transfer, a kill), with the fault
// injector failing exactly that call. After each run and the next start (a minute later):
// every file holds its old bytes and mode or its new ones, the six defaults files are all
// old or all new, no temporary is left, a failure is told with a Japanese reason and a
// success is only reported when the result is the undisturbed one.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "faults/FaultInjector.h"
#include "fileutil/TempFolder.h"
#include "settings/StoreJournal.h"
#include "settings/UserDefaults.h"
#include "support/FaultSweepJudge.h"
#include "support/FaultSweepPaths.h"
#include "support/FileBytes.h"

namespace brevalo {
namespace {

using faults::Fault;
using test::Entries;
using test::FolderState;
using test::SweepOutcome;
using test::SweepPath;

std::string AttributesOf(const std::string& path) {
    std::vector<char> names(65536);
    const ssize_t size = listxattr(path.c_str(), names.data(), names.size());
    std::string text;
    for (ssize_t at = 0; at < size;) {
        const std::string name(names.data() + at);
        at += static_cast<ssize_t>(name.size()) + 1;
        std::vector<char> value(65536);
        const ssize_t length = getxattr(path.c_str(), name.c_str(), value.data(), value.size());
        text += name + "=" +
                std::string(value.data(), static_cast<std::size_t>(std::max<ssize_t>(length, 0))) +
                "\n";
    }
    return text;
}

// Every regular file of the folder: its bytes, permission bits, links and extended attributes.
FolderState Snapshot(const std::string& dir) {
    FolderState state;
    for (const std::string& name : Entries(dir)) {
        struct stat st {};
        if (lstat((dir + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            state[name] = test::SweptFile{test::ReadBytes(dir + "/" + name), st.st_mode & 07777,
                                          st.st_nlink, AttributesOf(dir + "/" + name)};
        }
    }
    return state;
}

test::SweepSystem Posix() {
    test::SweepSystem system;
    system.write = test::WriteBytes;
    system.mark = [](const std::string& path) { setxattr(path.c_str(), "user.origin", "x", 1, 0); };
    system.narrow = [](const std::string& path) { chmod(path.c_str(), 0640); };
    system.link = [](const std::string& existing, const std::string& second) {
        link(existing.c_str(), second.c_str());
    };
    system.leaveStaleTemporaries = [](const std::string& dir) {
        test::WriteBytes(dir + ".brevalo.ini.a1B2c3", "half");
        test::WriteBytes(dir + ".strINSTALL.sav.d4E5f6", "half");
    };
    system.deve = "Debian";
    system.newDeve = "Debian 12";
    return system;
}

std::vector<SweepPath> Paths() {
    return test::SweepPaths(Posix());
}

// Sends an outcome through a pipe as length-prefixed strings.
void Put(int fd, const std::string& text) {
    const std::size_t size = text.size();
    (void)!write(fd, &size, sizeof size);
    (void)!write(fd, text.data(), size);
}

std::optional<std::string> Get(FILE* in) {
    std::size_t size = 0;
    if (std::fread(&size, sizeof size, 1, in) != 1) {
        return std::nullopt;
    }
    std::string text(size, '\0');
    if (size > 0 && std::fread(text.data(), 1, size, in) != size) {
        return std::nullopt;
    }
    return text;
}

struct ChildResult {
    std::optional<SweepOutcome> outcome;  // none when the child was killed
    std::vector<faults::Op> calls;
    bool injected = false;
};

// Runs the path in a child with the nth call failing (0: none).
ChildResult RunChild(const SweepPath& path, const std::string& dir, std::size_t n, Fault fault) {
    int fds[2];
    if (pipe(fds) != 0) {
        return {};
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const auto arm = [&] {
            faults::Watch(dir);
            faults::FailAt(n, fault);
        };
        const SweepOutcome outcome = path.run(dir + "/", arm);
        const std::vector<faults::Op> calls = faults::Seen();
        const bool injected = faults::Injected();
        faults::StopWatching();
        Put(fds[1], outcome.success ? "1" : "0");
        Put(fds[1], injected ? "1" : "0");
        Put(fds[1], std::string(reinterpret_cast<const char*>(calls.data()), calls.size()));
        Put(fds[1], outcome.produced);
        Put(fds[1], std::to_string(outcome.reasons.size()));
        for (const std::string& r : outcome.reasons) {
            Put(fds[1], r);
        }
        Put(fds[1], std::to_string(outcome.notices.size()));
        for (const std::string& r : outcome.notices) {
            Put(fds[1], r);
        }
        close(fds[1]);
        _exit(0);
    }
    close(fds[1]);
    FILE* in = fdopen(fds[0], "rb");
    ChildResult result;
    SweepOutcome outcome;
    auto success = Get(in);
    auto injected = Get(in);
    auto calls = Get(in);
    auto produced = Get(in);
    bool complete = success && injected && calls && produced;
    if (complete) {
        outcome.success = *success == "1";
        result.injected = *injected == "1";
        for (char c : *calls) {
            result.calls.push_back(static_cast<faults::Op>(c));
        }
        outcome.produced = *produced;
        for (auto* list : {&outcome.reasons, &outcome.notices}) {
            auto count = Get(in);
            complete = complete && count.has_value();
            for (std::size_t i = 0; complete && i < std::stoul(*count); ++i) {
                auto text = Get(in);
                complete = text.has_value();
                if (text) {
                    list->push_back(*text);
                }
            }
        }
    }
    std::fclose(in);
    int status = 0;
    waitpid(pid, &status, 0);
    if (complete && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        result.outcome = outcome;
    }
    return result;
}

// The next start, a minute or more after the run: what the run left is that old by then.
// After a Save, the next Save into the folder too.
void NextStart(const std::string& dir, bool savesReadMe) {
    const timeval longAgo[2] = {{time(nullptr) - 120, 0}, {time(nullptr) - 120, 0}};
    for (const std::string& name : Entries(dir)) {
        utimes((dir + "/" + name).c_str(), longAgo);
    }
    const pid_t pid = fork();
    if (pid == 0) {
        // As Form1's start-up: a store cut off is settled before anything is read.
        (void)RecoverInterruptedStore(test::SweepFolder(dir + "/"));
        RemoveStaleTemporaries(test::SweepFolder(dir + "/"));
        if (savesReadMe) {
            (void)test::RunSave(dir + "/", false);
        }
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
}

class FaultSweep : public testing::TestWithParam<std::size_t> {
protected:
    void SetUp() override { ASSERT_FALSE(dir.empty()); }
    test::TempFolder folder;
    std::string dir = folder.Path().string();
};

TEST_P(FaultSweep, EveryCallFailedInTurnLosesNothingAndSaysSoInJapanese) {
    const SweepPath path = Paths()[GetParam()];
    path.prepare(dir + "/");
    const FolderState before = Snapshot(dir);

    const ChildResult baseline = RunChild(path, dir, 0, Fault::Eio);
    ASSERT_TRUE(baseline.outcome.has_value()) << "the undisturbed run did not finish";
    ASSERT_TRUE(baseline.outcome->success) << "the undisturbed run failed";
    ASSERT_FALSE(baseline.calls.empty()) << "no file-system call was seen";
    test::SweepJudge judge(path, before, Snapshot(dir), baseline.outcome->produced);

    for (std::size_t n = 1; n <= baseline.calls.size(); ++n) {
        const faults::Op op = baseline.calls[n - 1];
        for (Fault fault : faults::kAllFaults) {
            if (!faults::Applies(fault, op)) {
                continue;
            }
            test::Clear(dir);
            path.prepare(dir + "/");
            const ChildResult run = RunChild(path, dir, n, fault);
            const std::string trial = std::string(faults::FaultName(fault)) + " at call " +
                                      std::to_string(n) + " (" + std::string(faults::OpName(op)) +
                                      ")";
            const FolderState result = Snapshot(dir);
            NextStart(dir, path.savesReadMe);
            const FolderState settled = Snapshot(dir);

            // A store cut off is settled by the next start, so OK's kills are judged by what
            // that start leaves; its failures and successes both right after the run and after
            // the next start (a journal left behind must not undo a reported success). A
            // killed Save is judged as it left the folder: the next start saves anew.
            const bool killed = !run.outcome;
            std::vector<const FolderState*> judged;
            if (!killed || !path.changesDefaults) {
                judged.push_back(&result);
            }
            if (path.changesDefaults) {
                judged.push_back(&settled);
            }
            judge.Judge(trial, judged, settled, run.outcome);
        }
    }
    judge.Report("", baseline.calls.size());
}

INSTANTIATE_TEST_SUITE_P(Paths, FaultSweep, testing::Range<std::size_t>(0, Paths().size()),
                         [](const testing::TestParamInfo<std::size_t>& param) {
                             return std::string(Paths()[param.param].name);
                         });

}  // namespace
}  // namespace brevalo
