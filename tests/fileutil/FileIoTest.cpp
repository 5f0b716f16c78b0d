#ifndef _WIN32
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <utility>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "fileutil/FileIo.h"
#include "fileutil/TempFolder.h"
#include "fileutil/WriteRefusal.h"
#include "support/Unprivileged.h"

namespace brevalo {
namespace {

using test::TempFolder;
namespace fs = std::filesystem;

const std::string kBinary("line\r\nnul\0byte\xFF\x81\x40 end", 22);

TEST(ReadWholeFile, ReadsEveryByte) {
    TempFolder folder;
    folder.Write("data.bin", kBinary);
    folder.Write("empty.bin", "");

    const auto data = ReadWholeFile(folder.PathOf("data.bin"));
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(*data, kBinary);

    const auto empty = ReadWholeFile(folder.PathOf("empty.bin"));
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(*empty, "");
}

TEST(ReadWholeFile, NamesThePathOfAMissingFile) {
    TempFolder folder;
    const auto missing = ReadWholeFile(folder.PathOf("missing.bin"));
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error().path, folder.PathOf("missing.bin"));
    EXPECT_FALSE(missing.error().reason.empty());
}

TEST(WriteFileAtomically, CreatesAndReplacesWholeLeavingNoTemporary) {
    TempFolder folder;
    const std::string path = folder.PathOf("out.txt");

    EXPECT_TRUE(WriteFileAtomically(path, kBinary).ok());
    EXPECT_EQ(folder.Read("out.txt"), kBinary);

    // Shorter content leaves nothing of the old one behind.
    EXPECT_TRUE(WriteFileAtomically(path, "new").ok());
    EXPECT_EQ(folder.Read("out.txt"), "new");

    EXPECT_TRUE(WriteFileAtomically(path, "").ok());
    EXPECT_EQ(fs::file_size(fs::path(path)), 0u);

    EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.txt"});
}

#ifndef _WIN32
TEST(WriteFileAtomically, KeepsThePermissionBitsOfTheTarget) {
    TempFolder folder;
    const fs::path path(folder.PathOf("out.txt"));
    folder.Write("out.txt", "old");
    const auto bits = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(path, bits, fs::perm_options::replace);

    EXPECT_TRUE(WriteFileAtomically(path.string(), "new").ok());
    EXPECT_EQ(fs::status(path).permissions(), bits);
}

// The extended attributes of a file, names and values, sorted by name.
std::vector<std::pair<std::string, std::string>> Attributes(const std::string& path) {
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<char> names(65536);
    const ssize_t size = listxattr(path.c_str(), names.data(), names.size());
    for (ssize_t at = 0; at < size;) {
        const std::string name(names.data() + at);
        at += static_cast<ssize_t>(name.size()) + 1;
        std::vector<char> value(65536);
        const ssize_t length = getxattr(path.c_str(), name.c_str(), value.data(), value.size());
        attributes.emplace_back(
            name,
            std::string(value.data(), static_cast<std::size_t>(std::max<ssize_t>(length, 0))));
    }
    std::sort(attributes.begin(), attributes.end());
    return attributes;
}

// An access ACL as the kernel stores it: a version, then (tag, permissions, id) entries.
std::string AccessAcl(std::initializer_list<std::array<std::uint32_t, 3>> entries) {
    std::string bytes;
    const auto put = [&](std::uint32_t value, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) {
            bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
        }
    };
    put(2, 4);
    for (const auto& entry : entries) {
        put(entry[0], 2);
        put(entry[1], 2);
        put(entry[2], 4);
    }
    return bytes;
}

TEST(WriteFileAtomically, ReplacingKeepsExtendedAttributesAclAndModeExactly) {
    TempFolder folder;
    const std::string path = folder.PathOf("out.txt");
    folder.Write("out.txt", "old");
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    ASSERT_EQ(setxattr(path.c_str(), "user.origin", "brevalo", 7, 0), 0);
    // Owner rw, user 1234 rw, owning group r, mask r (so user 1234 may only read), other none.
    const std::string acl = AccessAcl(
        {{0x01, 6, ~0u}, {0x02, 6, 1234}, {0x04, 4, ~0u}, {0x10, 4, ~0u}, {0x20, 0, ~0u}});
    const bool withAcl =
        setxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) == 0;
    struct stat before {};
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    const auto attributes = Attributes(path);

    ASSERT_TRUE(WriteFileAtomically(path, "new").ok());
    struct stat after {};
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_EQ(folder.Read("out.txt"), "new");
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(Attributes(path), attributes);
    if (!withAcl) {
        std::printf("this file system takes no ACL; only the user attribute was checked\n");
    }
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.txt"});
}

