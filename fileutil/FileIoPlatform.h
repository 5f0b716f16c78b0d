#pragma once
// The few file-system calls the crash-safe writer needs, one set per platform
// (FileIoPosix.cpp, FileIoWin32.cpp). FileIo.cpp builds AtomicFileWriter on top of them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/Expected.h"
#include "common/IoStatus.h"

namespace brevalo::fileio {

// A file descriptor on POSIX, a HANDLE on Windows.
using NativeFile = std::intptr_t;

struct TempFile {
    NativeFile file = -1;
    std::string path;           // the temporary file
    std::string target;         // the file as the caller names it; named in every IoError
    std::string destination;    // the file it will replace: target with its links resolved
    std::uint64_t written = 0;  // bytes written so far
    // The replacement cannot carry the old file's identity (several hard links, an owner,
    // group or extended attribute that cannot be set): ReplaceTarget then writes the new
    // content into the old file itself, behind a sealed copy of the old content.
    bool inPlace = false;
};

// Creates a new empty temporary file in the target's directory, with a name no tool takes
// for data, carrying the permission bits of an existing target (or those of a fresh file).
// Fails when the target exists but may not be written.
Expected<TempFile, IoError> CreateTempBeside(const std::string& target);

// Writes all of the bytes. Where the platform can, the disk starts writing a large file
// while the rest is still being made, so the flush at the end has little left to wait for.
IoStatus WriteAll(TempFile& temp, std::string_view bytes);

// Flushes the file to the disk and closes it; it is closed even when the flush fails.
IoStatus FlushAndClose(const TempFile& temp);

// Closes the file, ignoring errors (for a temporary that is being abandoned).
void CloseQuietly(const TempFile& temp);

// Puts the closed temporary in place of its target in one step and makes that last. For
// a write in place: a sealed copy of the old content beside the target first, then the new
// content into the target, then the copy removed; on failure the old content is put back.
IoStatus ReplaceTarget(const TempFile& temp);

// Puts back the old content of the files in dir whose write in place was cut off (their
// sealed copy is still there, older than maxAge seconds), and removes the copies. files is
// RegularFilesWithAge(dir).
void RestoreInterruptedWrites(const std::string& dir,
                              const std::vector<std::pair<std::string, std::int64_t>>& files,
                              std::int64_t maxAge);

// Removes a file, ignoring errors.
void RemoveQuietly(const std::string& path);

// Whether entry is the name CreateTempBeside gives a temporary of target (a file name).
bool IsTempNameOf(std::string_view entry, std::string_view target);

// The file a temporary of that name was made for, when entry has the form of
// CreateTempBeside's names; the name may be cut when the target's name was very long.
std::optional<std::string> TempTargetName(std::string_view entry);

// The names in dir with their age in seconds since their last change; regular files only.
std::vector<std::pair<std::string, std::int64_t>> RegularFilesWithAge(const std::string& dir);

}  // namespace brevalo::fileio
