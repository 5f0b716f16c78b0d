// The C library's file calls, defined again under their own symbol names (asm labels, so the
// headers' declarations stay untouched): a test program linking this file calls these first,
// and so does every library it loads. Each passes the call on to the C library's own
// function, found with dlsym(RTLD_NEXT), unless it is the one armed to fail.
#include "faults/FaultInjector.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace brevalo::faults {

namespace {

// Descriptors index the table directly, so 0 to 65535 can be marked. A higher number is never
// marked, and calls on it pass through uncounted.
constexpr std::size_t kMaxFd = 65536;
// 1 << 18 makes room for 262144 recorded calls. Later calls are still numbered and can still be
// made to fail, but their kind is no longer recorded.
constexpr std::size_t kMaxOps = 1u << 18;
// When 64 watched directory streams are open at once, TrackDir finds no free slot for another, and
// reads from that one pass uncounted.
constexpr std::size_t kMaxDirs = 64;

// The injector's one state: the calls may come from anywhere in the process.
struct State {
    // The hooks test this flag before they look at the folder name or the marks. While it is
    // false, each call goes straight to the C library.
    std::atomic<bool> watching{false};
    char dir[4096]{};
    std::size_t dirLength = 0;
    std::atomic<std::size_t> count{0};
    // The number of the call to fail, counted from 1. Since no call gets the number 0, 0 means
    // that nothing is armed.
    std::size_t failAt = 0;
    Fault fault = Fault::Eio;
    // Tells a test whether the armed fault was really delivered. It stays false when the run made
    // fewer calls than failAt, or when the fault does not fit the call with that number.
    std::atomic<bool> injected{false};
    // Entry n - 1 holds the kind of call number n. The array has a fixed size, so recording a call
    // needs no memory allocation inside a hook.
    Op ops[kMaxOps]{};
    // One mark per descriptor that was opened on a watched path. Calls such as write and fsync
    // carry no path, so this mark is how they are recognised.
    std::atomic<bool> fds[kMaxFd]{};
    std::atomic<DIR*> dirs[kMaxDirs]{};
};

// Initialised at compile time, so the hooks find a valid state even when a library's start-up code
// calls them before any dynamic initialiser has run. Watch and FailAt fill it, Count numbers the
// calls against it, and Seen and Injected read the outcome.
constinit State g;

// Fail returns an error, Short passes on about half the bytes, and Zero reports that nothing was
// written. Short and Zero reach only the read and write hooks, because Applies rejects them for
// other kinds of call.
enum class Act { Pass, Fail, Short, Zero };

struct Decision {
    Act act = Act::Pass;
    int err = 0;
};

// Counts one watched call and says what to do with it.
Decision Count(Op op) {
    // fetch_add returns the old value, so the first call gets number 1. Being atomic, it gives two
    // threads calling at once different numbers.
    const std::size_t n = g.count.fetch_add(1) + 1;
    if (n <= kMaxOps) {
        g.ops[n - 1] = op;
    }
    // A fault that does not fit the call is not carried over to a later one. With Short armed at 3
    // and call 3 a rename, the rename passes and Injected stays false.
    if (n != g.failAt || !Applies(g.fault, op)) {
        return {};
    }
    g.injected = true;
    switch (g.fault) {
        case Fault::Eio:
            return {Act::Fail, EIO};
        case Fault::Enospc:
            return {Act::Fail, ENOSPC};
        case Fault::Eacces:
            return {Act::Fail, EACCES};
        case Fault::Eintr:
            return {Act::Fail, EINTR};
        case Fault::Short:
            return {Act::Short, 0};
        case Fault::Zero:
            return {Act::Zero, 0};
        case Fault::Kill:
            // Hooks count before they call the C library, so the process dies with this call not
            // carried out and all earlier ones done. SIGKILL cannot be caught, so no destructor or
            // exit handler gets to tidy up.
            raise(SIGKILL);
            break;
    }
    return {};
}

// A comparison of text: links, ".." and relative names are not resolved, so a path counts only
// when it is spelled with the same prefix that was given to Watch.
bool InDir(const char* path) {
    if (!g.watching || path == nullptr) {
        return false;
    }
    const std::size_t length = std::strlen(path);
    // The length test comes first so that memcmp does not read past the end of a shorter path.
    if (length < g.dirLength || std::memcmp(path, g.dir, g.dirLength) != 0) {
        return false;
    }
    // The prefix has to end at a path separator. With "/tmp/a" watched, "/tmp/a" and "/tmp/a/x"
    // match, but "/tmp/ab" does not.
    return length == g.dirLength || path[g.dirLength] == '/';
}

// A negative descriptor is turned away before the cast to size_t would make it a huge index. That
// covers failed opens and AT_FDCWD.
bool Tracked(int fd) {
    return g.watching && fd >= 0 && static_cast<std::size_t>(fd) < kMaxFd &&
           g.fds[static_cast<std::size_t>(fd)];
}

// Takes the result of an open as it is: -1 from a failed open fails the range test and marks
// nothing.
void Track(int fd, bool on) {
    if (fd >= 0 && static_cast<std::size_t>(fd) < kMaxFd) {
        g.fds[static_cast<std::size_t>(fd)] = on;
    }
}

bool TrackedDir(DIR* dir) {
    // Free slots hold null, so without this test a null stream would match the first free slot.
    if (!g.watching || dir == nullptr) {
        return false;
    }
    for (auto& slot : g.dirs) {
        if (slot == dir) {
            return true;
        }
    }
    return false;
}

void TrackDir(DIR* dir, bool on) {
    for (auto& slot : g.dirs) {
        // Set anew for each slot, because a failed exchange overwrites it with what the slot held.
        // Adding looks for an empty slot and removing looks for the stream itself; both stop at
        // the first match.
        DIR* expected = on ? nullptr : dir;
        if (slot.compare_exchange_strong(expected, on ? dir : nullptr)) {
            return;
        }
    }
}

// A watched path, or one named relative to a watched directory descriptor.
bool InDirAt(int dirfd, const char* path) {
    // An absolute path makes the system ignore the directory descriptor, so the descriptor's mark
    // counts for relative names alone.
    return InDir(path) || (path != nullptr && path[0] != '/' && Tracked(dirfd));
}

// RTLD_NEXT looks in the libraries loaded after this one, which is what keeps a hook from finding
// itself and recursing. The result is null when no such library has the name.
template <typename F>
F Next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// A call that fails with the decision's errno: value -1.
template <typename R>
R FailWith(const Decision& d, R failed) {
    errno = d.err;
    return failed;
}

// The mode argument exists only when the flags ask for a new file; reading it otherwise would be
// undefined behaviour. O_TMPFILE consists of several bits, one of them shared with O_DIRECTORY, so
// all of them are compared and a plain directory open does not qualify.
mode_t ModeArg(int flags, va_list args) {
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE
               ? static_cast<mode_t>(va_arg(args, unsigned))
               : 0;
}

using OpenFn = int (*)(const char*, int, ...);
using OpenAtFn = int (*)(int, const char*, int, ...);

// Both names are looked up once and kept, and the name picks between them on each call. A single
// static pointer would stay bound to whichever name came first.
int OpenThrough(const char* name, const char* path, int flags, mode_t mode) {
    static const auto open = Next<OpenFn>("open");
    static const auto open64 = Next<OpenFn>("open64");
    const OpenFn next = std::strcmp(name, "open64") == 0 ? open64 : open;
    if (!InDir(path)) {
        return next(path, flags, mode);
    }
    const Decision d = Count(Op::Open);
    // An armed failure returns before the real open, so a file that O_CREAT would have made does
    // not appear.
    if (d.act == Act::Fail) {
        return FailWith(d, -1);
    }
    const int fd = next(path, flags, mode);
    // From here on, reads, writes, syncs and the close on this descriptor are counted too,
    // although they name no path.
    Track(fd, true);
    return fd;
}

int OpenAtThrough(const char* name, int dirfd, const char* path, int flags, mode_t mode) {
    static const auto openat = Next<OpenAtFn>("openat");
    static const auto openat64 = Next<OpenAtFn>("openat64");
    const OpenAtFn next = std::strcmp(name, "openat64") == 0 ? openat64 : openat;
    // A name relative to a marked directory descriptor counts as well, so a tree walk that uses
    // openat stays watched below its starting folder.
    if (!InDirAt(dirfd, path)) {
        return next(dirfd, path, flags, mode);
    }
    const Decision d = Count(Op::Open);
    if (d.act == Act::Fail) {
        return FailWith(d, -1);
    }
    const int fd = next(dirfd, path, flags, mode);
    Track(fd, true);
    return fd;
}

// A call on a path: counted when the path is watched, failed when armed.
template <typename F, typename... Args>
int PathCall(const char* name, Op op, const char* path, Args... args) {
    static_assert(sizeof...(Args) < 8);
    // Looked up on each call and not kept in a static: stat and lstat have the same function type
    // and so share one instantiation, where a static would send both to whichever was called
    // first.
    const auto next = Next<F>(name);
    // A C library may lack some of these names as symbols. The caller then gets ENOSYS, and the
    // call is not counted.
    if (next == nullptr) {
        errno = ENOSYS;
        return -1;
    }
    if (InDir(path)) {
        const Decision d = Count(op);
        if (d.act == Act::Fail) {
            return FailWith(d, -1);
        }
    }
    return next(path, args...);
}

// A call on a descriptor: counted when the descriptor was opened on a watched path.
template <typename F, typename... Args>
int FdCall(const char* name, Op op, int fd, Args... args) {
    // Not kept in a static for the same reason as in PathCall: fsync and fdatasync share this
    // instantiation.
    const auto next = Next<F>(name);
    if (next == nullptr) {
        errno = ENOSYS;
        return -1;
    }
    if (Tracked(fd)) {
        const Decision d = Count(op);
        if (d.act == Act::Fail) {
            return FailWith(d, -1);
        }
    }
    return next(fd, args...);
}

// The counterpart of PathCall for calls that take a directory descriptor and a path; InDirAt
// decides whether they are watched.
template <typename F, typename... Args>
int AtCall(const char* name, Op op, int dirfd, const char* path, Args... args) {
    const auto next = Next<F>(name);
    if (next == nullptr) {
        errno = ENOSYS;
        return -1;
    }
    if (InDirAt(dirfd, path)) {
        const Decision d = Count(op);
        if (d.act == Act::Fail) {
            return FailWith(d, -1);
        }
    }
    return next(dirfd, path, args...);
}

using WriteFn = ssize_t (*)(int, const void*, size_t);
using PWriteFn = ssize_t (*)(int, const void*, size_t, off_t);
using ReadFn = ssize_t (*)(int, void*, size_t);
using PReadFn = ssize_t (*)(int, void*, size_t, off_t);

// Halves the request, rounding down: 4096 becomes 2048 and 3 becomes 1. A request of 1 stays 1,
// since 0 bytes would look like end of file to a reader.
std::size_t Shortened(std::size_t n) {
    return n > 1 ? n / 2 : n;
}

}  // namespace

