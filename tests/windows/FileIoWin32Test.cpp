#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "fileutil/FileIo.h"
#include "windows/WinTempFolder.h"

namespace brevalo {
namespace {

using test::WinTempFolder;

// The names in a folder, without "." and "..".
std::vector<std::wstring> Listing(const WinTempFolder& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((folder.WideDir() + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return names;
    }
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") {
            names.push_back(name);
        }
    } while (FindNextFileW(search, &found) != FALSE);
    FindClose(search);
    return names;
}

// Reads a file through the W call itself, independent of ReadWholeFile.
std::string ReadWide(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return "<missing>";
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

TEST(FileIoWin32Test, JapaneseNamesReachTheFileSystemAsTheyAre) {
    WinTempFolder folder;
    const std::wstring name = L"説明 ファイル①.txt";
    const std::string path = test::Utf8(folder.WideDir() + name);
    const std::string bytes("\x90\xe0\x96\xbe\r\n", 6);
    ASSERT_TRUE(WriteFileAtomically(path, bytes).ok());
    EXPECT_EQ(ReadWide(folder.WideDir() + name), bytes);
    const auto read = ReadWholeFile(path);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, bytes);
    EXPECT_EQ(Listing(folder), std::vector<std::wstring>{name});
}

TEST(FileIoWin32Test, ReplacesTheTargetAndLeavesNoTemporaryBehind) {
    WinTempFolder folder;
    const std::string path = folder.MakeFile(L"Brevalo.ini", "old");
    std::string big(3u << 20, '\0');
    for (std::size_t i = 0; i < big.size(); ++i) {
        big[i] = static_cast<char>(i * 7 + i / 4096);
    }
    ASSERT_TRUE(WriteFileAtomically(path, big).ok());
    const auto read = ReadWholeFile(path);
    ASSERT_TRUE(read.has_value());
    EXPECT_TRUE(*read == big);
    EXPECT_EQ(Listing(folder), std::vector<std::wstring>{L"Brevalo.ini"});
    const DWORD attributes = GetFileAttributesW((folder.WideDir() + L"Brevalo.ini").c_str());
    EXPECT_EQ(attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY), 0u);
}

TEST(FileIoWin32Test, TemporaryIsAnOrdinaryFileBesideTheTargetThatNoPatternTakes) {
    WinTempFolder folder;
    const std::string path = folder.Dir() + "Brevalo.ini";
    auto writer = AtomicFileWriter::Create(path);
    ASSERT_TRUE(writer.has_value());
    ASSERT_TRUE(writer->Append("[DEFAULT]\r\n").ok());
    const std::vector<std::wstring> during = Listing(folder);
    ASSERT_EQ(during.size(), 1u);
    const std::wstring& temp = during.front();
    EXPECT_NE(temp, L"Brevalo.ini");
    EXPECT_FALSE(temp.ends_with(L".ini")) << test::Utf8(temp);
    EXPECT_EQ(GetFileAttributesW((folder.WideDir() + temp).c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
    ASSERT_TRUE(writer->Commit().ok());
    EXPECT_EQ(Listing(folder), std::vector<std::wstring>{L"Brevalo.ini"});
    EXPECT_EQ(ReadWide(folder.WideDir() + L"Brevalo.ini"), "[DEFAULT]\r\n");
}

// As an edit in place would: a hidden or system settings file keeps its mark, and so stays
// out of IniExists after the defaults are stored.
TEST(FileIoWin32Test, ReplacementKeepsTheMarksOfTheTarget) {
    const DWORD marks[] = {FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_SYSTEM,
                           FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM};
    for (DWORD mark : marks) {
        SCOPED_TRACE(mark);
        WinTempFolder folder;
        const std::string path = folder.MakeFile(L"Brevalo.ini", "old", mark);
        ASSERT_TRUE(WriteFileAtomically(path, "new").ok());
        EXPECT_EQ(ReadWide(folder.WideDir() + L"Brevalo.ini"), "new");
        const DWORD after = GetFileAttributesW((folder.WideDir() + L"Brevalo.ini").c_str());
        EXPECT_EQ(after & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM), mark);
        EXPECT_EQ(Listing(folder), std::vector<std::wstring>{L"Brevalo.ini"});
    }
}

// The volume and file index of the file a path names, and its number of names.
struct FileIndex {
    DWORD volume = 0;
    DWORD high = 0;
    DWORD low = 0;
    DWORD links = 0;
    bool operator==(const FileIndex&) const = default;
};

FileIndex IndexOf(const std::wstring& path) {
    FileIndex index;
    HANDLE file = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, 7, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    BY_HANDLE_FILE_INFORMATION info{};
    if (file != INVALID_HANDLE_VALUE && GetFileInformationByHandle(file, &info) != FALSE) {
        index = {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow,
                 info.nNumberOfLinks};
    }
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
    }
    return index;
}

