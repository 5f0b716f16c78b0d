// Whole-file reads and the crash-safe writer's file calls on Windows. Paths arrive as
// UTF-8 and go to the W calls as UTF-16.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "common/FailureReason.h"
#include "fileutil/FileIo.h"
#include "fileutil/FileIoPlatform.h"
#include "fileutil/IoReasons.h"
#include "fileutil/PathText.h"
#include "fileutil/WideTextWin32.h"

namespace brevalo {

namespace {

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

// "~<name>.<up to 6 digits>.tmp" stays within the 255 characters of one name: a long
// target name is shortened in it (UTF-16 needs no more units than UTF-8 has bytes).
constexpr std::size_t kMaxNameBytes = 255;
constexpr std::size_t kTempExtraBytes = 12;

std::string TempStem(std::string_view name) {
    return "~" + std::string(CutOnUtf8Boundary(name, kMaxNameBytes - kTempExtraBytes)) + ".";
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
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return MakeUnexpected(IoError{path, NotRegularFileReason()});
    }
    HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return Failure(path, GetLastError());
    }
    // A device or a pipe opened by name would be read until it ends, perhaps never.
    if (GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        return MakeUnexpected(IoError{path, NotRegularFileReason()});
    }
    LARGE_INTEGER size{};
    if (GetFileSizeEx(file, &size) == FALSE || size.QuadPart < 0) {
        size.QuadPart = 0;
    }
    if (static_cast<unsigned long long>(size.QuadPart) > maxBytes) {
        CloseHandle(file);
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
    CloseHandle(opened->first);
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
        if (ReadFile(file, chunk, sizeof chunk, &got, nullptr) == FALSE) {
            const DWORD code = GetLastError();
            CloseHandle(file);
            return Failure(path, code);
        }
        if (got == 0) {
            break;
        }
        if (got > maxBytes - bytes.size()) {
            CloseHandle(file);
            return MakeUnexpected(IoError{path, TooLargeReason(maxBytes)});
        }
        bytes.append(chunk, got);
    }
    CloseHandle(file);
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

    // A read-only target keeps its protection: refuse as an open for writing would. The
    // other marks of an existing target go to its replacement, as an edit in place would
    // leave them: a hidden settings file stays hidden.
    DWORD carried = FILE_ATTRIBUTE_NORMAL;
    const DWORD attributes = GetFileAttributesW(wideTarget.c_str());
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
    const std::string base = std::string(DirectoryPart(target)) + TempStem(name);
    const auto seed = static_cast<unsigned>(GetCurrentProcessId() * 2654435761u) ^
                      static_cast<unsigned>(GetTickCount64());
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        const std::string path =
            base + std::to_string((seed + attempt * 7919u) % 1000000u) + ".tmp";
        const std::wstring widePath = WidenUtf8(path);
        HANDLE file =
            CreateFileW(widePath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, carried, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            return TempFile{reinterpret_cast<NativeFile>(file), path, target, target};
        }
        const DWORD code = GetLastError();
        if (code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) {
            return Failure(target, code);
        }
    }
    return Failure(target, ERROR_FILE_EXISTS);
}

IoStatus WriteAll(TempFile& temp, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD step = bytes.size() < kStep ? static_cast<DWORD>(bytes.size()) : kStep;
        DWORD written = 0;
        if (WriteFile(Handle(temp), bytes.data(), step, &written, nullptr) == FALSE) {
            return ErrorFor(temp.target, GetLastError());
        }
        if (written == 0) {
            return ErrorFor(temp.target, ERROR_WRITE_FAULT);
        }
        bytes.remove_prefix(written);
        temp.written += written;
    }
    return IoStatus::Success();
}

IoStatus FlushAndClose(const TempFile& temp) {
    const BOOL flushed = FlushFileBuffers(Handle(temp));
    const DWORD flushError = GetLastError();
    const BOOL closed = CloseHandle(Handle(temp));
    if (flushed == FALSE) {
        return ErrorFor(temp.target, flushError);
    }
    if (closed == FALSE) {
        return ErrorFor(temp.target, GetLastError());
    }
    return IoStatus::Success();
}

void CloseQuietly(const TempFile& temp) {
    (void)CloseHandle(Handle(temp));
}

// MOVEFILE_WRITE_THROUGH returns only once the move is on the disk.
IoStatus ReplaceTarget(const TempFile& temp) {
    const std::wstring from = WidenUtf8(temp.path);
    const std::wstring to = WidenUtf8(temp.destination);
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ==
        FALSE) {
        return ErrorFor(temp.target, GetLastError());
    }
    return IoStatus::Success();
}

void RemoveQuietly(const std::string& path) {
    const std::wstring wide = WidenUtf8(path);
    if (!wide.empty()) {
        (void)DeleteFileW(wide.c_str());
    }
}

bool IsTempNameOf(std::string_view entry, std::string_view target) {
    const std::string stem = TempStem(target);
    constexpr std::string_view kTail = ".tmp";
    if (entry.size() <= stem.size() + kTail.size() || entry.substr(0, stem.size()) != stem ||
        entry.substr(entry.size() - kTail.size()) != kTail) {
        return false;
    }
    const std::string_view digits =
        entry.substr(stem.size(), entry.size() - stem.size() - kTail.size());
    return digits.size() <= 6 && digits.find_first_not_of("0123456789") == std::string_view::npos;
}

// Windows replaces by renaming the sealed temporary; nothing here is written in place.
void RestoreInterruptedWrites(const std::string&,
                              const std::vector<std::pair<std::string, std::int64_t>>&,
                              std::int64_t) {}

std::optional<std::string> TempTargetName(std::string_view entry) {
    // "~<name>.<up to 6 digits>.tmp"
    constexpr std::string_view kTail = ".tmp";
    if (entry.size() <= kTail.size() + 3 || entry.front() != '~' ||
        entry.substr(entry.size() - kTail.size()) != kTail) {
        return std::nullopt;
    }
    const std::string_view rest = entry.substr(1, entry.size() - 1 - kTail.size());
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
    HANDLE search = FindFirstFileW(pattern.c_str(), &found);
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
    } while (FindNextFileW(search, &found) != FALSE);
    FindClose(search);
    return files;
}

}  // namespace fileio

}  // namespace brevalo