std::string_view FaultName(Fault fault) {
    switch (fault) {
        case Fault::Eio:
            return "EIO";
        case Fault::Enospc:
            return "ENOSPC";
        case Fault::Eacces:
            return "EACCES";
        case Fault::Eintr:
            return "EINTR";
        case Fault::Short:
            return "short";
        case Fault::Zero:
            return "zero";
        case Fault::Kill:
            return "kill";
    }
    // Reached only by a value outside the enumeration. With no default in the switch, a compiler
    // can warn when a new fault has no name here.
    return "?";
}

std::string_view OpName(Op op) {
    // Indexed by the numeric value of Op, so the names must stay in the order of the enumerators,
    // and a new one needs its name at the same position and a larger array size.
    static constexpr std::array<std::string_view, 19> kNames = {
        "open",    "stat",     "access",  "read",     "write", "sync",     "close",
        "rename",  "unlink",   "mkstemp", "chmod",    "chown", "readlink", "opendir",
        "readdir", "closedir", "link",    "truncate", "xattr"};
    const auto index = static_cast<std::size_t>(op);
    return index < kNames.size() ? kNames[index] : "?";
}

// Only reads and writes move a number of bytes that can be cut short. Zero is kept to writes
// because a read that returns 0 means end of file. The errno faults and Kill fit every kind of
// call.
bool Applies(Fault fault, Op op) {
    switch (fault) {
        case Fault::Short:
            return op == Op::Read || op == Op::Write;
        case Fault::Zero:
            return op == Op::Write;
        default:
            return true;
    }
}