// A replacement would be a new file under one of the names; the other would keep the old
// text. Written in place, both names keep showing the one file.
TEST(FileIoWin32Test, AFileWithSeveralNamesKeepsThemAll) {
    WinTempFolder folder;
    const std::string path = folder.MakeFile(L"ReadMe.txt", "old text");
    const std::wstring other = folder.WideDir() + L"ReadMe-copy.txt";
    ASSERT_NE(CreateHardLinkW(other.c_str(), test::Wide(path).c_str(), nullptr), FALSE);
    const FileIndex before = IndexOf(other);
    ASSERT_EQ(before.links, 2u);

    for (const std::string& bytes : {std::string("new"), std::string(3u << 20, 'x')}) {
        SCOPED_TRACE(bytes.size());
        ASSERT_TRUE(WriteFileAtomically(path, bytes).ok());
        EXPECT_EQ(ReadWide(test::Wide(path)), bytes);
        EXPECT_EQ(ReadWide(other), bytes);
        EXPECT_EQ(IndexOf(test::Wide(path)), before);
        EXPECT_EQ(Listing(folder), (std::vector<std::wstring>{L"ReadMe-copy.txt", L"ReadMe.txt"}));
    }
}

// What a write cut off by a kill leaves, and what the next start makes of it. The old file
// moved aside by the replace ("~<name>.<digits>.bak") goes back only where the name stands
// empty; the sealed copy of a write in place (".old") is copied back into the file.
TEST(FileIoWin32Test, TheNextStartSettlesWhatACutOffWriteLeft) {
    struct Case {
        const char* what;
        const char* target;  // nullptr: no file under the name
        const wchar_t* left;
        const char* expected;
    };
    const Case cases[] = {
        {"killed between the replace's two moves", nullptr, L"~ReadMe.txt.4711.bak", "old"},
        {"killed after the replace", "new", L"~ReadMe.txt.4711.bak", "new"},
        {"killed while written in place", "ne", L"~ReadMe.txt.4711.old", "old"},
        {"killed after written in place", "new", L"~ReadMe.txt.4711.old", "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WinTempFolder folder;
        folder.MakeFile(c.left, "old");
        if (c.target != nullptr) {
            folder.MakeFile(L"ReadMe.txt", c.target);
        }
        folder.MakeFile(L"~ReadMe.txt.4711.tmp", "new");
        RemoveStaleTemporaries(folder.Dir(), {"ReadMe.txt"}, std::chrono::seconds(-1));
        EXPECT_EQ(ReadWide(folder.WideDir() + L"ReadMe.txt"), c.expected);
        // Wine lists no link it cannot follow; nothing else may stand there.
        for (const std::wstring& name : Listing(folder)) {
            EXPECT_EQ(name, L"ReadMe.txt");
        }
    }
}

// Links as the test can make them: a symbolic link of Windows where the system lets it be
// made, else, under wine (whose CreateSymbolicLinkW makes nothing), one of the Unix side,
// which wine shows as the file it leads to. False when neither can be made.
bool MakeSymbolicLink(const std::wstring& link, const std::wstring& leadsTo) {
    constexpr DWORD kUnprivileged = 0x2;  // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
    if (CreateSymbolicLinkW(link.c_str(), leadsTo.c_str(), kUnprivileged) != FALSE &&
        GetFileAttributesW(link.c_str()) != INVALID_FILE_ATTRIBUTES) {
        return true;
    }
    using UnixName = char*(CDECL*)(LPCWSTR);
    const auto unixName = reinterpret_cast<UnixName>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32"), "wine_get_unix_file_name")));
    if (unixName == nullptr) {
        return false;
    }
    // The link's folder is there, the link not yet: name the folder, then add the name.
    const std::size_t slash = link.find_last_of(L'\\');
    char* dir = unixName(link.substr(0, slash).c_str());
    const bool relative = leadsTo.find(L'\\') == std::wstring::npos;
    char* to = relative ? nullptr : unixName(leadsTo.c_str());
    if (dir == nullptr || (!relative && to == nullptr)) {
        return false;
    }
    const std::string where = std::string(dir) + "/" + test::Utf8(link.substr(slash + 1));
    const std::string what = relative ? test::Utf8(leadsTo) : std::string(to);
    HeapFree(GetProcessHeap(), 0, dir);
    if (to != nullptr) {
        HeapFree(GetProcessHeap(), 0, to);
    }
    // Wine cannot wait for a process of the Unix side: the shell leaves a mark when done.
    const std::wstring mark = link + L".made";
    char* markName = unixName(mark.c_str());
    if (markName == nullptr) {
        return false;
    }
    std::wstring command = L"Z:\\bin\\sh -c \"ln -s '" + test::Wide(what) + L"' '" +
                           test::Wide(where) + L"' && : > '" + test::Wide(std::string(markName)) +
                           L"'\"";
    HeapFree(GetProcessHeap(), 0, markName);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (CreateProcessW(L"Z:\\bin\\sh", command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                       &startup, &process) == FALSE) {
        return false;
    }
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    for (int wait = 0; wait < 500 && GetFileAttributesW(mark.c_str()) == INVALID_FILE_ATTRIBUTES;
         ++wait) {
        Sleep(20);
    }
    return DeleteFileW(mark.c_str()) != FALSE;
}

// A symbolic link stays a link: the file it leads to gets the new content, in its own
// folder, which keeps no temporary either.
TEST(FileIoWin32Test, ALinkStaysALinkAndItsFileIsReplaced) {
    for (const bool beside : {true, false}) {
        SCOPED_TRACE(beside ? "to a file beside it" : "to a file in another folder");
        WinTempFolder folder;
        folder.MakeDir(L"elsewhere");
        const std::wstring file =
            folder.WideDir() + (beside ? L"real.txt" : L"elsewhere\\real.txt");
        const std::wstring link = folder.WideDir() + L"ReadMe.txt";
        ASSERT_TRUE(WriteFileAtomically(test::Utf8(file), "old").ok());
        if (!MakeSymbolicLink(link, beside ? L"real.txt" : file)) {
            GTEST_SKIP() << "no symbolic link can be made here";
        }
        ASSERT_EQ(ReadWide(link), "old");
        auto writer = AtomicFileWriter::Create(test::Utf8(link));
        ASSERT_TRUE(writer.has_value());
        ASSERT_TRUE(writer->Append("new").ok());
        writer->RemoveStaleTemporariesBeside(std::chrono::minutes(1));
        ASSERT_TRUE(writer->Commit().ok());
        EXPECT_EQ(ReadWide(file), "new");
        EXPECT_EQ(ReadWide(link), "new");
        ASSERT_TRUE(WriteFileAtomically(test::Utf8(link), "newer").ok());
        EXPECT_EQ(ReadWide(file), "newer");
        std::vector<std::wstring> names = Listing(folder);
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, beside
                             ? (std::vector<std::wstring>{L"ReadMe.txt", L"elsewhere", L"real.txt"})
                             : (std::vector<std::wstring>{L"ReadMe.txt", L"elsewhere"}));
    }
}