TEST(WriteFileAtomically, AFileWithSeveralLinksIsWrittenInPlaceAndKeepsThemAll) {
    TempFolder folder;
    folder.Write("out.txt", "old content");
    ASSERT_EQ(link(folder.PathOf("out.txt").c_str(), folder.PathOf("other name.txt").c_str()), 0);
    struct stat before {};
    ASSERT_EQ(stat(folder.PathOf("out.txt").c_str(), &before), 0);

    ASSERT_TRUE(WriteFileAtomically(folder.PathOf("out.txt"), "new").ok());
    struct stat after {};
    ASSERT_EQ(stat(folder.PathOf("out.txt").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, 2u);
    EXPECT_EQ(folder.Read("out.txt"), "new");
    EXPECT_EQ(folder.Read("other name.txt"), "new");
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"other name.txt", "out.txt"}));
}

TEST(WriteFileAtomically, AFileItCannotGiveItsOwnerIsWrittenInPlace) {
    // Root's file in a folder anyone may write, the file writable by its group, written by
    // a member of that group who cannot give a new file to root.
    TempFolder folder;
    folder.Write("out.txt", "old");
    const std::string path = folder.PathOf("out.txt");
    ASSERT_EQ(chmod(folder.Dir().c_str(), 0777), 0);
    ASSERT_EQ(chmod(path.c_str(), 0664), 0);
    if (!test::IsRoot() || chown(path.c_str(), 0, test::kUnprivilegedId) != 0) {
        GTEST_SKIP() << "needs root to set the file's owner";
    }
    const auto run = test::RunInChildWithoutRoot(folder.Dir(), [&] {
        const IoStatus status = WriteFileAtomically(path, "new");
        return test::ChildValues{status.ok() ? "written" : status.error().reason};
    });
    if (!run) {
        GTEST_SKIP() << run.error();
    }
    ASSERT_EQ(*run, test::ChildValues{"written"});
    struct stat after {};
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_uid, 0u);
    EXPECT_EQ(after.st_gid, test::kUnprivilegedId);
    EXPECT_EQ(after.st_mode & 07777, 0664u);
    EXPECT_EQ(folder.Read("out.txt"), "new");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.txt"});
}

TEST(WriteFileAtomically, NewFileIsNotPrivateToItsOwner) {
    // mkstemp alone would leave 0600; a new file must be readable as any other new file.
    TempFolder folder;
    EXPECT_TRUE(WriteFileAtomically(folder.PathOf("new.txt"), "x").ok());
    folder.Write("plain.txt", "x");
    EXPECT_EQ(fs::status(folder.Path() / "new.txt").permissions(),
              fs::status(folder.Path() / "plain.txt").permissions());
}
#endif

TEST(WriteFileAtomically, RefusedWriteLeavesTheOldFileAsItWas) {
    using test::Refusal;
    bool shown = false;
    for (const Refusal refusal : {Refusal::ReadOnlyDirectory, Refusal::FileSizeLimit}) {
        SCOPED_TRACE(test::Describe(refusal));
        TempFolder folder;
        const std::string name = "Brevalo.txt";
        folder.Write(name, kBinary);
        ASSERT_EQ(folder.Read(name), kBinary);
        const test::ArrangedRefusal arranged(folder, refusal);
        if (!arranged.Holds()) {
            continue;  // this system lets the write through; the other way may still work
        }
        shown = true;
        const IoStatus status = WriteFileAtomically(folder.PathOf(name), "replacement");
        ASSERT_TRUE(status.failed());
        EXPECT_EQ(status.error().path, folder.PathOf(name));
        EXPECT_FALSE(status.error().reason.empty());
        EXPECT_EQ(folder.Read(name), kBinary);
        EXPECT_EQ(folder.Names(), std::vector<std::string>{name});
    }
    if (!shown) {
        GTEST_SKIP() << "no way to make this file system refuse a write";
    }
}