void Watch(std::string_view dir) {
    // InDir expects the separator right after the stored name, so "/tmp/a/" is stored as "/tmp/a".
    // The root "/" becomes an empty name, which matches every absolute path.
    while (!dir.empty() && dir.back() == '/') {
        dir.remove_suffix(1);
    }
    const std::size_t length = std::min(dir.size(), sizeof g.dir - 1);
    std::memcpy(g.dir, dir.data(), length);
    g.dir[length] = '\0';
    g.dirLength = length;
    // Numbering starts again at 1 for each Watch. An armed failure is kept, so FailAt may come
    // before or after Watch, as long as it comes before the calls under test.
    g.count = 0;
    g.injected = false;
    // Set last, so that a thread that sees watching turn true also sees the complete folder name.
    g.watching = true;
}

// n counts from the last Watch, not from this call. The two plain fields are not atomic, so arm
// the fault while no other thread is making watched calls.
void FailAt(std::size_t n, Fault fault) {
    g.fault = fault;
    g.failAt = n;
    g.injected = false;
}

std::vector<Op> Seen() {
    // The counter goes on past the end of the array, so the copy is limited to what was recorded.
    // Entry i is the call that FailAt(i + 1) would hit in a run making the same calls.
    const std::size_t n = std::min<std::size_t>(g.count, kMaxOps);
    return std::vector<Op>(g.ops, g.ops + n);
}