// A link whose end cannot be found is refused with the system's reason in the program's
// words, and stays as it was.
TEST(FileIoWin32Test, ALinkThatLeadsNowhereIsRefusedAndStays) {
    struct Case {
        const char* what;
        const wchar_t* leadsTo;
    };
    const Case cases[] = {{"to itself", L"ReadMe.txt"}, {"to no file", L"gone.txt"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WinTempFolder folder;
        const std::wstring link = folder.WideDir() + L"ReadMe.txt";
        if (!MakeSymbolicLink(link, c.leadsTo)) {
            GTEST_SKIP() << "no symbolic link can be made here";
        }
        const DWORD before = GetFileAttributesW(link.c_str());
        const DWORD code = GetLastError();
        if (before == INVALID_FILE_ATTRIBUTES && code == ERROR_FILE_NOT_FOUND) {
            // Wine, for a link to no file: the new file would take the link's place.
            std::printf("skipped %s: the system shows nothing at all at this link\n", c.what);
            continue;
        }
        const IoStatus status = WriteFileAtomically(test::Utf8(link), "new");
        ASSERT_TRUE(status.failed());
        EXPECT_EQ(status.error().path, test::Utf8(link));
        EXPECT_NE(status.error().reason.find("リンク"), std::string::npos) << status.error().reason;
        EXPECT_EQ(GetFileAttributesW(link.c_str()), before);
        EXPECT_EQ(GetLastError(), code);
        // Wine lists no link it cannot follow; nothing else may stand there.
        for (const std::wstring& name : Listing(folder)) {
            EXPECT_EQ(name, L"ReadMe.txt");
        }
    }
}

TEST(FileIoWin32Test, RefusedTargetsStayAsTheyWere) {
    struct Case {
        const char* what;
        DWORD attributes;
        bool directory;
    };
    const Case cases[] = {
        {"read-only file", FILE_ATTRIBUTE_READONLY, false},
        {"directory", FILE_ATTRIBUTE_NORMAL, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WinTempFolder folder;
        const std::string path = c.directory ? folder.MakeDir(L"target")
                                             : folder.MakeFile(L"target", "old", c.attributes);
        const IoStatus status = WriteFileAtomically(path, "new");
        ASSERT_TRUE(status.failed());
        EXPECT_EQ(status.error().path, path);
        EXPECT_FALSE(status.error().reason.empty());
        EXPECT_EQ(Listing(folder), std::vector<std::wstring>{L"target"});
        if (!c.directory) {
            EXPECT_EQ(ReadWide(folder.WideDir() + L"target"), "old");
        }
    }
}

TEST(FileIoWin32Test, TargetHeldOpenWithoutDeleteSharingFailsTheCommit) {
    WinTempFolder folder;
    const std::string path = folder.MakeFile(L"Brevalo.ini", "old");
    HANDLE held = CreateFileW((folder.WideDir() + L"Brevalo.ini").c_str(), GENERIC_READ,
                              FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const IoStatus status = WriteFileAtomically(path, "new");
    CloseHandle(held);
    ASSERT_TRUE(status.failed());
    EXPECT_EQ(status.error().path, path);
    EXPECT_EQ(ReadWide(folder.WideDir() + L"Brevalo.ini"), "old");
    EXPECT_EQ(Listing(folder), std::vector<std::wstring>{L"Brevalo.ini"});
}

TEST(FileIoWin32Test, AbandonedWriterRemovesItsTemporary) {
    WinTempFolder folder;
    const std::string path = folder.MakeFile(L"strINSTALL.sav", "old");
    {
        auto writer = AtomicFileWriter::Create(path);
        ASSERT_TRUE(writer.has_value());
        ASSERT_TRUE(writer->Append("half").ok());
    }
    EXPECT_EQ(Listing(folder), std::vector<std::wstring>{L"strINSTALL.sav"});
    EXPECT_EQ(ReadWide(folder.WideDir() + L"strINSTALL.sav"), "old");
}

TEST(FileIoWin32Test, MissingFileIsAnErrorNamingThePath) {
    WinTempFolder folder;
    const std::string path = folder.Dir() + "無い.ini";
    const auto read = ReadWholeFile(path);
    ASSERT_FALSE(read.has_value());
    EXPECT_EQ(read.error().path, path);
    EXPECT_FALSE(read.error().reason.empty());
}

}  // namespace
}  // namespace brevalo
