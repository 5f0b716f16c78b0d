#include <gtest/gtest.h>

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
