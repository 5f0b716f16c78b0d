// OK's store of all six defaults files as one change: every rename it makes failed in turn
// leaves all six as they were and says that nothing changed; killed at any of them, the next
// start finds all six old or all six new.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "faults/FaultInjector.h"
#include "fileutil/FileLock.h"
#include "fileutil/TempFolder.h"
#include "settings/StoreJournal.h"
#include "settings/TemplateFile.h"
#include "settings/UserDefaults.h"
#include "support/FileBytes.h"

namespace brevalo {
namespace {

using faults::Fault;
using faults::Op;

using test::Entries;
using test::ReadBytes;
using test::WriteBytes;

class StoreJournal : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir.empty());
        folder = ProgramFolder::At(dir + "/", "brevalo");
        names.emplace_back("brevalo.ini");
        for (TemplateFile file : kTemplateOrder) {
            names.emplace_back(TemplateFileName(file));
            values.Template(file) = "新しい " + std::string(TemplateFileName(file)) + "\r\n";
        }
        values.maker = "新しい作者";
        values.cutLine1 = "40";
        values.cutLine2 = "80";
    }

    void WriteOld() const {
        test::Clear(dir);
        WriteBytes(dir + "/brevalo.ini",
                   "[DEFAULT]\r\nMAKER=old\r\nCUTLINE1=40\r\nCUTLINE2=80\r\n");
        for (TemplateFile file : kTemplateOrder) {
            WriteBytes(TemplatePath(folder, file), "old " + std::string(TemplateFileName(file)));
        }
    }

    std::vector<std::string> Contents() const {
        std::vector<std::string> contents;
        for (const std::string& name : names) {
            contents.push_back(ReadBytes(dir + "/" + name));
        }
        return contents;
    }

    // Runs the command in a child with the nth call on the folder failing (0: none); the
    // command's exit status, -1 when killed. The calls the child made come back through
    // `calls`.
    int InChild(const std::function<int()>& command, std::size_t n, Fault fault,
                std::vector<Op>* calls) const {
        int fds[2];
        if (pipe(fds) != 0) {
            return -1;
        }
        const pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            faults::Watch(dir);
            faults::FailAt(n, fault);
            const int result = command();
            const std::vector<Op> seen = faults::Seen();
            faults::StopWatching();
            (void)!write(fds[1], seen.data(), seen.size());
            close(fds[1]);
            _exit(result);
        }
        close(fds[1]);
        std::vector<Op> seen;
        Op op{};
        while (read(fds[0], &op, 1) == 1) {
            seen.push_back(op);
        }
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        if (calls != nullptr) {
            *calls = seen;
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Stores as InChild runs a command; 0 stored, 1 failed with no file left changed, 2
    // failed with only the response template left changed, 3 with others.
    int StoreInChild(std::size_t n, Fault fault, std::vector<Op>* calls = nullptr) const {
        return InChild(
            [&] {
                std::vector<std::string> leftChanged;
                const IoStatus status = Store(folder, values, before, &leftChanged);
                const bool onlyResponsLeft =
                    leftChanged ==
                    std::vector<std::string>{TemplatePath(folder, TemplateFile::Responsibility)};
                return status.ok() ? 0 : leftChanged.empty() ? 1 : onlyResponsLeft ? 2 : 3;
            },
            n, fault, calls);
    }

    // As the program's start-up, before it reads anything.
    void NextStart() const {
        ASSERT_TRUE(RecoverInterruptedStore(folder).ok());
        RemoveStaleTemporaries(folder);
    }

    test::TempFolder temp;
    std::string dir = temp.Path().string();
    ProgramFolder folder;
    std::vector<std::string> names;
    UserDefaults values;
    const LoadedDefaults* before = nullptr;
};

TEST_F(StoreJournal, EveryRenameFailedOrKilledLeavesAllSixOldOrAllSixNew) {
    WriteOld();
    const std::vector<std::string> oldContents = Contents();
    std::vector<Op> calls;
    ASSERT_EQ(StoreInChild(0, Fault::Eio, &calls), 0);
    const std::vector<std::string> newContents = Contents();
    for (std::size_t i = 0; i < names.size(); ++i) {
        ASSERT_NE(newContents[i], oldContents[i]) << names[i];
    }
    std::vector<std::size_t> renames;
    for (std::size_t n = 1; n <= calls.size(); ++n) {
        if (calls[n - 1] == Op::Rename) {
            renames.push_back(n);
        }
    }
    ASSERT_GE(renames.size(), names.size()) << "one rename a file at least";

    for (std::size_t rename : renames) {
        const std::string at = "rename at call " + std::to_string(rename);
        WriteOld();
        EXPECT_EQ(StoreInChild(rename, Fault::Eio), 1)
            << "not a failure that changed nothing, " << at;
        EXPECT_EQ(Contents(), oldContents) << "a failed " << at;
        NextStart();
        EXPECT_EQ(Contents(), oldContents) << "the start after a failed " << at;

        WriteOld();
        EXPECT_EQ(StoreInChild(rename, Fault::Kill), -1) << "not killed at " << at;
        NextStart();
        const std::vector<std::string> settled = Contents();
        EXPECT_TRUE(settled == oldContents || settled == newContents)
            << "neither all old nor all new after a kill at " << at;
    }
}

