// Whole-file reads and the crash-safe writer's file calls on Windows. Paths arrive as
// UTF-8 and go to the W calls as UTF-16, all through the one table of FileCallsWin32.h.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/FailureReason.h"
#include "fileutil/FileCallsWin32.h"
#include "fileutil/FileIo.h"
#include "fileutil/FileIoPlatform.h"
#include "fileutil/IoReasons.h"
#include "fileutil/PathText.h"
#include "fileutil/WideTextWin32.h"

namespace brevalo {

namespace {

using win32::Calls;

// ReadFile and WriteFile take a DWORD count; larger amounts go in steps of this size.
constexpr DWORD kStep = 1u << 20;

// The program's own words for every code.
std::string Reason(DWORD code) {
    return ReasonForWindowsError(code);
}

IoError ErrorFor(const std::string& path, DWORD code) {
    return IoError{path, Reason(code)};
}

Unexpected<IoError> Failure(const std::string& path, DWORD code) {
    return MakeUnexpected(ErrorFor(path, code));
}

HANDLE Handle(const fileio::TempFile& temp) {
    return reinterpret_cast<HANDLE>(temp.file);
}

// A UTF-8 path that does not convert cannot name any file.
constexpr DWORD kBadName = ERROR_INVALID_NAME;
constexpr DWORD kCannotResolve = 1921;  // ERROR_CANT_RESOLVE_FILENAME

// Only these say that nothing stands at a name; any other failure leaves it unknown.
bool NothingThere(DWORD code) {
    return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
}

// "~<name>.<up to 6 digits>.tmp" stays within the 255 characters of one name: a long
// target name is shortened in it (UTF-16 needs no more units than UTF-8 has bytes).
constexpr std::size_t kMaxNameBytes = 255;
constexpr std::size_t kTempExtraBytes = 12;

std::string TempStem(std::string_view name) {
    return "~" + std::string(CutOnUtf8Boundary(name, kMaxNameBytes - kTempExtraBytes)) + ".";
}

constexpr std::string_view kTempTail = ".tmp";
// Beside a temporary "~<name>.<digits>.tmp", under the same digits:
// ".bak" is the old file that ReplaceFileW moves aside before it puts the new one in; it
// goes back where the target's name stands empty.
constexpr std::string_view kMovedAsideTail = ".bak";
// ".old" is the sealed copy of the old content of a file written in place; it is copied
// back into the file.
constexpr std::string_view kKeptTail = ".old";

std::string Sibling(const std::string& tempPath, std::string_view tail) {
    return tempPath.substr(0, tempPath.size() - kTempTail.size()) + std::string(tail);
}

// A new file "<base><up to 6 digits>.tmp", open for writing, or the error code.
struct Scratch {
    HANDLE file = INVALID_HANDLE_VALUE;
    std::string path;
    DWORD failure = ERROR_SUCCESS;
};

Scratch CreateScratch(const std::string& base, DWORD attributes) {
    const auto seed = static_cast<unsigned>(GetCurrentProcessId() * 2654435761u) ^
                      static_cast<unsigned>(GetTickCount64());
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        Scratch scratch;
        scratch.path =
            base + std::to_string((seed + attempt * 7919u) % 1000000u) + std::string(kTempTail);
        scratch.file = Calls().createFile(WidenUtf8(scratch.path).c_str(), GENERIC_WRITE, 0,
                                          nullptr, CREATE_NEW, attributes, nullptr);
        if (scratch.file != INVALID_HANDLE_VALUE) {
            return scratch;
        }
        const DWORD code = GetLastError();
        if (code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) {
            return Scratch{INVALID_HANDLE_VALUE, {}, code};
        }
    }
    return Scratch{INVALID_HANDLE_VALUE, {}, ERROR_FILE_EXISTS};
}

// Writes all of the bytes to an open file.
DWORD WriteFully(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD step = bytes.size() < kStep ? static_cast<DWORD>(bytes.size()) : kStep;
        DWORD written = 0;
        if (Calls().writeFile(file, bytes.data(), step, &written, nullptr) == FALSE) {
            return GetLastError();
        }
        if (written == 0) {
            return ERROR_WRITE_FAULT;  // no progress and no error: asking again would loop
        }
        bytes.remove_prefix(written);
    }
    return ERROR_SUCCESS;
}

