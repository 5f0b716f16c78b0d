#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/xattr.h>
#endif

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <random>
#include <string_view>
#include <utility>
#include <vector>

#include "common/FailureReason.h"
#include "fileutil/DirectorySyncPosix.h"
#include "fileutil/FileIo.h"
#include "fileutil/FileIoPlatform.h"
#include "fileutil/IoReasons.h"
#include "fileutil/PathText.h"
#include "fileutil/RetryingPosix.h"

namespace brevalo {

namespace {

Unexpected<IoError> Failure(const std::string& path, int err) {
    return MakeUnexpected(IoError{path, ReasonForErrno(err)});
}

IoStatus FailureStatus(const std::string& path, int err) {
    return IoError{path, ReasonForErrno(err)};
}

// The longest temporary name, ".<name>.XXXXXX", stays within the file system's limit for
// one name; a long target name is shortened in it.
constexpr std::size_t kMaxNameBytes = NAME_MAX;
constexpr std::size_t kTempExtraBytes = 8;

std::string TempStem(std::string_view name) {
    return "." + std::string(CutOnUtf8Boundary(name, kMaxNameBytes - kTempExtraBytes)) + ".";
}

// Creates a new file named stem + six random letters or digits (the form TempTargetName
// reads), open for writing, as open() with that mode makes it; its descriptor and path, or
// -1 with errno.
int CreateUniqueFile(const std::string& stem, mode_t mode, std::string& path) {
    constexpr std::string_view kLetters =
        "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::random_device source;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::uint64_t bits = (static_cast<std::uint64_t>(source()) << 32) ^ source();
        path = stem;
        for (int i = 0; i < 6; ++i) {
            path += kLetters[bits % kLetters.size()];
            bits /= kLetters.size();
        }
        const int fd = Retrying([&] {
            return open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        });
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

// Follows symbolic links to the file they finally name, which need not exist yet. A loop
// ends after as many steps as the system allows; writing then fails on it with ELOOP.
std::string ResolveLinks(const std::string& path) {
    std::string current = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (Retrying([&] { return lstat(current.c_str(), &st); }) != 0 || !S_ISLNK(st.st_mode)) {
            return current;
        }
        std::vector<char> buffer(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
        const ssize_t n =
            Retrying([&] { return readlink(current.c_str(), buffer.data(), buffer.size()); });
        if (n < 0 || static_cast<std::size_t>(n) >= buffer.size()) {
            return current;
        }
        std::string link(buffer.data(), static_cast<std::size_t>(n));
        current = !link.empty() && link.front() == '/' ? link
                                                       : std::string(DirectoryPart(current)) + link;
    }
    return current;
}

int Fd(const fileio::TempFile& temp) {
    return static_cast<int>(temp.file);
}

// Asks the disk to start on the whole stretches of kWriteBackStretch bytes that a write
// has completed, without waiting for it: a ReadMe of tens of MB is then mostly on the disk
// when the flush comes, and the page cache holds fewer dirty pages meanwhile.
constexpr std::uint64_t kWriteBackStretch = 4u << 20;

void StartWritingBack(int fd, std::uint64_t before, std::uint64_t after) {
#ifdef SYNC_FILE_RANGE_WRITE
    const std::uint64_t start = before / kWriteBackStretch * kWriteBackStretch;
    const std::uint64_t end = after / kWriteBackStretch * kWriteBackStretch;
    if (end > start) {
        // Only a hint: a file system that refuses it is flushed in full at the end.
        (void)sync_file_range(fd, static_cast<off_t>(start), static_cast<off_t>(end - start),
                              SYNC_FILE_RANGE_WRITE);
    }
#else
    (void)fd;
    (void)before;
    (void)after;
#endif
}

// fsync on macOS stops at the drive's cache; F_FULLFSYNC goes through it where supported.
int SyncToDisk(int fd) {
#ifdef F_FULLFSYNC
    if (fcntl(fd, F_FULLFSYNC) == 0) {
        return 0;
    }
#endif
    return Retrying([fd] { return fsync(fd); });
}

// Writes all of the bytes to fd: a short write goes on with the rest, an interrupted one is
// made again, one that moves nothing is an error (0 when done, else errno, or -1 for no
// progress).
int WriteFully(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        if (n == 0) {
            return -1;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return 0;
}

IoStatus StatusOf(const std::string& path, int result) {
    if (result == 0) {
        return IoStatus::Success();
    }
    if (result < 0) {
        return IoError{path, NoProgressReason()};
    }
    return FailureStatus(path, result);
}

// Makes the file at `to` (open for writing) hold exactly the bytes of the file at `from`,
// flushed to the disk. 0 or an error as WriteFully gives it.
int CopyContent(const std::string& from, int to) {
    const int in = Retrying([&] { return open(from.c_str(), O_RDONLY | O_CLOEXEC); });
    if (in < 0) {
        return errno;
    }
    std::vector<char> buffer(1u << 20);
    off_t total = 0;
    int result = 0;
    for (;;) {
        const ssize_t n = Retrying([&] { return read(in, buffer.data(), buffer.size()); });
        if (n < 0) {
            result = errno;
            break;
        }
        if (n == 0) {
            break;
        }
        result = WriteFully(to, buffer.data(), static_cast<std::size_t>(n));
        if (result != 0) {
            break;
        }
        total += n;
    }
    close(in);
    if (result == 0 && Retrying([&] { return ftruncate(to, total); }) != 0) {
        result = errno;
    }
    if (result == 0 && SyncToDisk(to) != 0) {
        result = errno;
    }
    return result;
}

// Writes the content of `from` into the existing file at `into`, keeping the file itself.
int CopyInto(const std::string& from, const std::string& into) {
    const int fd = Retrying([&] { return open(into.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY); });
    if (fd < 0) {
        return errno;
    }
    int result = CopyContent(from, fd);
    if (close(fd) != 0 && errno != EINTR && result == 0) {
        result = errno;
    }
    return result;
}

// The sealed copy of a file's old content during a write in place: ".<name>.XXXXXX.old".
constexpr std::string_view kKeptTail = ".old";

// Copies every extended attribute of the file at path (POSIX ACLs travel as two of them)
// to fd. False when one could not be read or set.
bool CopyExtendedAttributes(const std::string& path, int fd) {
#ifdef __linux__
    ssize_t size = Retrying([&] { return listxattr(path.c_str(), nullptr, 0); });
    if (size < 0) {
        return errno == ENOTSUP;  // a file system without them has none to carry
    }
    std::vector<char> names(static_cast<std::size_t>(size) + 1);
    size = Retrying([&] { return listxattr(path.c_str(), names.data(), names.size()); });
    if (size < 0) {
        return false;
    }
    for (std::size_t at = 0; at < static_cast<std::size_t>(size);) {
        const char* name = names.data() + at;
        at += std::strlen(name) + 1;
        ssize_t length = Retrying([&] { return getxattr(path.c_str(), name, nullptr, 0); });
        if (length < 0) {
            return false;
        }
        std::vector<char> value(static_cast<std::size_t>(length) + 1);
        length = Retrying([&] { return getxattr(path.c_str(), name, value.data(), value.size()); });
        if (length < 0 || Retrying([&] {
                              return fsetxattr(fd, name, value.data(),
                                               static_cast<std::size_t>(length), 0);
                          }) != 0) {
            return false;
        }
    }
    return true;
#else
    (void)path;
    (void)fd;
    return true;
#endif
}

// Asks for large pages for the whole 2 MiB stretches of a buffer that is about to be
// filled: megabytes of text then take a few page faults instead of one per 4 KiB, which is
// most of the cost of reading them. Only a hint; nothing changes where it is refused.
void PreferLargePages(char* buffer, std::size_t size) {
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t kLargePage = 2u << 20;
    const auto start = reinterpret_cast<std::uintptr_t>(buffer);
    const std::uintptr_t begin = (start + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t end = (start + size) & ~(kLargePage - 1);
    if (end > begin) {
        (void)madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    }
#else
    (void)buffer;
    (void)size;
#endif
}

// Opens a file for ReadWholeFile and refuses what it refuses before reading: the open
// descriptor and the file's size.
Expected<std::pair<int, off_t>, IoError> OpenWhole(const std::string& path, std::size_t maxBytes) {
    // Non-blocking, so a pipe of that name gives no hang at open; its type refuses it below.
    const int fd =
        Retrying([&] { return open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY); });
    if (fd < 0) {
        return Failure(path, errno);
    }
    struct stat info {};
    if (Retrying([&] { return fstat(fd, &info); }) != 0) {
        const int err = errno;
        close(fd);
        return Failure(path, err);
    }
    if (!S_ISREG(info.st_mode)) {
        close(fd);
        return MakeUnexpected(IoError{path, NotRegularFileReason()});
    }
    if (info.st_size > 0 && static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        close(fd);
        return MakeUnexpected(IoError{path, TooLargeReason(maxBytes)});
    }
    return std::pair{fd, info.st_size};
}

}  // namespace

IoStatus CheckWholeFileReadable(const std::string& path, std::size_t maxBytes) {
    auto opened = OpenWhole(path, maxBytes);
    if (!opened) {
        return opened.error();
    }
    close(opened->first);
    return IoStatus::Success();
}

Expected<std::string, IoError> ReadWholeFile(const std::string& path, std::size_t maxBytes) {
    auto opened = OpenWhole(path, maxBytes);
    if (!opened) {
        return MakeUnexpected(opened.error());
    }
    const int fd = opened->first;
    const off_t size = opened->second;
    // Read straight into a string sized from the file: templates can be megabytes. A file
    // that shrinks meanwhile gives what it still holds; one that grows is read on in
    // chunks, held to the limit too.
    std::string bytes;
    if (size > 0) {
        bytes.reserve(static_cast<std::size_t>(size));
        PreferLargePages(bytes.data(), static_cast<std::size_t>(size));
        bytes.resize(static_cast<std::size_t>(size));
    }
    std::size_t filled = 0;
    char chunk[65536];
    for (;;) {
        const bool intoString = filled < bytes.size();
        char* const into = intoString ? bytes.data() + filled : chunk;
        const std::size_t room = intoString ? bytes.size() - filled : sizeof chunk;
        const ssize_t n = read(fd, into, room);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            const int err = errno;
            close(fd);
            return Failure(path, err);
        }
        if (n == 0) {
            break;
        }
        const auto got = static_cast<std::size_t>(n);
        if (intoString) {
            filled += got;
            continue;
        }
        if (got > maxBytes - filled) {
            close(fd);
            return MakeUnexpected(IoError{path, TooLargeReason(maxBytes)});
        }
        bytes.append(chunk, got);
        filled += got;
    }
    bytes.resize(filled);
    close(fd);
    return bytes;
}

namespace fileio {

Expected<TempFile, IoError> CreateTempBeside(const std::string& target) {
    if (FileNamePart(target).empty()) {
        return Failure(target, EISDIR);
    }
    // A link stays a link: the file it points to gets the new content, beside itself.
    const std::string destination = ResolveLinks(target);
    const std::string_view name = FileNamePart(destination);

    // Replacing a read-only file would defeat its protection; refuse as an open for
    // writing would.
    mode_t mode = 0;
    struct stat st {};
    const bool exists = Retrying([&] { return stat(destination.c_str(), &st); }) == 0;
    if (exists) {
        if (S_ISDIR(st.st_mode)) {
            return Failure(target, EISDIR);
        }
        if (!S_ISREG(st.st_mode)) {
            return MakeUnexpected(IoError{target, NotRegularFileReason()});
        }
        if (Retrying([&] { return access(destination.c_str(), W_OK); }) != 0) {
            // A file without write permission is read-only to the user, whatever errno says.
            const int err = errno;
            return Failure(target, err == EACCES && (st.st_mode & 0222) == 0 ? EROFS : err);
        }
        mode = st.st_mode & 0777;
    } else if (errno != ENOENT) {
        return Failure(target, errno);
    }

    // A leading dot keeps the half-written file out of listings and out of "*.ini" globs.
    // A fresh file is made as open() makes one, so the system applies the mask (and the
    // folder's default ACL) itself: reading the mask would mean setting it, under the feet
    // of another thread creating a file. A replacement starts private and gets the old
    // file's bits below.
    std::string path;
    const int fd = CreateUniqueFile(std::string(DirectoryPart(destination)) + TempStem(name),
                                    exists ? 0600 : 0666, path);
    if (fd < 0) {
        // The new file's name is free, so only its folder can be missing.
        const int err = errno;
        return Failure(target, err == ENOENT ? ENOTDIR : err);
    }
    // A replacement is a new file: it must carry the old one's owner, group and extended
    // attributes (ACLs among them), and cannot carry its other hard links. Where it cannot,
    // the new content goes into the old file itself (ReplaceTarget).
    bool inPlace = false;
    if (exists) {
        inPlace = st.st_nlink > 1;
        if (!inPlace && (st.st_uid != geteuid() || st.st_gid != getegid())) {
            inPlace = Retrying([&] { return fchown(fd, st.st_uid, st.st_gid); }) != 0;
        }
        if (!inPlace) {
            inPlace = !CopyExtendedAttributes(destination, fd);
        }
    }
    // The replacement must not be readable by more people than the file it replaces: a
    // mode that cannot be set fails the write, unless the file has it anyway (a file
    // system without Unix modes refuses fchmod but gives every file the same bits).
    if (exists && Retrying([&] { return fchmod(fd, mode); }) != 0) {
        const int err = errno;
        struct stat made {};
        if (fstat(fd, &made) != 0 || (made.st_mode & 0777) != mode) {
            close(fd);
            unlink(path.c_str());
            return Failure(target, err);
        }
    }
    TempFile temp{fd, std::move(path), target, destination};
    temp.inPlace = inPlace;
    return temp;
}

IoStatus WriteAll(TempFile& temp, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = write(Fd(temp), bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return FailureStatus(temp.target, errno);
        }
        if (n == 0) {
            // No progress and no error: asking again would wait for ever.
            return IoError{temp.target, NoProgressReason()};
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
        const std::uint64_t before = temp.written;
        temp.written += static_cast<std::uint64_t>(n);
        StartWritingBack(Fd(temp), before, temp.written);
    }
    return IoStatus::Success();
}

IoStatus FlushAndClose(const TempFile& temp) {
    const int syncResult = SyncToDisk(Fd(temp));
    const int syncError = errno;
    const int closeResult = close(Fd(temp));
    if (syncResult != 0) {
        return FailureStatus(temp.target, syncError);
    }
    // Interrupted, the descriptor is closed all the same and the data was flushed above.
    if (closeResult != 0 && errno != EINTR) {
        return FailureStatus(temp.target, errno);
    }
    return IoStatus::Success();
}

void CloseQuietly(const TempFile& temp) {
    (void)close(Fd(temp));
}

namespace {

IoStatus ReplaceInPlace(const TempFile& temp) {
    // The old content, sealed beside the file before a byte of it changes. It is copied
    // into a temporary of its own and takes its kept name only when whole: a copy cut off
    // half-way is a stray temporary, never put back into the file.
    std::string pattern(DirectoryPart(temp.destination));
    pattern += TempStem(FileNamePart(temp.destination));
    pattern += "XXXXXX";
    std::vector<char> copy(pattern.begin(), pattern.end());
    copy.push_back('\0');
    const int copyFd = Retrying([&] { return mkstemp(copy.data()); });
    if (copyFd < 0) {
        return FailureStatus(temp.target, errno);
    }
    const std::string copyPath(copy.data());
    int result = CopyContent(temp.destination, copyFd);
    if (close(copyFd) != 0 && errno != EINTR && result == 0) {
        result = errno;
    }
    const std::string keptPath = copyPath + std::string(kKeptTail);
    if (result == 0 &&
        Retrying([&] { return std::rename(copyPath.c_str(), keptPath.c_str()); }) != 0) {
        result = errno;
    }
    if (result != 0) {
        (void)unlink(copyPath.c_str());
        return StatusOf(temp.target, result);
    }
    SyncDirectoryOf(keptPath);

    result = CopyInto(temp.path, temp.destination);
    if (result != 0) {
        // Put the old content back; if even that fails, the copy stays for the next start.
        if (CopyInto(keptPath, temp.destination) == 0) {
            (void)unlink(keptPath.c_str());
        }
        return StatusOf(temp.target, result);
    }
    (void)Retrying([&] { return unlink(keptPath.c_str()); });
    (void)Retrying([&] { return unlink(temp.path.c_str()); });
    SyncDirectoryOf(keptPath);
    return IoStatus::Success();
}

}  // namespace

namespace {

// A sealed copy left by an earlier write in place of this file that was cut off holds
// content older than what now stands; left there, a later start would put it back.
void RemoveEarlierKeptCopies(const std::string& destination) {
    const std::string dir(DirectoryPart(destination));
    const std::string name(FileNamePart(destination));
    for (const auto& file : RegularFilesWithAge(dir)) {
        const std::string& entry = file.first;
        if (entry.size() <= kKeptTail.size() ||
            entry.compare(entry.size() - kKeptTail.size(), kKeptTail.size(), kKeptTail) != 0) {
            continue;
        }
        const std::string_view stem =
            std::string_view(entry).substr(0, entry.size() - kKeptTail.size());
        if (IsTempNameOf(stem, name)) {
            (void)Retrying([&] { return unlink((dir + entry).c_str()); });
        }
    }
}

}  // namespace

IoStatus ReplaceTarget(const TempFile& temp) {
    if (temp.inPlace) {
        IoStatus status = ReplaceInPlace(temp);
        if (status.ok()) {
            RemoveEarlierKeptCopies(temp.destination);
        }
        return status;
    }
    if (Retrying([&] { return std::rename(temp.path.c_str(), temp.destination.c_str()); }) != 0) {
        return FailureStatus(temp.target, errno);
    }
    // The rename lives in the directory; syncing it makes the new name survive a power cut.
    // The new content is in place already, so a directory that cannot be synced (some file
    // systems refuse) is not reported as a failed write.
    SyncDirectoryOf(temp.destination);
    RemoveEarlierKeptCopies(temp.destination);
    return IoStatus::Success();
}

void RestoreInterruptedWrites(const std::string& dir,
                              const std::vector<std::pair<std::string, std::int64_t>>& files,
                              std::int64_t maxAge) {
    for (const auto& [entry, age] : files) {
        if (age <= maxAge || entry.size() <= kKeptTail.size() ||
            entry.compare(entry.size() - kKeptTail.size(), kKeptTail.size(), kKeptTail) != 0) {
            continue;
        }
        const std::optional<std::string> name =
            TempTargetName(std::string_view(entry).substr(0, entry.size() - kKeptTail.size()));
        if (!name) {
            continue;
        }
        const std::string kept = dir + entry;
        const std::string file = dir + *name;
        struct stat st {};
        if (Retrying([&] { return stat(file.c_str(), &st); }) == 0 && S_ISREG(st.st_mode) &&
            CopyInto(kept, file) == 0) {
            (void)Retrying([&] { return unlink(kept.c_str()); });
            SyncDirectoryOf(kept);
        }
    }
}

void RemoveQuietly(const std::string& path) {
    (void)Retrying([&] { return unlink(path.c_str()); });
}

bool IsTempNameOf(std::string_view entry, std::string_view target) {
    const std::string stem = TempStem(target);
    return entry.size() == stem.size() + 6 && entry.substr(0, stem.size()) == stem;
}

std::optional<std::string> TempTargetName(std::string_view entry) {
    constexpr std::size_t kRandom = 6;  // mkstemp's XXXXXX
    if (entry.size() < kRandom + 3 || entry.front() != '.' ||
        entry[entry.size() - kRandom - 1] != '.') {
        return std::nullopt;
    }
    for (const char c : entry.substr(entry.size() - kRandom)) {
        const bool alnum =
            (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!alnum) {
            return std::nullopt;
        }
    }
    return std::string(entry.substr(1, entry.size() - kRandom - 2));
}

std::vector<std::pair<std::string, std::int64_t>> RegularFilesWithAge(const std::string& dir) {
    std::vector<std::pair<std::string, std::int64_t>> files;
    DIR* listing = opendir(dir.empty() ? "." : dir.c_str());
    if (listing == nullptr) {
        return files;
    }
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = readdir(listing)) {
        struct stat st {};
        if (fstatat(dirfd(listing), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode)) {
            files.emplace_back(entry->d_name, static_cast<std::int64_t>(now - st.st_mtime));
        }
    }
    closedir(listing);
    return files;
}

}  // namespace fileio

}  // namespace brevalo
