/*
 * Checks how the program finds its own folder and base name, from inside the test program and from
 * a renamed copy of a small probe program. The in-process test compares the result with the folder
 * worked out independently from the command line. The copy is started with its output sent into a
 * pipe, and the two lines it prints are compared with where it was put and what it was called.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "fileutil/ProgramDir.h"
#include "windows/WinTempFolder.h"

#include <shellapi.h>

namespace brevalo {
namespace {

// The command line may spell the path in another letter case than the system reports, so paths are
// compared ordinally without regard to case.
bool SameTextIgnoringCase(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// The folder of the program as its own command line names it, made absolute.
std::wstring FolderFromCommandLine() {
    int count = 0;
    LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
    if (args == nullptr || count < 1) {
        return {};
    }
    wchar_t full[4096];
    // args[0] may be relative and is resolved against the current folder. It lies inside the block
    // that LocalFree releases, so this has to come first.
    const DWORD length = GetFullPathNameW(args[0], 4096, full, nullptr);
    LocalFree(args);
    std::wstring path(full, length);
    // Keeps the last separator: "C:\T\a.exe" gives "C:\T\". Without a separator, npos + 1 wraps to
    // 0 and the result is empty.
    return path.substr(0, path.find_last_of(L"\\/") + 1);
}

TEST(ProgramDirWin32Test, IsTheFolderOfTheRunningProgramWithABackslash) {
    const ProgramFolder folder = ProgramFolder::OfRunningExecutable();
    ASSERT_TRUE(folder.found);
    const std::string& dir = folder.dir;
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), '\\');
    EXPECT_EQ(dir.find('/'), std::string::npos) << dir;
    const std::wstring expected = FolderFromCommandLine();
    ASSERT_FALSE(expected.empty());
    EXPECT_TRUE(SameTextIgnoringCase(test::Wide(dir), expected))
        << dir << " vs " << test::Utf8(expected);
    EXPECT_EQ(folder.baseName, "windows_tests");
}

TEST(ProgramDirWin32Test, SeparatorIsAddedOnlyWhenMissing) {
    struct Case {
        const char* dir;
        const char* expected;
    };
    // A final "/" counts as a separator too, and an empty path stays empty, since a lone "\" would
    // name the root of the current drive.
    const Case cases[] = {
        {"C:\\", "C:\\"},
        {"C:\\Tools", "C:\\Tools\\"},
        {"C:\\Tools\\", "C:\\Tools\\"},
        {"C:/Tools/", "C:/Tools/"},
        {"\\\\server\\share", "\\\\server\\share\\"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir);
        EXPECT_EQ(WithTrailingSeparator(c.dir), c.expected);
    }
}

// Runs a program and gives back what it wrote to its standard output.
std::string RunAndRead(const std::wstring& exe) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (CreatePipe(&readEnd, &writeEnd, &inherit, 0) == FALSE) {
        return {};
    }
    // Both pipe ends were created inheritable; the child needs only the write end.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into the command line, so it needs a modifiable buffer. The quotes
    // keep a path with spaces as one argument.
    std::wstring commandLine = L"\"" + exe + L"\"";
    const BOOL started = CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0,
                                        nullptr, nullptr, &startup, &process);
    // The pipe ends only when its last write handle is closed. With this copy still open, the read
    // loop below would wait forever after the child has exited.
    CloseHandle(writeEnd);
    std::string out;
    if (started == FALSE) {
        out = "CreateProcessW failed: " + std::to_string(GetLastError());
    } else {
        char buffer[4096];
        DWORD got = 0;
        // Reading comes before the wait, because a child that filled the pipe would block and
        // never exit.
        while (ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) != FALSE && got > 0) {
            out.append(buffer, got);
        }
        WaitForSingleObject(process.hProcess, 30000);
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
    }
    CloseHandle(readEnd);
    return out;
}

// A copy of the program under another name, in a folder with a Japanese name close to the
// MAX_PATH limit (a program cannot be started from beyond it).
TEST(ProgramDirWin32Test, CopyUnderAnotherNameFindsItsOwnFolderAndName) {
    test::WinTempFolder folder;
    std::wstring deep = folder.WideDir();
    const std::wstring level = L"ツール フォルダ\\";
    // level has 9 characters, so a folder is added while deep is shorter than 211 and leaves it at
    // 219 at most. The 12 characters of the program's name then still fit below MAX_PATH (260).
    while (deep.size() + level.size() + 40 < MAX_PATH) {
        deep += level;
        ASSERT_NE(CreateDirectoryW(deep.c_str(), nullptr), FALSE);
    }
    const std::wstring exe = deep + L"改名 Probe.exe";
    const std::wstring source = FolderFromCommandLine() + L"windows_programdir_probe.exe";
    ASSERT_NE(CopyFileW(source.c_str(), exe.c_str(), FALSE), FALSE);

    std::string out = RunAndRead(exe);
    // The probe's standard output is in text mode, which turns "\n" into "\r\n".
    std::erase(out, '\r');
    const std::size_t lineEnd = out.find('\n');
    // The text for a failed start holds no line end, so it stops here and is shown.
    ASSERT_NE(lineEnd, std::string::npos) << out;
    EXPECT_TRUE(SameTextIgnoringCase(test::Wide(out.substr(0, lineEnd)), deep)) << out;
    // Comparing all the rest shows that ".exe" is gone and that nothing follows the name.
    EXPECT_EQ(out.substr(lineEnd + 1), "改名 Probe\n");
}

}  // namespace
}  // namespace brevalo
