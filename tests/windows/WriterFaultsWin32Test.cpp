// The defaults' writer on Windows under faults: a child process storing all six files is
// ended at a random moment, and a file that refuses to be replaced stops the whole store.
// After a kill and the next start, which settles a store cut off, the six files are all old
// or all new.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "StoreChildValues.h"
#include "WinTempFolder.h"
#include "settings/StoreJournal.h"
#include "settings/UserDefaults.h"
#include "support/KillMoments.h"

namespace brevalo {
namespace {

namespace fs = std::filesystem;

// Each trial starts a child process of its own, so the running time grows with this number.
constexpr int kTrials = 24;

// Binary mode keeps "\r\n" as stored. A file that cannot be opened reads as an empty string, so in
// a trial a missing file matches neither its old content nor its new one.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces whatever the file held. In text mode the "\r\n" of the old contents would reach the
// disk as "\r\r\n", and ReadBytes would no longer match it.
void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The child is looked for beside the running test program, so the working directory does not
// matter.
std::wstring ChildExe() {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    return (fs::path(self).parent_path() / L"windows_store_child.exe").wstring();
}

class WriterFaultsWin32Test : public ::testing::Test {
protected:
    // The ini comes last, after the templates in kTemplateOrder; the kill test counts new files in
    // this order. Each old content holds its index ("old 0", "old 1"), so a file that received
    // another one's content is noticed.
    void SetUp() override {
        for (TemplateFile file : kTemplateOrder) {
            names.emplace_back(TemplateFileName(file));
        }
        names.emplace_back("brevalo.ini");
        for (std::size_t i = 0; i < names.size(); ++i) {
            oldBytes.push_back("old " + std::to_string(i) + "\r\n");
        }
    }

    fs::path PathOf(const std::string& name) const {
        // The names are UTF-8 bytes; a plain std::string would be read in the system's code page
        // and could name another file.
        return fs::path(folder.WideDir()) / std::u8string(name.begin(), name.end());
    }
    void WriteOld() const {
        for (std::size_t i = 0; i < names.size(); ++i) {
            WriteBytes(PathOf(names[i]), oldBytes[i]);
        }
    }

    // Starts the child on the folder; its handle, or nullptr.
    HANDLE StartChild() const {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        // Without its final "\", which would escape the closing quotation mark.
        std::wstring dir = folder.WideDir();
        dir.pop_back();
        std::wstring commandLine = L"\"" + ChildExe() + L"\" \"" + dir + L"\"";
        // CreateProcessW may write into its command line, so it gets the string's own mutable
        // buffer.
        if (CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                           nullptr, &startup, &process) == FALSE) {
            return nullptr;
        }
        // Only the process handle is passed on; the caller waits on it and must close it.
        CloseHandle(process.hThread);
        return process.hProcess;
    }

