// The fault sweep of the Windows file layer, through its table of file calls
// (FileCallFaultsWin32 stands in for it): every call of each command failed in turn with
// each error code, a short or zero-byte transfer, and the process ended at the call (in a
// child, this program started again on one path and one call). After each run and the next
// start (a minute later): every file holds its old bytes and marks or its new ones, the six
// defaults files are all old or all new, no temporary is left, a failure is told with a
// Japanese reason and a success is only reported when the result is the undisturbed one.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "settings/StoreJournal.h"
#include "settings/UserDefaults.h"
#include "support/FaultSweepJudge.h"
#include "support/FaultSweepPaths.h"
#include "windows/FileCallFaultsWin32.h"
#include "windows/WinTempFolder.h"

namespace brevalo {
namespace {

using test::FolderState;
using test::SweepOutcome;
using test::SweepPath;
using winfaults::Fault;

std::string ReadBytes(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return "<unreadable>";
    }
    std::string bytes;
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) != FALSE && got > 0) {
        bytes.append(buffer, got);
    }
    CloseHandle(file);
    return bytes;
}

void WriteBytes(const std::wstring& path, const std::string& bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(file);
    }
}

std::vector<std::wstring> Entries(const std::wstring& dir) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((dir + L"*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name != L"." && name != L"..") {
                names.push_back(name);
            }
        } while (FindNextFileW(search, &found) != FALSE);
        FindClose(search);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The marks a replacement must carry.
constexpr DWORD kMarks = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                         FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// Every file of the folder: its bytes, its marks and its number of names.
FolderState Snapshot(const std::wstring& dir) {
    FolderState state;
    for (const std::wstring& name : Entries(dir)) {
        const std::wstring path = dir + name;
        const DWORD attributes = GetFileAttributesW(path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            continue;
        }
        test::SweptFile file{ReadBytes(path), attributes & kMarks, 0, {}};
        HANDLE handle =
            CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, 7, nullptr, OPEN_EXISTING, 0, nullptr);
        BY_HANDLE_FILE_INFORMATION info{};
        if (handle != INVALID_HANDLE_VALUE) {
            if (GetFileInformationByHandle(handle, &info) != FALSE) {
                file.links = info.nNumberOfLinks;
            }
            CloseHandle(handle);
        }
        state[test::Utf8(name)] = file;
    }
    return state;
}

void Clear(const std::wstring& dir) {
    for (const std::wstring& name : Entries(dir)) {
        SetFileAttributesW((dir + name).c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW((dir + name).c_str());
    }
}

// Every file's last change set back two minutes.
void AgeEverything(const std::wstring& dir) {
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER ticks{};
    ticks.LowPart = now.dwLowDateTime;
    ticks.HighPart = now.dwHighDateTime;
    ticks.QuadPart -= 120ull * 10000000ull;  // 100-nanosecond steps
    const FILETIME longAgo{ticks.LowPart, ticks.HighPart};
    for (const std::wstring& name : Entries(dir)) {
        HANDLE file = CreateFileW((dir + name).c_str(), FILE_WRITE_ATTRIBUTES, 7, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            SetFileTime(file, nullptr, nullptr, &longAgo);
            CloseHandle(file);
        }
    }
}

test::SweepSystem Win32() {
    test::SweepSystem system;
    system.write = [](const std::string& path, const std::string& bytes) {
        WriteBytes(test::Wide(path), bytes);
    };
    system.mark = [](const std::string& path) {
        SetFileAttributesW(test::Wide(path).c_str(), FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
    };
    system.narrow = [](const std::string&) {};  // no modes: the marks stand for them
    system.link = [](const std::string& existing, const std::string& second) {
        CreateHardLinkW(test::Wide(second).c_str(), test::Wide(existing).c_str(), nullptr);
    };
    system.leaveStaleTemporaries = [](const std::string& dir) {
        WriteBytes(test::Wide(dir) + L"~brevalo.ini.123456.tmp", "half");
        WriteBytes(test::Wide(dir) + L"~strINSTALL.sav.654321.tmp", "half");
        AgeEverything(test::Wide(dir));  // left by a write killed long ago
    };
    system.deve = "Windows";
    system.newDeve = "Windows 11";
    return system;
}

std::vector<SweepPath> Paths() {
    return test::SweepPaths(Win32());
}

// The next start, a minute or more after the run: what the run left is that old by then.
void NextStart(const std::wstring& dir) {
    AgeEverything(dir);
    (void)RecoverInterruptedStore(test::SweepFolder(test::Utf8(dir)));
    RemoveStaleTemporaries(test::SweepFolder(test::Utf8(dir)));
}

// The run itself, in this process: the injector armed at call n (0: counting only).
SweepOutcome RunHere(const SweepPath& path, const std::wstring& dir, std::size_t n, Fault fault) {
    const SweepOutcome outcome = path.run(test::Utf8(dir), [&] {
        winfaults::Watch(dir);
        winfaults::FailAt(n, fault);
    });
    winfaults::StopWatching();
    return outcome;
}

// This program started again to run the path with the process ended at call n.
constexpr const char* kChildFlag = "--sweep-killed-at";

void RunKilled(std::size_t pathIndex, const std::wstring& dir, std::size_t n) {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring folder = dir;
    folder.pop_back();  // a final "\" would escape the closing quotation mark
    std::wstring command = L"\"" + std::wstring(self) + L"\" " + test::Wide(kChildFlag) + L" " +
                           std::to_wstring(pathIndex) + L" " + std::to_wstring(n) + L" \"" +
                           folder + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_NE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &startup, &process),
              FALSE);
    CloseHandle(process.hThread);
    EXPECT_EQ(WaitForSingleObject(process.hProcess, 120000), WAIT_OBJECT_0);
    CloseHandle(process.hProcess);
}