TEST(WriteFileAtomically, ALongestNameSavesItsTemporaryStaysWithinTheNameLimit) {
    TempFolder folder;
    for (const std::string& name : {std::string(250, 'n') + ".txt",
#ifdef _WIN32
                                    std::string(251, 'm')}) {
#else
                                    // 84 three-byte characters: the temporary's shortened name must
                                    // not split one.
                                    [] {
                                        std::string text;
                                        for (int i = 0; i < 84; ++i) {
                                            text += "\xE5\x90\x8D";
                                        }
                                        return text;
                                    }()}) {
#endif
        SCOPED_TRACE(name.size());
        EXPECT_TRUE(WriteFileAtomically(folder.PathOf(name), "first").ok());
        EXPECT_TRUE(WriteFileAtomically(folder.PathOf(name), "second").ok());
        EXPECT_EQ(folder.Read(name), "second");
    }
    EXPECT_EQ(folder.Names().size(), 2u);
}

TEST(WriteFileAtomically, FailsWhereNoFileCanStand) {
    TempFolder folder;
    fs::create_directory(folder.Path() / "dir");
    folder.Write("file", "plain");
    const char* targets[] = {"dir", "file/below.txt", "missing/below.txt"};
    for (const char* target : targets) {
        SCOPED_TRACE(target);
        const IoStatus status = WriteFileAtomically(folder.PathOf(target), "x");
        ASSERT_TRUE(status.failed());
        EXPECT_EQ(status.error().path, folder.PathOf(target));
    }
    EXPECT_TRUE(fs::is_directory(folder.Path() / "dir"));
    EXPECT_TRUE(fs::is_empty(folder.Path() / "dir"));
    EXPECT_EQ(folder.Read("file"), "plain");
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"dir", "file"}));
}

#ifndef _WIN32
TEST(WriteFileAtomically, ReadOnlyTargetStaysUntouched) {
    TempFolder folder;
    folder.Write("locked.txt", "old");
    fs::permissions(folder.Path() / "locked.txt", fs::perms::owner_read, fs::perm_options::replace);
    const std::string path = folder.PathOf("locked.txt");
    const auto run = test::RunWhereAccessIsRefused(
        folder.Dir(), [&] { return !std::ofstream(path, std::ios::app).good(); },
        [&] {
            return test::ChildValues{WriteFileAtomically(path, "new").failed() ? "refused"
                                                                               : "written"};
        });
    if (!run) {
        GTEST_SKIP() << run.error();
    }
    ASSERT_EQ(run->size(), 1u);
    EXPECT_EQ((*run)[0], "refused");
    EXPECT_EQ(folder.Read("locked.txt"), "old");
}
#endif

TEST(AtomicFileWriter, PutsThePiecesInPlaceOnlyOnCommit) {
    TempFolder folder;
    folder.Write("out.txt", "old");
    auto writer = AtomicFileWriter::Create(folder.PathOf("out.txt"));
    ASSERT_TRUE(writer.has_value());
    EXPECT_TRUE(writer->Append("first\r\n").ok());
    EXPECT_TRUE(writer->Append("second\r\n").ok());
    EXPECT_EQ(folder.Read("out.txt"), "old");

    EXPECT_TRUE(writer->Commit().ok());
    EXPECT_EQ(folder.Read("out.txt"), "first\r\nsecond\r\n");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.txt"});
}

TEST(AtomicFileWriter, AbandonedWriterLeavesTargetAndDirectoryAsTheyWere) {
    TempFolder folder;
    folder.Write("out.txt", "old");
    {
        auto writer = AtomicFileWriter::Create(folder.PathOf("out.txt"));
        ASSERT_TRUE(writer.has_value());
        EXPECT_TRUE(writer->Append("never committed").ok());
        // Moving hands the temporary over; only the last owner removes it.
        AtomicFileWriter moved(std::move(*writer));
        EXPECT_TRUE(moved.Append(" either").ok());
    }
    {
        auto writer = AtomicFileWriter::Create(folder.PathOf("new.txt"));
        ASSERT_TRUE(writer.has_value());
        EXPECT_TRUE(writer->Append("x").ok());
    }
    EXPECT_EQ(folder.Read("out.txt"), "old");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.txt"});
}