bool Injected() {
    return g.injected;
}

// The count, the recorded calls and the injected flag are left alone, so Seen and Injected still
// answer for the finished run.
void StopWatching() {
    g.watching = false;
    g.failAt = 0;
}

}  // namespace brevalo::faults

using namespace brevalo::faults;  // NOLINT: the definitions below are the C library's names

// NOLINTBEGIN: C signatures, spelled as the C library spells them.
extern "C" {

// A variadic call cannot be passed on as it is, so the mode is read here and handed over as an
// ordinary argument.
int FiOpen(const char* path, int flags, ...) __asm__("open");
int FiOpen(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeArg(flags, args);
    va_end(args);
    return OpenThrough("open", path, flags, mode);
}

int FiOpen64(const char* path, int flags, ...) __asm__("open64");
int FiOpen64(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeArg(flags, args);
    va_end(args);
    return OpenThrough("open64", path, flags, mode);
}

// The name glibc's fortified headers use for an open without a mode argument. There is no mode to
// read, so 0 is passed on.
int FiOpen2(const char* path, int flags) __asm__("__open_2");
int FiOpen2(const char* path, int flags) {
    return OpenThrough("open", path, flags, 0);
}

int FiOpen642(const char* path, int flags) __asm__("__open64_2");
int FiOpen642(const char* path, int flags) {
    return OpenThrough("open64", path, flags, 0);
}

int FiOpenAt(int dirfd, const char* path, int flags, ...) __asm__("openat");
int FiOpenAt(int dirfd, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeArg(flags, args);
    va_end(args);
    return OpenAtThrough("openat", dirfd, path, flags, mode);
}

int FiOpenAt64(int dirfd, const char* path, int flags, ...) __asm__("openat64");
int FiOpenAt64(int dirfd, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeArg(flags, args);
    va_end(args);
    return OpenAtThrough("openat64", dirfd, path, flags, mode);
}

FILE* FiFopen(const char* path, const char* mode) __asm__("fopen");
FILE* FiFopen(const char* path, const char* mode) {
    static const auto next = Next<FILE* (*)(const char*, const char*)>("fopen");
    // The path test comes first, so an unwatched fopen does not use up a number. The call is
    // counted as an open, like those made through open.
    if (InDir(path) && Count(Op::Open).act == Act::Fail) {
        errno = EIO;
        return nullptr;
    }
    return next(path, mode);
}

FILE* FiFopen64(const char* path, const char* mode) __asm__("fopen64");
FILE* FiFopen64(const char* path, const char* mode) {
    static const auto next = Next<FILE* (*)(const char*, const char*)>("fopen64");
    if (InDir(path) && Count(Op::Open).act == Act::Fail) {
        errno = EIO;
        return nullptr;
    }
    return next(path, mode);
}

int FiClose(int fd) __asm__("close");
int FiClose(int fd) {
    static const auto next = Next<int (*)(int)>("close");
    if (!Tracked(fd)) {
        return next(fd);
    }
    const Decision d = Count(Op::Close);
    // Cleared before the real close: once the number is free, another thread may get it from a new
    // open, and clearing it later would wipe out that file's mark.
    Track(fd, false);
    // A failing close still closes the descriptor, as on Linux.
    const int result = next(fd);
    // FailWith runs after the real close, so the injected errno is the one the caller sees.
    return d.act == Act::Fail ? FailWith(d, -1) : result;
}

ssize_t FiWrite(int fd, const void* buffer, size_t n) __asm__("write");
ssize_t FiWrite(int fd, const void* buffer, size_t n) {
    static const auto next = Next<WriteFn>("write");
    // An empty write has nothing to cut short or lose, so it passes without using up a number.
    if (!Tracked(fd) || n == 0) {
        return next(fd, buffer, n);
    }
    const Decision d = Count(Op::Write);
    switch (d.act) {
        case Act::Fail:
            return FailWith<ssize_t>(d, -1);
        case Act::Short:
            // The bytes passed on are really written and the true count is returned, so a caller
            // that loops over the rest still ends up with the whole file.
            return next(fd, buffer, Shortened(n));
        case Act::Zero:
            // Nothing is written and errno is left as it was; the caller sees a write that made no
            // progress but reported no error.
            return 0;
        case Act::Pass:
            break;
    }
    return next(fd, buffer, n);
}

ssize_t FiPwrite(int fd, const void* buffer, size_t n, off_t at) __asm__("pwrite");
ssize_t FiPwrite(int fd, const void* buffer, size_t n, off_t at) {
    static const auto next = Next<PWriteFn>("pwrite");
    if (!Tracked(fd) || n == 0) {
        return next(fd, buffer, n, at);
    }
    const Decision d = Count(Op::Write);
    switch (d.act) {
        case Act::Fail:
            return FailWith<ssize_t>(d, -1);
        case Act::Short:
            return next(fd, buffer, Shortened(n), at);
        case Act::Zero:
            return 0;
        case Act::Pass:
            break;
    }
    return next(fd, buffer, n, at);
}

// Goes through FiPwrite, so both names are numbered by the same code and one call counts once.
ssize_t FiPwrite64(int fd, const void* buffer, size_t n, off_t at) __asm__("pwrite64");
ssize_t FiPwrite64(int fd, const void* buffer, size_t n, off_t at) {
    return FiPwrite(fd, buffer, n, at);
}

ssize_t FiRead(int fd, void* buffer, size_t n) __asm__("read");
ssize_t FiRead(int fd, void* buffer, size_t n) {
    static const auto next = Next<ReadFn>("read");
    if (!Tracked(fd) || n == 0) {
        return next(fd, buffer, n);
    }
    const Decision d = Count(Op::Read);
    switch (d.act) {
        case Act::Fail:
            return FailWith<ssize_t>(d, -1);
        case Act::Short:
            return next(fd, buffer, Shortened(n));
        // Count does not hand out Zero for a read, as Applies limits it to writes; the case is
        // there to complete the switch.
        case Act::Zero:
        case Act::Pass:
            break;
    }
    return next(fd, buffer, n);
}

// Fortified builds call this name in place of read; sending it through FiRead keeps those reads in
// the count.
ssize_t FiReadChk(int fd, void* buffer, size_t n, size_t) __asm__("__read_chk");
ssize_t FiReadChk(int fd, void* buffer, size_t n, size_t) {
    return FiRead(fd, buffer, n);
}

ssize_t FiPread(int fd, void* buffer, size_t n, off_t at) __asm__("pread");
ssize_t FiPread(int fd, void* buffer, size_t n, off_t at) {
    static const auto next = Next<PReadFn>("pread");
    if (!Tracked(fd) || n == 0) {
        return next(fd, buffer, n, at);
    }
    const Decision d = Count(Op::Read);
    if (d.act == Act::Fail) {
        return FailWith<ssize_t>(d, -1);
    }
    return next(fd, buffer, d.act == Act::Short ? Shortened(n) : n, at);
}

ssize_t FiPread64(int fd, void* buffer, size_t n, off_t at) __asm__("pread64");
ssize_t FiPread64(int fd, void* buffer, size_t n, off_t at) {
    return FiPread(fd, buffer, n, at);
}

// Counted as the same kind as fdatasync and sync_file_range, so a test sees a sync whichever of
// the three was used.
int FiFsync(int fd) __asm__("fsync");
int FiFsync(int fd) {
    return FdCall<int (*)(int)>("fsync", Op::Sync, fd);
}

int FiFdatasync(int fd) __asm__("fdatasync");
int FiFdatasync(int fd) {
    return FdCall<int (*)(int)>("fdatasync", Op::Sync, fd);
}

int FiSyncFileRange(int fd, off_t at, off_t n, unsigned flags) __asm__("sync_file_range");
int FiSyncFileRange(int fd, off_t at, off_t n, unsigned flags) {
    return FdCall<int (*)(int, off_t, off_t, unsigned)>("sync_file_range", Op::Sync, fd, at, n,
                                                        flags);
}

int FiFtruncate(int fd, off_t n) __asm__("ftruncate");
int FiFtruncate(int fd, off_t n) {
    return FdCall<int (*)(int, off_t)>("ftruncate", Op::Truncate, fd, n);
}

int FiFtruncate64(int fd, off_t n) __asm__("ftruncate64");
int FiFtruncate64(int fd, off_t n) {
    return FdCall<int (*)(int, off_t)>("ftruncate64", Op::Truncate, fd, n);
}

int FiStat(const char* path, struct stat* st) __asm__("stat");
int FiStat(const char* path, struct stat* st) {
    return PathCall<int (*)(const char*, struct stat*)>("stat", Op::Stat, path, st);
}

int FiStat64(const char* path, struct stat* st) __asm__("stat64");
int FiStat64(const char* path, struct stat* st) {
    return PathCall<int (*)(const char*, struct stat*)>("stat64", Op::Stat, path, st);
}

int FiLstat(const char* path, struct stat* st) __asm__("lstat");
int FiLstat(const char* path, struct stat* st) {
    return PathCall<int (*)(const char*, struct stat*)>("lstat", Op::Stat, path, st);
}

int FiLstat64(const char* path, struct stat* st) __asm__("lstat64");
int FiLstat64(const char* path, struct stat* st) {
    return PathCall<int (*)(const char*, struct stat*)>("lstat64", Op::Stat, path, st);
}

int FiFstat(int fd, struct stat* st) __asm__("fstat");
int FiFstat(int fd, struct stat* st) {
    return FdCall<int (*)(int, struct stat*)>("fstat", Op::Stat, fd, st);
}

int FiFstat64(int fd, struct stat* st) __asm__("fstat64");
int FiFstat64(int fd, struct stat* st) {
    return FdCall<int (*)(int, struct stat*)>("fstat64", Op::Stat, fd, st);
}

int FiFstatat(int dirfd, const char* path, struct stat* st, int flags) __asm__("fstatat");
int FiFstatat(int dirfd, const char* path, struct stat* st, int flags) {
    return AtCall<int (*)(int, const char*, struct stat*, int)>("fstatat", Op::Stat, dirfd, path,
                                                                st, flags);
}

int FiFstatat64(int dirfd, const char* path, struct stat* st, int flags) __asm__("fstatat64");
int FiFstatat64(int dirfd, const char* path, struct stat* st, int flags) {
    return AtCall<int (*)(int, const char*, struct stat*, int)>("fstatat64", Op::Stat, dirfd, path,
                                                                st, flags);
}

int FiAccess(const char* path, int mode) __asm__("access");
int FiAccess(const char* path, int mode) {
    return PathCall<int (*)(const char*, int)>("access", Op::Access, path, mode);
}

int FiFaccessat(int dirfd, const char* path, int mode, int flags) __asm__("faccessat");
int FiFaccessat(int dirfd, const char* path, int mode, int flags) {
    return AtCall<int (*)(int, const char*, int, int)>("faccessat", Op::Access, dirfd, path, mode,
                                                       flags);
}

int FiRename(const char* from, const char* to) __asm__("rename");
int FiRename(const char* from, const char* to) {
    static const auto next = Next<int (*)(const char*, const char*)>("rename");
    // PathCall tests one path, but a rename has two. Moving a file into or out of the watched
    // folder counts, and a rename inside it counts once.
    if (InDir(from) || InDir(to)) {
        const Decision d = Count(Op::Rename);
        if (d.act == Act::Fail) {
            return FailWith(d, -1);
        }
    }
    return next(from, to);
}

int FiRenameat(int fromDir, const char* from, int toDir, const char* to) __asm__("renameat");
int FiRenameat(int fromDir, const char* from, int toDir, const char* to) {
    static const auto next = Next<int (*)(int, const char*, int, const char*)>("renameat");
    // Each name is judged with its own directory descriptor, since the two may belong to different
    // folders.
    if (InDirAt(fromDir, from) || InDirAt(toDir, to)) {
        const Decision d = Count(Op::Rename);
        if (d.act == Act::Fail) {
            return FailWith(d, -1);
        }
    }
    return next(fromDir, from, toDir, to);
}

int FiLink(const char* from, const char* to) __asm__("link");
int FiLink(const char* from, const char* to) {
    static const auto next = Next<int (*)(const char*, const char*)>("link");
    if (InDir(from) || InDir(to)) {
        const Decision d = Count(Op::Link);
        if (d.act == Act::Fail) {
            return FailWith(d, -1);
        }
    }
    return next(from, to);
}

int FiUnlink(const char* path) __asm__("unlink");
int FiUnlink(const char* path) {
    return PathCall<int (*)(const char*)>("unlink", Op::Unlink, path);
}

int FiUnlinkat(int dirfd, const char* path, int flags) __asm__("unlinkat");
int FiUnlinkat(int dirfd, const char* path, int flags) {
    return AtCall<int (*)(int, const char*, int)>("unlinkat", Op::Unlink, dirfd, path, flags);
}

// Recorded as an unlink, so a test need not care which of the two calls deleted the file.
int FiRemove(const char* path) __asm__("remove");
int FiRemove(const char* path) {
    return PathCall<int (*)(const char*)>("remove", Op::Unlink, path);
}

int FiMkostemp(char* pattern, int flags) __asm__("mkostemp");
int FiMkostemp(char* pattern, int flags) {
    static const auto next = Next<int (*)(char*, int)>("mkostemp");
    // The folder part of the pattern is already final, as only the X characters get replaced, so
    // the test works before the file has a name.
    if (!InDir(pattern)) {
        return next(pattern, flags);
    }
    const Decision d = Count(Op::MakeTemp);
    // On an injected failure the pattern keeps its X characters and no file is made.
    if (d.act == Act::Fail) {
        return FailWith(d, -1);
    }
    const int fd = next(pattern, flags);
    Track(fd, true);
    return fd;
}

// mkstemp is mkostemp without extra flags, so one hook does the counting and marks the descriptor.
int FiMkstemp(char* pattern) __asm__("mkstemp");
int FiMkstemp(char* pattern) {
    return FiMkostemp(pattern, 0);
}

int FiMkstemp64(char* pattern) __asm__("mkstemp64");
int FiMkstemp64(char* pattern) {
    return FiMkostemp(pattern, 0);
}

int FiMkostemp64(char* pattern, int flags) __asm__("mkostemp64");
int FiMkostemp64(char* pattern, int flags) {
    return FiMkostemp(pattern, flags);
}

int FiMkostemps(char* pattern, int suffix, int flags) __asm__("mkostemps");
int FiMkostemps(char* pattern, int suffix, int flags) {
    static const auto next = Next<int (*)(char*, int, int)>("mkostemps");
    if (!InDir(pattern)) {
        return next(pattern, suffix, flags);
    }
    const Decision d = Count(Op::MakeTemp);
    if (d.act == Act::Fail) {
        return FailWith(d, -1);
    }
    const int fd = next(pattern, suffix, flags);
    Track(fd, true);
    return fd;
}

int FiMkstemps(char* pattern, int suffix) __asm__("mkstemps");
int FiMkstemps(char* pattern, int suffix) {
    return FiMkostemps(pattern, suffix, 0);
}

int FiMkstemps64(char* pattern, int suffix) __asm__("mkstemps64");
int FiMkstemps64(char* pattern, int suffix) {
    return FiMkostemps(pattern, suffix, 0);
}

int FiFchmod(int fd, mode_t mode) __asm__("fchmod");
int FiFchmod(int fd, mode_t mode) {
    return FdCall<int (*)(int, mode_t)>("fchmod", Op::SetMode, fd, mode);
}

int FiChmod(const char* path, mode_t mode) __asm__("chmod");
int FiChmod(const char* path, mode_t mode) {
    return PathCall<int (*)(const char*, mode_t)>("chmod", Op::SetMode, path, mode);
}

int FiFchown(int fd, uid_t uid, gid_t gid) __asm__("fchown");
int FiFchown(int fd, uid_t uid, gid_t gid) {
    return FdCall<int (*)(int, uid_t, gid_t)>("fchown", Op::SetOwner, fd, uid, gid);
}

int FiChown(const char* path, uid_t uid, gid_t gid) __asm__("chown");
int FiChown(const char* path, uid_t uid, gid_t gid) {
    return PathCall<int (*)(const char*, uid_t, gid_t)>("chown", Op::SetOwner, path, uid, gid);
}

int FiLchown(const char* path, uid_t uid, gid_t gid) __asm__("lchown");
int FiLchown(const char* path, uid_t uid, gid_t gid) {
    return PathCall<int (*)(const char*, uid_t, gid_t)>("lchown", Op::SetOwner, path, uid, gid);
}

// Written out because readlink returns ssize_t, while PathCall returns int.
ssize_t FiReadlink(const char* path, char* buffer, size_t size) __asm__("readlink");
ssize_t FiReadlink(const char* path, char* buffer, size_t size) {
    static const auto next = Next<ssize_t (*)(const char*, char*, size_t)>("readlink");
    if (InDir(path)) {
        const Decision d = Count(Op::ReadLink);
        if (d.act == Act::Fail) {
            return FailWith<ssize_t>(d, -1);
        }
    }
    return next(path, buffer, size);
}

DIR* FiOpendir(const char* path) __asm__("opendir");
DIR* FiOpendir(const char* path) {
    static const auto next = Next<DIR* (*)(const char*)>("opendir");
    if (!InDir(path)) {
        return next(path);
    }
    const Decision d = Count(Op::OpenDir);
    if (d.act == Act::Fail) {
        return FailWith<DIR*>(d, nullptr);
    }
    DIR* dir = next(path);
    if (dir != nullptr) {
        TrackDir(dir, true);
        // The stream's own descriptor is marked too, so that calls such as openat or unlinkat
        // relative to it are counted.
        Track(dirfd(dir), true);
    }
    return dir;
}

DIR* FiFdopendir(int fd) __asm__("fdopendir");
DIR* FiFdopendir(int fd) {
    static const auto next = Next<DIR* (*)(int)>("fdopendir");
    DIR* dir = next(fd);
    // Not counted itself, as the descriptor's open already was. The stream is remembered so that
    // readdir and closedir on it are counted.
    if (dir != nullptr && Tracked(fd)) {
        TrackDir(dir, true);
    }
    return dir;
}

struct dirent* FiReaddir(DIR* dir) __asm__("readdir");
struct dirent* FiReaddir(DIR* dir) {
    static const auto next = Next<struct dirent* (*)(DIR*)>("readdir");
    if (TrackedDir(dir)) {
        const Decision d = Count(Op::ReadDir);
        if (d.act == Act::Fail) {
            // readdir also returns null at the end of a folder, with errno unchanged. Only the
            // errno set here lets a caller tell the failure from the end.
            return FailWith<struct dirent*>(d, nullptr);
        }
    }
    return next(dir);
}

struct dirent* FiReaddir64(DIR* dir) __asm__("readdir64");
struct dirent* FiReaddir64(DIR* dir) {
    static const auto next = Next<struct dirent* (*)(DIR*)>("readdir64");
    if (TrackedDir(dir)) {
        const Decision d = Count(Op::ReadDir);
        if (d.act == Act::Fail) {
            return FailWith<struct dirent*>(d, nullptr);
        }
    }
    return next(dir);
}

int FiClosedir(DIR* dir) __asm__("closedir");
int FiClosedir(DIR* dir) {
    static const auto next = Next<int (*)(DIR*)>("closedir");
    if (!TrackedDir(dir)) {
        return next(dir);
    }
    const Decision d = Count(Op::CloseDir);
    // Both marks go before the real closedir, which frees the stream: dirfd needs it alive, and
    // its address and number may be reused at once. With the mark gone, a close made for this
    // descriptor is not counted a second time.
    Track(dirfd(dir), false);
    TrackDir(dir, false);
    const int result = next(dir);
    // As with close, the stream is released even when a failure is reported, so the caller must
    // not close it again.
    return d.act == Act::Fail ? FailWith(d, -1) : result;
}

// The extended attributes, through which ACLs travel too.
ssize_t FiFlistxattr(int fd, char* list, size_t size) __asm__("flistxattr");
// The calls that list or read attributes return a size as ssize_t, so they are written out; the
// set calls return int and can use FdCall and PathCall.
ssize_t FiFlistxattr(int fd, char* list, size_t size) {
    static const auto next = Next<ssize_t (*)(int, char*, size_t)>("flistxattr");
    if (Tracked(fd)) {
        const Decision d = Count(Op::Xattr);
        if (d.act == Act::Fail) {
            return FailWith<ssize_t>(d, -1);
        }
    }
    return next(fd, list, size);
}

ssize_t FiFgetxattr(int fd, const char* name, void* value, size_t size) __asm__("fgetxattr");
ssize_t FiFgetxattr(int fd, const char* name, void* value, size_t size) {
    static const auto next = Next<ssize_t (*)(int, const char*, void*, size_t)>("fgetxattr");
    if (Tracked(fd)) {
        const Decision d = Count(Op::Xattr);
        if (d.act == Act::Fail) {
            return FailWith<ssize_t>(d, -1);
        }
    }
    return next(fd, name, value, size);
}

int FiFsetxattr(int fd, const char* name, const void* value, size_t size,
                int flags) __asm__("fsetxattr");
int FiFsetxattr(int fd, const char* name, const void* value, size_t size, int flags) {
    return FdCall<int (*)(int, const char*, const void*, size_t, int)>("fsetxattr", Op::Xattr, fd,
                                                                       name, value, size, flags);
}

ssize_t FiListxattr(const char* path, char* list, size_t size) __asm__("listxattr");
ssize_t FiListxattr(const char* path, char* list, size_t size) {
    static const auto next = Next<ssize_t (*)(const char*, char*, size_t)>("listxattr");
    if (InDir(path)) {
        const Decision d = Count(Op::Xattr);
        if (d.act == Act::Fail) {
            return FailWith<ssize_t>(d, -1);
        }
    }
    return next(path, list, size);
}

ssize_t FiGetxattr(const char* path, const char* name, void* value,
                   size_t size) __asm__("getxattr");
ssize_t FiGetxattr(const char* path, const char* name, void* value, size_t size) {
    static const auto next = Next<ssize_t (*)(const char*, const char*, void*, size_t)>("getxattr");
    if (InDir(path)) {
        const Decision d = Count(Op::Xattr);
        if (d.act == Act::Fail) {
            return FailWith<ssize_t>(d, -1);
        }
    }
    return next(path, name, value, size);
}

int FiSetxattr(const char* path, const char* name, const void* value, size_t size,
               int flags) __asm__("setxattr");
// Recorded as the same kind as listing and reading attributes, so OpName gives "xattr" for all of
// them.
int FiSetxattr(const char* path, const char* name, const void* value, size_t size, int flags) {
    return PathCall<int (*)(const char*, const char*, const void*, size_t, int)>(
        "setxattr", Op::Xattr, path, name, value, size, flags);
}

}  // extern "C"
// NOLINTEND