TEST_F(StoreJournal, AStartAfterAKillBetweenTwoRenamesPutsTheReplacedFilesBack) {
    WriteOld();
    const std::vector<std::string> oldContents = Contents();
    std::vector<Op> calls;
    ASSERT_EQ(StoreInChild(0, Fault::Eio, &calls), 0);
    // Killed at the last rename: every file but the one it would put in place is new.
    const auto last = std::find(calls.rbegin(), calls.rend(), Op::Rename);
    ASSERT_NE(last, calls.rend());
    WriteOld();
    ASSERT_EQ(StoreInChild(static_cast<std::size_t>(calls.rend() - last), Fault::Kill), -1);
    const std::vector<std::string> killed = Contents();
    ASSERT_NE(killed, oldContents) << "the kill came before any file was put in place";

    // Whatever the start reads next is the old defaults, and nothing of the store is left.
    NextStart();
    EXPECT_EQ(Contents(), oldContents);
    EXPECT_EQ(Load(folder).values.maker, "old");
    std::vector<std::string> left = Entries(dir);
    std::erase_if(left, [&](const std::string& entry) {
        return std::find(names.begin(), names.end(), entry) != names.end();
    });
    // Only the killed store's temporaries, too young yet for the cleaning to take.
    for (const std::string& entry : left) {
        EXPECT_EQ(entry.rfind("-keep"), std::string::npos) << entry;
        EXPECT_EQ(entry.find("journal"), std::string::npos) << entry;
    }
}

// The start's undoing of a store killed between two renames, with each of its own calls
// failed or killed in turn: a start that says it settled the store leaves all six old, and
// one that failed or died leaves what the start after it settles.
TEST_F(StoreJournal, EveryCallOfTheStartsUndoingFailedInTurnStillEndsAllOld) {
    WriteOld();
    const std::vector<std::string> oldContents = Contents();
    std::vector<Op> storeCalls;
    ASSERT_EQ(StoreInChild(0, Fault::Eio, &storeCalls), 0);
    const auto lastRename = std::find(storeCalls.rbegin(), storeCalls.rend(), Op::Rename);
    ASSERT_NE(lastRename, storeCalls.rend());
    const std::size_t killAt = static_cast<std::size_t>(storeCalls.rend() - lastRename);
    const auto cutOff = [&] {
        WriteOld();
        return StoreInChild(killAt, Fault::Kill) == -1;
    };
    const auto recover = [&] { return RecoverInterruptedStore(folder).ok() ? 0 : 1; };
    ASSERT_TRUE(cutOff());
    std::vector<Op> calls;
    ASSERT_EQ(InChild(recover, 0, Fault::Eio, &calls), 0);
    ASSERT_EQ(Contents(), oldContents);

    for (std::size_t n = 1; n <= calls.size(); ++n) {
        for (Fault fault : {Fault::Eio, Fault::Enospc, Fault::Short, Fault::Kill}) {
            if (!faults::Applies(fault, calls[n - 1])) {
                continue;
            }
            const std::string trial = std::string(faults::FaultName(fault)) + " at call " +
                                      std::to_string(n) + " (" +
                                      std::string(faults::OpName(calls[n - 1])) + ")";
            ASSERT_TRUE(cutOff()) << trial;
            const int result = InChild(recover, n, fault, nullptr);
            if (result == 0) {
                EXPECT_EQ(Contents(), oldContents) << "settled, it said, after " << trial;
            }
            NextStart();
            EXPECT_EQ(Contents(), oldContents) << "the start after " << trial;
            for (const std::string& entry : Entries(dir)) {
                EXPECT_TRUE(entry.find("-keep") == std::string::npos &&
                            entry.find("journal") == std::string::npos)
                    << entry << " left after " << trial;
            }
        }
    }
}