// A temporary of the writers' own form for a file name, as a killed write leaves it.
std::string TemporaryName(const std::string& name, int n) {
#ifdef _WIN32
    return "~" + name + "." + std::to_string(100000 + n) + ".tmp";
#else
    return "." + name + ".a1B2c" + std::to_string(n);
#endif
}

TEST(AtomicFileWriter, RemovesOnlyItsOwnFormsStaleTemporariesBesideTheFile) {
    TempFolder folder;
    folder.Write("ReadMe.txt", "old");
    folder.Write("Other.txt", "other");
    const auto stale = fs::file_time_type::clock::now() - std::chrono::minutes(2);
    const struct {
        std::string name;
        bool old;
        bool removed;
    } cases[] = {
        {TemporaryName("ReadMe.txt", 1), true, true},    // of the file being saved
        {TemporaryName("Other.txt", 2), true, true},     // of another file of the folder
        {TemporaryName("ReadMe.txt", 3), false, false},  // may be a write under way
        {TemporaryName("Gone.txt", 4), true, false},     // of no file there: not surely ours
        {".ReadMe.txt.swp", true, false},                // another program's
        {"~ReadMe.txt", true, false},
        {"ReadMe.txt.bak", true, false},
    };
    for (const auto& c : cases) {
        folder.Write(c.name, "half");
        if (c.old) {
            fs::last_write_time(folder.Path() / c.name, stale);
        }
    }
    auto writer = AtomicFileWriter::Create(folder.PathOf("ReadMe.txt"));
    ASSERT_TRUE(writer.has_value());
    writer->RemoveStaleTemporariesBeside(std::chrono::minutes(1));
    ASSERT_TRUE(writer->Append("new").ok());
    ASSERT_TRUE(writer->Commit().ok());
    for (const auto& c : cases) {
        EXPECT_EQ(fs::exists(folder.Path() / c.name), !c.removed) << c.name;
    }
    EXPECT_EQ(folder.Read("ReadMe.txt"), "new");
    EXPECT_EQ(folder.Read("Other.txt"), "other");
}

// The sealed copy of the old content that a write in place keeps until it is done.
std::string KeptCopyName(const std::string& name) {
#ifdef _WIN32
    return "~" + name + ".100001.old";
#else
    return TemporaryName(name, 1) + ".old";
#endif
}

TEST(WriteFileAtomically, ACopyLeftByACutOffWriteInPlaceNeverComesBackOverALaterWrite) {
    // A write in place killed within the last minute leaves its sealed copy of the old
    // content; the next write of the same file goes through. A start after that minute must
    // not put the old content back over it.
#ifdef _WIN32
    const bool kLinked[] = {false};
#else
    const bool kLinked[] = {true, false};
#endif
    for (const bool severalLinks : kLinked) {
        SCOPED_TRACE(severalLinks ? "written in place" : "replaced whole");
        TempFolder folder;
        folder.Write("out.txt", "first");
        std::vector<std::string> names{"out.txt"};
#ifndef _WIN32
        if (severalLinks) {
            ASSERT_EQ(link(folder.PathOf("out.txt").c_str(), folder.PathOf("link.txt").c_str()), 0);
            names.insert(names.begin(), "link.txt");
        }
#endif
        folder.Write(KeptCopyName("out.txt"), "first");

        ASSERT_TRUE(WriteFileAtomically(folder.PathOf("out.txt"), "second").ok());
        const auto earlier = fs::file_time_type::clock::now() - std::chrono::minutes(2);
        for (const auto& entry : fs::directory_iterator(folder.Path())) {
            fs::last_write_time(entry.path(), earlier);
        }
        RemoveStaleTemporaries(folder.Dir(), {"out.txt"}, std::chrono::minutes(1));

        EXPECT_EQ(folder.Read("out.txt"), "second");
        EXPECT_EQ(folder.Names(), names);
    }
}

TEST(AtomicFileWriter, CannotBeCreatedForADirectory) {
    TempFolder folder;
    fs::create_directory(folder.Path() / "dir");
    const auto writer = AtomicFileWriter::Create(folder.PathOf("dir"));
    ASSERT_FALSE(writer.has_value());
    EXPECT_EQ(writer.error().path, folder.PathOf("dir"));
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"dir"});
}

}  // namespace
}  // namespace brevalo