    // What the killed store left is a minute old or more by the next start.
    void AgeEverything() const {
        FILETIME now{};
        GetSystemTimeAsFileTime(&now);
        ULARGE_INTEGER ticks{};
        // The two halves are joined into 64 bits so that the subtraction can borrow from the high
        // half.
        ticks.LowPart = now.dwLowDateTime;
        ticks.HighPart = now.dwHighDateTime;
        // 120 s times 10,000,000 steps is 1,200,000,000 steps, two minutes back.
        ticks.QuadPart -= 120ull * 10000000ull;  // 100-nanosecond steps
        const FILETIME longAgo{ticks.LowPart, ticks.HighPart};
        for (const auto& entry : fs::directory_iterator(fs::path(folder.WideDir()))) {
            HANDLE file = CreateFileW(entry.path().c_str(), FILE_WRITE_ATTRIBUTES, 7, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
            if (file != INVALID_HANDLE_VALUE) {
                // Only the last write time changes; the null arguments leave creation and access
                // times alone.
                SetFileTime(file, nullptr, nullptr, &longAgo);
                CloseHandle(file);
            }
        }
    }

    // Temporaries ("~<name>.<digits>.tmp") are counted and removed; anything else fails.
    std::size_t RemoveLeftovers() const {
        std::size_t temps = 0;
        for (const auto& entry : fs::directory_iterator(fs::path(folder.WideDir()))) {
            const std::u8string raw = entry.path().filename().u8string();
            const std::string name(raw.begin(), raw.end());
            if (std::find(names.begin(), names.end(), name) != names.end()) {
                continue;
            }
            // The length is tested before the subtraction: for a three-letter name, size() - 4
            // would wrap round to a huge position.
            const bool temp = name.front() == '~' && name.size() > 4 &&
                              name.compare(name.size() - 4, 4, ".tmp") == 0;
            EXPECT_TRUE(temp) << "unexpected file " << name;
            fs::remove(entry.path());
            ++temps;
        }
        return temps;
    }

    test::WinTempFolder folder;
    std::vector<std::string> names;
    // Runs parallel to names: the same index means the same file.
    std::vector<std::string> oldBytes;
};

TEST_F(WriterFaultsWin32Test, KilledStoreLeavesAllOldOrAllNewAfterTheNextStart) {
    // The new content, and how long an undisturbed child takes.
    long long tookMs = 0;
    // The slower of two runs sets the time span from which the kill moments are drawn.
    for (int run = 0; run < 2; ++run) {
        WriteOld();
        const auto started = std::chrono::steady_clock::now();
        HANDLE child = StartChild();
        ASSERT_NE(child, nullptr) << "cannot start " << fs::path(ChildExe()).string();
        ASSERT_EQ(WaitForSingleObject(child, 60000), WAIT_OBJECT_0);
        DWORD code = 1;
        // The code starts as 1, so a failed query does not pass for success.
        GetExitCodeProcess(child, &code);
        CloseHandle(child);
        ASSERT_EQ(code, 0u);
        tookMs = std::max<long long>(tookMs, std::chrono::duration_cast<std::chrono::milliseconds>(
                                                 std::chrono::steady_clock::now() - started)
                                                 .count());
    }
    std::vector<std::string> newBytes;
    for (std::size_t i = 0; i < names.size(); ++i) {
        newBytes.push_back(ReadBytes(PathOf(names[i])));
        // If old and new content were equal, no trial could tell which of them a file holds.
        ASSERT_NE(newBytes.back(), oldBytes[i]) << names[i];
    }
    ASSERT_EQ(RemoveLeftovers(), 0u);

    test::KillMoments moments(tookMs);
    int allOld = 0, allNew = 0, between = 0, broken = 0;
    std::size_t temps = 0;
    for (int trial = 0; trial < kTrials; ++trial) {
        WriteOld();
        HANDLE child = StartChild();
        ASSERT_NE(child, nullptr);
        const long long waitMs = moments.Anywhere();
        // A child that finishes before its moment is not killed; its trial checks a completed
        // store.
        if (WaitForSingleObject(child, static_cast<DWORD>(waitMs)) == WAIT_TIMEOUT) {
            TerminateProcess(child, 9);
        }
        // TerminateProcess only starts the ending. The files are read once the process is really
        // gone.
        ASSERT_EQ(WaitForSingleObject(child, 60000), WAIT_OBJECT_0);
        CloseHandle(child);

        // New files before the first old one, in the order they are put in place, as the kill
        // left them; the next start settles the store.
        std::size_t newCount = 0;
        for (std::size_t i = 0; i < names.size(); ++i) {
            // Counting stops at the first file that is not new: new, new, old, new gives 2.
            if (ReadBytes(PathOf(names[i])) == newBytes[i] && newCount == i) {
                ++newCount;
            }
        }
        if (newCount > 0 && newCount < names.size()) {
            ++between;
        }
        // Must come before the two calls below, which would otherwise meet leftovers only moments
        // old.
        AgeEverything();
        const ProgramFolder programFolder = ProgramFolder::At(folder.Dir(), "brevalo");
        EXPECT_TRUE(RecoverInterruptedStore(programFolder).ok()) << "trial " << trial;
        RemoveStaleTemporaries(programFolder);
        std::size_t oldAfter = 0, newAfter = 0;
        bool valid = true;
        for (std::size_t i = 0; i < names.size(); ++i) {
            const std::string now = ReadBytes(PathOf(names[i]));
            if (now == newBytes[i]) {
                ++newAfter;
            } else if (now == oldBytes[i]) {
                ++oldAfter;
            } else {
                valid = false;
                ADD_FAILURE() << names[i] << " holds neither its old content nor its new one ("
                              << now.size() << " bytes) after " << waitMs
                              << " ms and the next start, trial " << trial;
            }
        }
        // Two new files and four old ones, say, are each valid alone but break the store as a
        // whole.
        if (valid && oldAfter > 0 && newAfter > 0) {
            valid = false;
            ADD_FAILURE() << "old and new files mixed after " << waitMs
                          << " ms and the next start, trial " << trial;
        }
        if (!valid) {
            // Past this branch one of the two counts is zero, so newAfter == 0 means that all
            // files are old.
            ++broken;
        } else if (newAfter == 0) {
            ++allOld;
        } else {
            ++allNew;
        }
        // Counts what the start's own clean-up left and empties the folder of it for the next
        // trial.
        temps += RemoveLeftovers();
    }
    std::printf(
        "faults: writer=store-win32 write-ms=%lld trials=%d all-old=%d all-new=%d "
        "between-renames=%d broken=%d leftover-temps=%zu\n",
        tookMs, kTrials, allOld, allNew, between, broken, temps);
    EXPECT_EQ(broken, 0);
}

TEST_F(WriterFaultsWin32Test, AReadOnlyFifthFileStopsTheStoreAndChangesNoFile) {
    WriteOld();
    // Index 4 has files before it and the ini after it, so the check below covers both sides of
    // the failure.
    SetFileAttributesW(PathOf(names[4]).c_str(), FILE_ATTRIBUTE_READONLY);
    const IoStatus status =
        Store(ProgramFolder::At(folder.Dir(), "brevalo"), test::StoreChildValues());
    // Reset before the first assertion, which may leave the test: Windows does not delete a
    // read-only file, and the folder has to go.
    SetFileAttributesW(PathOf(names[4]).c_str(), FILE_ATTRIBUTE_NORMAL);
    ASSERT_TRUE(status.failed());
    // Compared as paths, so a different kind of separator does not matter.
    EXPECT_EQ(fs::path(std::u8string(status.error().path.begin(), status.error().path.end())),
              PathOf(names[4]));
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(ReadBytes(PathOf(names[i])), oldBytes[i]) << names[i];
    }
    EXPECT_EQ(RemoveLeftovers(), 0u);
}

}  // namespace
}  // namespace brevalo