// Makes the open file `to` hold exactly the bytes of the file at `from`, flushed to the
// disk; the error code, or ERROR_SUCCESS.
DWORD CopyContent(const std::wstring& from, HANDLE to) {
    HANDLE in = Calls().createFile(from.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (in == INVALID_HANDLE_VALUE) {
        return GetLastError();
    }
    std::vector<char> buffer(kStep);
    DWORD result = ERROR_SUCCESS;
    for (;;) {
        DWORD got = 0;
        if (Calls().readFile(in, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr) ==
            FALSE) {
            result = GetLastError();
            break;
        }
        if (got == 0) {
            break;
        }
        result = WriteFully(to, std::string_view(buffer.data(), got));
        if (result != ERROR_SUCCESS) {
            break;
        }
    }
    (void)Calls().closeHandle(in);
    if (result == ERROR_SUCCESS && Calls().setEndOfFile(to) == FALSE) {
        result = GetLastError();
    }
    if (result == ERROR_SUCCESS && Calls().flushFileBuffers(to) == FALSE) {
        result = GetLastError();
    }
    return result;
}

// Writes the content of `from` into the existing file `into`, keeping the file itself.
DWORD CopyInto(const std::wstring& from, const std::wstring& into) {
    HANDLE file = Calls().createFile(into.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return GetLastError();
    }
    DWORD result = CopyContent(from, file);
    if (Calls().closeHandle(file) == FALSE && result == ERROR_SUCCESS) {
        result = GetLastError();
    }
    return result;
}

// The file an existing path finally names, symbolic links and junctions followed (a
// symbolic link of the Unix side under wine too, which shows as a plain file), and how many
// names the file has. No path when the system cannot tell where it leads; a failure when
// the file cannot even be asked.
struct FinalFile {
    std::optional<std::string> path;
    DWORD links = 1;
    DWORD failure = ERROR_SUCCESS;  // the file could not be opened or asked about
};

FinalFile FinalFileOf(const std::wstring& wide) {
    FinalFile result;
    HANDLE file = Calls().createFile(wide.c_str(), FILE_READ_ATTRIBUTES,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        result.failure = GetLastError();
        return result;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (Calls().getFileInformation(file, &info) == FALSE) {
        result.failure = GetLastError();
        (void)Calls().closeHandle(file);
        return result;
    }
    result.links = info.nNumberOfLinks;
    // The number of names is known from here on, whether or not the final name can be told.
    std::wstring final(MAX_PATH, L'\0');
    constexpr DWORD kFlags = FILE_NAME_NORMALIZED | VOLUME_NAME_DOS;
    DWORD length =
        Calls().getFinalPathName(file, final.data(), static_cast<DWORD>(final.size()), kFlags);
    if (length >= final.size()) {
        final.resize(length + 1);
        length =
            Calls().getFinalPathName(file, final.data(), static_cast<DWORD>(final.size()), kFlags);
    }
    (void)Calls().closeHandle(file);
    if (length == 0 || length >= final.size()) {
        return result;
    }
    final.resize(length);
    // "\\?\C:\dir\file" or "\\?\UNC\server\share\file": the plain form is what the other
    // calls and the messages take.
    const std::wstring unc = L"\\\\?\\UNC\\";
    const std::wstring local = L"\\\\?\\";
    if (final.rfind(unc, 0) == 0) {
        final = L"\\\\" + final.substr(unc.size());
    } else if (final.rfind(local, 0) == 0) {
        final = final.substr(local.size());
    }
    result.path = NarrowToUtf8(final.c_str(), static_cast<int>(final.size()));
    return result;
}

bool SameName(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace

namespace {

// Opens a file for ReadWholeFile and refuses what it refuses before reading: the open
// handle and the file's size (0 when it cannot be told).
Expected<std::pair<HANDLE, unsigned long long>, IoError> OpenWhole(const std::string& path,
                                                                   std::size_t maxBytes) {
    const std::wstring wide = WidenUtf8(path);
    if (wide.empty()) {
        return Failure(path, kBadName);
    }
    // A folder would only give "access denied"; say what stands there instead.
    const DWORD attributes = Calls().getFileAttributes(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return MakeUnexpected(IoError{path, NotRegularFileReason()});
    }
    HANDLE file = Calls().createFile(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return Failure(path, GetLastError());
    }
    // A device or a pipe opened by name would be read until it ends, perhaps never.
    if (Calls().getFileType(file) != FILE_TYPE_DISK) {
        (void)Calls().closeHandle(file);
        return MakeUnexpected(IoError{path, NotRegularFileReason()});
    }
    LARGE_INTEGER size{};
    if (Calls().getFileSize(file, &size) == FALSE || size.QuadPart < 0) {
        size.QuadPart = 0;
    }
    if (static_cast<unsigned long long>(size.QuadPart) > maxBytes) {
        (void)Calls().closeHandle(file);
        return MakeUnexpected(IoError{path, TooLargeReason(maxBytes)});
    }
    return std::pair{file, static_cast<unsigned long long>(size.QuadPart)};
}

}  // namespace

IoStatus CheckWholeFileReadable(const std::string& path, std::size_t maxBytes) {
    auto opened = OpenWhole(path, maxBytes);
    if (!opened) {
        return opened.error();
    }
    (void)Calls().closeHandle(opened->first);
    return IoStatus::Success();
}

Expected<std::string, IoError> ReadWholeFile(const std::string& path, std::size_t maxBytes) {
    auto opened = OpenWhole(path, maxBytes);
    if (!opened) {
        return MakeUnexpected(opened.error());
    }
    HANDLE file = opened->first;
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(opened->second));
    char chunk[16384];
    for (;;) {
        DWORD got = 0;
        if (Calls().readFile(file, chunk, sizeof chunk, &got, nullptr) == FALSE) {
            const DWORD code = GetLastError();
            (void)Calls().closeHandle(file);
            return Failure(path, code);
        }
        if (got == 0) {
            break;
        }
        if (got > maxBytes - bytes.size()) {
            (void)Calls().closeHandle(file);
            return MakeUnexpected(IoError{path, TooLargeReason(maxBytes)});
        }
        bytes.append(chunk, got);
    }
    (void)Calls().closeHandle(file);
    return bytes;
}

namespace fileio {

Expected<TempFile, IoError> CreateTempBeside(const std::string& target) {
    const std::string_view name = FileNamePart(target);
    if (name.empty()) {
        return Failure(target, ERROR_DIRECTORY);
    }
    const std::wstring wideTarget = WidenUtf8(target);
    if (wideTarget.empty()) {
        return Failure(target, kBadName);
    }

    // A link stays a link and a junction a junction: the file they lead to is replaced, in
    // its own folder, and its marks are the ones that count. Whatever cannot be told is
    // refused, never taken for "no file there" and so replaced by a plain one.
    std::string destination = target;
    DWORD links = 1;
    DWORD attributes = Calls().getFileAttributes(wideTarget.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD code = GetLastError();
        if (!NothingThere(code)) {
            return Failure(target, code);
        }
    } else if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        const FinalFile final = FinalFileOf(wideTarget);
        // Without its number of names, replacing could break a link unseen.
        if (final.failure != ERROR_SUCCESS) {
            return Failure(target, final.failure);
        }
        const bool reparse = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        if (!final.path && reparse) {
            return Failure(target, kCannotResolve);
        }
        // A plain file whose final name cannot be told (some file systems, a path beyond
        // MAX_PATH under wine) is no link the system knows of: it is replaced where it is.
        links = final.links;
        if (final.path && !SameName(WidenUtf8(*final.path), wideTarget)) {
            destination = *final.path;
            attributes = Calls().getFileAttributes(WidenUtf8(destination).c_str());
            if (attributes == INVALID_FILE_ATTRIBUTES) {
                return Failure(target, GetLastError());
            }
        }
    }

    // A read-only target keeps its protection: refuse as an open for writing would. The
    // other marks of an existing target go to its replacement, as an edit in place would
    // leave them: a hidden settings file stays hidden.
    DWORD carried = FILE_ATTRIBUTE_NORMAL;
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            return Failure(target, ERROR_DIRECTORY);
        }
        if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
            constexpr DWORD kFileReadOnly = 6009;  // ERROR_FILE_READ_ONLY
            return Failure(target, kFileReadOnly);
        }
        constexpr DWORD kCarried = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                   FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
        if ((attributes & kCarried) != 0) {
            carried = attributes & kCarried;
        }
    }

    // "~" and ".tmp" mark it as scratch for people and tools alike, and no "*.ini" or
    // "*.sav" pattern takes it. It is not made hidden: the move carries its marks along.
    const Scratch scratch = CreateScratch(
        std::string(DirectoryPart(destination)) + TempStem(FileNamePart(destination)), carried);
    if (scratch.file == INVALID_HANDLE_VALUE) {
        return Failure(target, scratch.failure);
    }
    TempFile temp{reinterpret_cast<NativeFile>(scratch.file), scratch.path, target, destination};
    // A replacement is a new file and cannot carry the old one's other names: a file with
    // several is written in place, behind a sealed copy.
    temp.inPlace = links > 1;
    return temp;
}

