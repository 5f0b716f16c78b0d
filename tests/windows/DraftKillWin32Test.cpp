// Typed work survives TerminateProcess: the main window (windows_draft_child, made as the
// program makes it) is typed on every page and ended once its draft holds the typing; the
// next start, answered Yes, puts back every field, check and choice; ended again, the start
// after it answered No has the stored defaults, and the start after that asks nothing.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "WinTempFolder.h"
#include "readme/DraftFolder.h"
#include "readme/SheetDraft.h"

namespace brevalo {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::wstring ChildExe() {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    return (fs::path(self).parent_path() / L"windows_draft_child.exe").wstring();
}

class DraftKillWin32Test : public ::testing::Test {
protected:
    void SetUp() override {
        // Stored defaults, so no first-start dialog, and a template that waits unread.
        folder.MakeFile(L"brevalo.ini",
                        "[DEFAULT]\r\nMAKER=Taro\r\nCUTLINE1=40\r\nCUTLINE2=80\r\n");
        folder.MakeFile(L"strINSTALL.sav", "install step 1\r\nstep 2\r\n");
    }

    HANDLE Start(const wchar_t* mode, const std::wstring& out) const {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        std::wstring dir = folder.WideDir();
        dir.pop_back();  // a final "\" would escape the closing quotation mark
        std::wstring commandLine = L"\"" + ChildExe() + L"\" \"" + dir + L"\" " + mode + L" \"" +
                                   folder.WideDir() + out + L"\"";
        if (CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                           nullptr, &startup, &process) == FALSE) {
            return nullptr;
        }
        CloseHandle(process.hThread);
        return process.hProcess;
    }

    // The sheet a child wrote to out (the number of questions it was asked in its time),
    // waited for while the child runs.
    std::optional<SheetDraft> Written(const std::wstring& out, HANDLE child) const {
        const fs::path path = fs::path(folder.WideDir()) / out;
        for (int i = 0; i < 600; ++i) {
            const bool ended = WaitForSingleObject(child, 100) == WAIT_OBJECT_0;
            if (fs::exists(path)) {
                if (Expected<SheetDraft, DraftDamage> sheet = ParseDraft(ReadBytes(path))) {
                    return *sheet;
                }
            }
            if (ended) {
                break;
            }
        }
        return std::nullopt;
    }

    // A draft of the folder other than `other` in that state and holding that sheet, waited for.
    std::optional<std::string> DraftHolding(DraftState state, const ReadMeSheet& sheet,
                                            const std::string& other = "") const {
        for (int i = 0; i < 300; ++i) {
            for (const auto& entry : fs::directory_iterator(fs::path(folder.WideDir()))) {
                const std::string path = test::Utf8(entry.path().wstring());
                if (!path.ends_with(".draft") || path == other) {
                    continue;
                }
                Expected<SheetDraft, DraftDamage> draft = ParseDraft(ReadBytes(entry.path()));
                if (draft && draft->state == state && draft->sheet == sheet) {
                    return path;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return std::nullopt;
    }

    static void Terminate(HANDLE child) {
        TerminateProcess(child, 9);
        EXPECT_EQ(WaitForSingleObject(child, 30000), WAIT_OBJECT_0);
        CloseHandle(child);
    }

    static void WaitForEnd(HANDLE child) {
        EXPECT_EQ(WaitForSingleObject(child, 60000), WAIT_OBJECT_0);
        DWORD code = 1;
        GetExitCodeProcess(child, &code);
        EXPECT_EQ(code, 0u);
        CloseHandle(child);
    }

    test::WinTempFolder folder;
};

TEST_F(DraftKillWin32Test, TerminatedTypingComesBackOnYesAndNoLeavesTheDefaults) {
    HANDLE typist = Start(L"type", L"typed.out");
    ASSERT_NE(typist, nullptr) << "cannot start " << fs::path(ChildExe()).string();
    const std::optional<SheetDraft> typed = Written(L"typed.out", typist);
    const std::optional<SheetDraft> fresh = Written(L"typed.out.fresh", typist);
    if (!typed || !fresh) {
        Terminate(typist);
        FAIL() << "the typing child wrote no sheet";
    }
    ASSERT_NE(typed->sheet, fresh->sheet);
    EXPECT_EQ(typed->sheet.cmbSoftType.index, 1);
    const std::optional<std::string> killed = DraftHolding(DraftState::Unsaved, typed->sheet);
    Terminate(typist);
    ASSERT_TRUE(killed.has_value()) << "no draft held the typing";

    // Yes: the very sheet, with its own draft written at once and the old one declined.
    HANDLE restoring = Start(L"yes", L"yes.out");
    ASSERT_NE(restoring, nullptr);
    const std::optional<SheetDraft> restored = Written(L"yes.out", restoring);
    const std::optional<std::string> own =
        restored ? DraftHolding(DraftState::Unsaved, typed->sheet, *killed) : std::nullopt;
    const std::optional<std::string> declined =
        own ? DraftHolding(DraftState::Declined, typed->sheet) : std::nullopt;
    Terminate(restoring);
    ASSERT_TRUE(restored.has_value()) << "the restoring start wrote no sheet";
    EXPECT_EQ(restored->time, "1");  // the one question
    EXPECT_EQ(restored->sheet, typed->sheet);
    ASSERT_TRUE(own.has_value()) << "the restored work has no draft of its own";
    EXPECT_EQ(declined, killed);

    // No: the stored defaults, and the next start asks nothing.
    HANDLE declining = Start(L"no", L"no.out");
    ASSERT_NE(declining, nullptr);
    const std::optional<SheetDraft> refused = Written(L"no.out", declining);
    WaitForEnd(declining);
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->time, "1");
    EXPECT_EQ(refused->sheet, fresh->sheet);
    HANDLE next = Start(L"no", L"next.out");
    ASSERT_NE(next, nullptr);
    const std::optional<SheetDraft> after = Written(L"next.out", next);
    WaitForEnd(next);
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(after->time, "0");
    EXPECT_EQ(after->sheet, fresh->sheet);
    // Never a broken draft: every one left reads.
    EXPECT_TRUE(ScanDrafts(ProgramFolder::At(folder.Dir(), "brevalo"), "").unreadable.empty());
}

}  // namespace
}  // namespace brevalo