class FaultSweepWin32 : public testing::TestWithParam<std::size_t> {
protected:
    test::WinTempFolder folder;
    std::wstring dir = folder.WideDir();
};

TEST_P(FaultSweepWin32, EveryCallFailedInTurnLosesNothingAndSaysSoInJapanese) {
    const SweepPath path = Paths()[GetParam()];
    path.prepare(test::Utf8(dir));
    const FolderState before = Snapshot(dir);

    const SweepOutcome baseline = RunHere(path, dir, 0, Fault::Eio);
    const std::vector<winfaults::Op> calls = winfaults::Seen();
    ASSERT_TRUE(baseline.success) << "the undisturbed run failed";
    ASSERT_FALSE(calls.empty()) << "no file call was seen";
    test::SweepJudge judge(path, before, Snapshot(dir), baseline.produced);

    for (std::size_t n = 1; n <= calls.size(); ++n) {
        const winfaults::Op op = calls[n - 1];
        for (Fault fault : winfaults::kAllFaults) {
            if (!winfaults::Applies(fault, op)) {
                continue;
            }
            Clear(dir);
            path.prepare(test::Utf8(dir));
            std::optional<SweepOutcome> run;
            if (fault == Fault::Kill) {
                RunKilled(GetParam(), dir, n);
            } else {
                run = RunHere(path, dir, n, fault);
            }
            const std::string trial = std::string(winfaults::FaultName(fault)) + " at call " +
                                      std::to_string(n) + " (" +
                                      std::string(winfaults::OpName(op)) + ")";
            const FolderState result = Snapshot(dir);
            NextStart(dir);
            const FolderState restarted = Snapshot(dir);
            // After a Save, the next Save into the folder too, which clears what is left
            // beside the ReadMe.
            if (path.savesReadMe) {
                (void)test::RunSave(test::Utf8(dir), false);
            }
            const FolderState settled = Snapshot(dir);

            // Every file old or new, bytes and marks; for a run cut off, once the next
            // start has put back what it left.
            judge.Judge(trial, {fault == Fault::Kill ? &restarted : &result}, settled, run);
        }
    }
    judge.Report("system=win32 ", calls.size());
}

INSTANTIATE_TEST_SUITE_P(Paths, FaultSweepWin32, testing::Range<std::size_t>(0, Paths().size()),
                         [](const testing::TestParamInfo<std::size_t>& param) {
                             return std::string(Paths()[param.param].name);
                         });

}  // namespace
}  // namespace brevalo

// Started by the sweep with the path, the call and the folder: runs the path, which ends
// at that call. Otherwise the tests.
int main(int argc, char** argv) {
    if (argc == 5 && std::string(argv[1]) == brevalo::kChildFlag) {
        const std::size_t path = std::strtoul(argv[2], nullptr, 10);
        const std::size_t n = std::strtoul(argv[3], nullptr, 10);
        const std::wstring dir = brevalo::test::Wide(argv[4]) + L"\\";
        (void)brevalo::RunHere(brevalo::Paths()[path], dir, n, brevalo::Fault::Kill);
        return 0;
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