// A template that could not be read when the dialog opened (here: too large to read) and
// that the user agreed to replace has no copy: it is put in place last, so that a failure
// before it changes nothing, and a kill after it lets the store stand.
TEST_F(StoreJournal, AFileReplacedWithoutACopyIsPutInPlaceLastAndToldWhenLeftChanged) {
    const std::string tooLarge(kMaxTemplateBytes + 1, 'x');
    const auto writeOld = [&] {
        WriteOld();
        WriteBytes(TemplatePath(folder, TemplateFile::Responsibility), tooLarge);
    };
    writeOld();
    const LoadedDefaults loaded = Load(folder);
    ASSERT_EQ(loaded.templates[2].state, FileRead::State::Failed);
    before = &loaded;
    const std::vector<std::string> oldContents = Contents();
    std::vector<Op> calls;
    ASSERT_EQ(StoreInChild(0, Fault::Eio, &calls), 0);
    const std::vector<std::string> newContents = Contents();
    const auto lastRename = std::find(calls.rbegin(), calls.rend(), Op::Rename);
    ASSERT_NE(lastRename, calls.rend());
    const std::size_t rename = static_cast<std::size_t>(calls.rend() - lastRename);
    const auto journalRemoval =
        std::find(calls.begin() + static_cast<std::ptrdiff_t>(rename), calls.end(), Op::Unlink);
    ASSERT_NE(journalRemoval, calls.end());
    const std::size_t removal = static_cast<std::size_t>(journalRemoval - calls.begin()) + 1;
    std::vector<std::string> onlyResponsNew = oldContents;
    onlyResponsNew[3] = newContents[3];  // names: the settings file, then the templates

    // The last rename is the template's: failed or killed there, all six stay old.
    writeOld();
    EXPECT_EQ(StoreInChild(rename, Fault::Eio), 1);
    EXPECT_EQ(Contents(), oldContents);
    writeOld();
    EXPECT_EQ(StoreInChild(rename, Fault::Kill), -1);
    NextStart();
    EXPECT_EQ(Contents(), oldContents);

    // After it only the journal's removal is left. Failing, the others are put back and the
    // message names the one that cannot be; killed, the next start lets the store stand.
    writeOld();
    EXPECT_EQ(StoreInChild(removal, Fault::Eio), 2);
    EXPECT_EQ(Contents(), onlyResponsNew);
    writeOld();
    EXPECT_EQ(StoreInChild(removal, Fault::Kill), -1);
    NextStart();
    EXPECT_EQ(Contents(), newContents);
}

// A second copy of the program that starts while the first one's OK is under way finds its
// journal and copies. It must leave them to the copy that holds the store's lock; and a store
// must not run beside another copy's.
TEST_F(StoreJournal, AStartOrAStoreWhileAnotherCopyStoresLeavesThatStoreAlone) {
    WriteOld();
    const std::vector<std::string> oldContents = Contents();
    std::vector<Op> calls;
    ASSERT_EQ(StoreInChild(0, Fault::Eio, &calls), 0);
    const auto lastRename = std::find(calls.rbegin(), calls.rend(), Op::Rename);
    ASSERT_NE(lastRename, calls.rend());
    WriteOld();
    // Stopped between two renames, as another copy's store is for a moment.
    ASSERT_EQ(StoreInChild(static_cast<std::size_t>(calls.rend() - lastRename), Fault::Kill), -1);
    const std::vector<std::string> underWay = Contents();
    ASSERT_NE(underWay, oldContents);

    {
        auto held = TryTakeStoreLock(folder);
        ASSERT_TRUE(held && *held) << "the lock of a killed store is free";
        EXPECT_TRUE(RecoverInterruptedStore(folder).ok());
        EXPECT_EQ(Contents(), underWay) << "a store under way was undone by another start";
        std::vector<std::string> leftChanged;
        const IoStatus stored = Store(folder, values, before, &leftChanged);
        ASSERT_TRUE(stored.failed()) << "stored beside another copy's store";
        EXPECT_EQ(stored.error().reason, StoreBusyReason());
        EXPECT_TRUE(leftChanged.empty());
        EXPECT_EQ(Contents(), underWay);
    }
    // Once that copy is gone, the next start undoes its store, lock file included.
    NextStart();
    EXPECT_EQ(Contents(), oldContents);
    for (const std::string& entry : Entries(dir)) {
        EXPECT_EQ(entry.find(".ini-lock"), std::string::npos) << entry;
    }
}

// A lock file that a killed store of an earlier copy left (the lock was once always a file)
// is removed by the next start, with nothing else touched.
TEST_F(StoreJournal, ALockFileAKilledStoreLeftGoesAtTheNextStart) {
    WriteOld();
    const std::vector<std::string> oldContents = Contents();
    WriteBytes(StoreLockPath(folder), "");
    NextStart();
    EXPECT_EQ(Contents(), oldContents);
    for (const std::string& entry : Entries(dir)) {
        EXPECT_EQ(entry.find(".ini-lock"), std::string::npos) << entry;
    }
}

// Another copy's store that ends while this one waits for the lock is kept: the settings
// file is read for the update only once the lock is held, never before the wait.
TEST_F(StoreJournal, AStoreThatWaitedForAnotherCopysStoreKeepsWhatThatStoreWrote) {
    WriteOld();
    const LoadedDefaults loaded = Load(folder);
    UserDefaults typed = loaded.values;
    typed.maker = "typed";
    auto other = TryTakeStoreLock(folder);
    ASSERT_TRUE(other && *other);
    std::optional<IoStatus> stored;
    std::thread store([&] { stored = Store(folder, typed, &loaded); });
    // The other copy's store, under its lock: a count the user left as it was.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    WriteBytes(dir + "/brevalo.ini", "[DEFAULT]\r\nMAKER=old\r\nCUTLINE1=50\r\nCUTLINE2=80\r\n");
    other->reset();
    store.join();
    ASSERT_TRUE(stored && stored->ok());
    const std::string now = ReadBytes(dir + "/brevalo.ini");
    EXPECT_NE(now.find("\r\nMAKER=typed\r\n"), std::string::npos) << now;
    EXPECT_NE(now.find("\r\nCUTLINE1=50\r\n"), std::string::npos) << now;
}

}  // namespace
}  // namespace brevalo