IoStatus WriteAll(TempFile& temp, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD step = bytes.size() < kStep ? static_cast<DWORD>(bytes.size()) : kStep;
        DWORD written = 0;
        if (Calls().writeFile(Handle(temp), bytes.data(), step, &written, nullptr) == FALSE) {
            return ErrorFor(temp.target, GetLastError());
        }
        if (written == 0) {
            return IoError{temp.target, NoProgressReason()};
        }
        bytes.remove_prefix(written);
        temp.written += written;
    }
    return IoStatus::Success();
}

IoStatus FlushAndClose(const TempFile& temp) {
    const BOOL flushed = Calls().flushFileBuffers(Handle(temp));
    const DWORD flushError = GetLastError();
    const BOOL closed = Calls().closeHandle(Handle(temp));
    if (flushed == FALSE) {
        return ErrorFor(temp.target, flushError);
    }
    if (closed == FALSE) {
        return ErrorFor(temp.target, GetLastError());
    }
    return IoStatus::Success();
}

void CloseQuietly(const TempFile& temp) {
    (void)Calls().closeHandle(Handle(temp));
}

namespace {

// Whether nothing stands at the name (not: the system could not tell).
bool Gone(const std::wstring& path) {
    return Calls().getFileAttributes(path.c_str()) == INVALID_FILE_ATTRIBUTES &&
           NothingThere(GetLastError());
}

// After a replace that failed or was cut off: the old file moved aside goes back where the
// target's name stands empty, and is removed where the target stands. Either may fail; the
// next start tries again.
void SettleMovedAside(const std::wstring& target, const std::wstring& aside) {
    if (Gone(aside)) {
        return;
    }
    if (Gone(target)) {
        (void)Calls().moveFile(aside.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
    } else if (Calls().getFileAttributes(target.c_str()) != INVALID_FILE_ATTRIBUTES) {
        (void)Calls().deleteFile(aside.c_str());
    }
}

IoStatus ReplaceInPlace(const TempFile& temp) {
    const std::wstring file = WidenUtf8(temp.destination);
    const std::wstring fresh = WidenUtf8(temp.path);
    // The old content, sealed beside the file before a byte of it changes. It is copied
    // into a temporary of its own and takes its kept name only when whole: a copy cut off
    // half-way is a stray temporary, never put back into the file.
    const Scratch copy = CreateScratch(
        std::string(DirectoryPart(temp.destination)) + TempStem(FileNamePart(temp.destination)),
        FILE_ATTRIBUTE_NORMAL);
    if (copy.file == INVALID_HANDLE_VALUE) {
        return ErrorFor(temp.target, copy.failure);
    }
    const std::wstring copyPath = WidenUtf8(copy.path);
    DWORD result = CopyContent(file, copy.file);
    if (Calls().closeHandle(copy.file) == FALSE && result == ERROR_SUCCESS) {
        result = GetLastError();
    }
    const std::wstring kept = WidenUtf8(Sibling(temp.path, kKeptTail));
    if (result == ERROR_SUCCESS &&
        Calls().moveFile(copyPath.c_str(), kept.c_str(), MOVEFILE_WRITE_THROUGH) == FALSE) {
        result = GetLastError();
    }
    if (result != ERROR_SUCCESS) {
        (void)Calls().deleteFile(copyPath.c_str());
        return ErrorFor(temp.target, result);
    }
    result = CopyInto(fresh, file);
    if (result != ERROR_SUCCESS) {
        // Put the old content back; if even that fails, the copy stays for the next start.
        if (CopyInto(kept, file) == ERROR_SUCCESS) {
            (void)Calls().deleteFile(kept.c_str());
        }
        return ErrorFor(temp.target, result);
    }
    (void)Calls().deleteFile(kept.c_str());
    (void)Calls().deleteFile(fresh.c_str());
    return IoStatus::Success();
}

}  // namespace

namespace {

// A sealed copy left by an earlier write in place of this file that was cut off holds
// content older than what now stands; left there, a later start would copy it back.
void RemoveEarlierKeptCopies(const std::string& destination) {
    const std::string dir(DirectoryPart(destination));
    const std::string name(FileNamePart(destination));
    for (const auto& file : RegularFilesWithAge(dir)) {
        const std::string& entry = file.first;
        if (entry.size() <= kKeptTail.size() ||
            std::string_view(entry).substr(entry.size() - kKeptTail.size()) != kKeptTail) {
            continue;
        }
        if (IsTempNameOf(entry.substr(0, entry.size() - kKeptTail.size()) + std::string(kTempTail),
                         name)) {
            RemoveQuietly(dir + entry);
        }
    }
}

IoStatus Replace(const TempFile& temp) {
    if (temp.inPlace) {
        return ReplaceInPlace(temp);
    }
    const std::wstring from = WidenUtf8(temp.path);
    const std::wstring to = WidenUtf8(temp.destination);
    if (Calls().getFileAttributes(to.c_str()) == INVALID_FILE_ATTRIBUTES) {
        const DWORD code = GetLastError();
        if (!NothingThere(code)) {
            return ErrorFor(temp.target, code);
        }
        // A new file. MOVEFILE_WRITE_THROUGH returns only once the move is on the disk; a
        // file that appeared meanwhile is not replaced unasked.
        if (Calls().moveFile(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH) == FALSE) {
            return ErrorFor(temp.target, GetLastError());
        }
        return IoStatus::Success();
    }
    // ReplaceFileW gives the new content the old file's attributes, ACLs, streams and
    // creation time. It moves the old file aside before it puts the new one in: under the
    // name given here, which the next start puts back if the two steps were cut apart.
    const std::wstring aside = WidenUtf8(Sibling(temp.path, kMovedAsideTail));
    constexpr DWORD kIgnoreMergeErrors = 0x00000002;  // REPLACEFILE_IGNORE_MERGE_ERRORS
    if (Calls().replaceFile(to.c_str(), from.c_str(), aside.c_str(), kIgnoreMergeErrors, nullptr,
                            nullptr) == FALSE) {
        const DWORD code = GetLastError();
        SettleMovedAside(to, aside);
        // A file system that cannot replace so gets the plain move, which keeps the marks
        // the temporary was made with.
        if ((code == ERROR_NOT_SUPPORTED || code == ERROR_INVALID_FUNCTION) && Gone(aside) &&
            Calls().moveFile(from.c_str(), to.c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE) {
            return IoStatus::Success();
        }
        return ErrorFor(temp.target, code);
    }
    (void)Calls().deleteFile(aside.c_str());
    return IoStatus::Success();
}

}  // namespace

IoStatus ReplaceTarget(const TempFile& temp) {
    IoStatus status = Replace(temp);
    if (status.ok()) {
        RemoveEarlierKeptCopies(temp.destination);
    }
    return status;
}

void RemoveQuietly(const std::string& path) {
    const std::wstring wide = WidenUtf8(path);
    if (!wide.empty()) {
        (void)Calls().deleteFile(wide.c_str());
    }
}

bool IsTempNameOf(std::string_view entry, std::string_view target) {
    const std::string stem = TempStem(target);
    if (entry.size() <= stem.size() + kTempTail.size() || entry.substr(0, stem.size()) != stem ||
        entry.substr(entry.size() - kTempTail.size()) != kTempTail) {
        return false;
    }
    const std::string_view digits =
        entry.substr(stem.size(), entry.size() - stem.size() - kTempTail.size());
    return digits.size() <= 6 && digits.find_first_not_of("0123456789") == std::string_view::npos;
}

void RestoreInterruptedWrites(const std::string& dir,
                              const std::vector<std::pair<std::string, std::int64_t>>& files,
                              std::int64_t maxAge) {
    for (const auto& [entry, age] : files) {
        if (age <= maxAge || entry.size() <= kKeptTail.size()) {
            continue;
        }
        const std::string_view tail = std::string_view(entry).substr(entry.size() - 4);
        if (tail != kKeptTail && tail != kMovedAsideTail) {
            continue;
        }
        const std::optional<std::string> name =
            TempTargetName(entry.substr(0, entry.size() - tail.size()) + std::string(kTempTail));
        if (!name) {
            continue;
        }
        const std::wstring old = WidenUtf8(dir + entry);
        const std::wstring file = WidenUtf8(dir + *name);
        if (tail == kMovedAsideTail || Gone(file)) {
            SettleMovedAside(file, old);
            continue;
        }
        const DWORD attributes = Calls().getFileAttributes(file.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
            CopyInto(old, file) == ERROR_SUCCESS) {
            (void)Calls().deleteFile(old.c_str());
        }
    }
}

std::optional<std::string> TempTargetName(std::string_view entry) {
    // "~<name>.<up to 6 digits>.tmp"
    if (entry.size() <= kTempTail.size() + 3 || entry.front() != '~' ||
        entry.substr(entry.size() - kTempTail.size()) != kTempTail) {
        return std::nullopt;
    }
    const std::string_view rest = entry.substr(1, entry.size() - 1 - kTempTail.size());
    const std::size_t dot = rest.rfind('.');
    if (dot == std::string_view::npos || dot == 0) {
        return std::nullopt;
    }
    const std::string_view digits = rest.substr(dot + 1);
    if (digits.empty() || digits.size() > 6 ||
        digits.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    return std::string(rest.substr(0, dot));
}

std::vector<std::pair<std::string, std::int64_t>> RegularFilesWithAge(const std::string& dir) {
    std::vector<std::pair<std::string, std::int64_t>> files;
    const std::wstring pattern = WidenUtf8(dir + "*");
    WIN32_FIND_DATAW found{};
    HANDLE search = Calls().findFirstFile(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return files;
    }
    FILETIME nowFile{};
    GetSystemTimeAsFileTime(&nowFile);
    const auto ticks = [](const FILETIME& t) {
        return (static_cast<std::int64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    const std::int64_t now = ticks(nowFile);
    do {
        if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT |
                                       FILE_ATTRIBUTE_DEVICE)) == 0) {
            // FILETIME counts 100-nanosecond steps.
            const std::int64_t age = (now - ticks(found.ftLastWriteTime)) / 10000000;
            files.emplace_back(NarrowToUtf8(found.cFileName, -1), age);
        }
    } while (Calls().findNextFile(search, &found) != FALSE);
    (void)Calls().findClose(search);
    return files;
}

}  // namespace fileio

}  // namespace brevalo
