#pragma once
// Whole-file reads and crash-safe whole-file writes.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/Expected.h"
#include "common/IoStatus.h"

namespace brevalo {

inline constexpr std::size_t kNoSizeLimit = SIZE_MAX;

// Reads the whole of a regular file. Anything else (a folder, a device, a pipe) is refused
// at once, never waited on, and so is a file of more than maxBytes.
Expected<std::string, IoError> ReadWholeFile(const std::string& path,
                                             std::size_t maxBytes = kNoSizeLimit);

// Opens the file as ReadWholeFile does and refuses what it would refuse before reading a
// byte (cannot be opened, no regular file, more than maxBytes), without reading it.
IoStatus CheckWholeFileReadable(const std::string& path, std::size_t maxBytes = kNoSizeLimit);

// Writes the bytes to a new temporary file in the target's directory, flushes it to disk
// and renames it over the target, so the target holds either its old content or all of
// the new one. On failure the temporary file is removed and the target is untouched.
// An existing target keeps its permission bits, and its owner and group where the process
// may set them. A symbolic link stays a link: the file it points to is replaced, in that
// file's folder. A target that exists but is no regular file is refused.
IoStatus WriteFileAtomically(const std::string& path, std::string_view bytes);

// Like WriteFileAtomically, for content produced in pieces: Append() to a temporary
// file, Commit() puts it in place. Destroying an uncommitted writer removes the temporary.
class AtomicFileWriter {
public:
    static Expected<AtomicFileWriter, IoError> Create(const std::string& path);
    AtomicFileWriter(AtomicFileWriter&& other) noexcept;
    AtomicFileWriter& operator=(AtomicFileWriter&& other) noexcept;
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;
    ~AtomicFileWriter();

    IoStatus Append(std::string_view bytes);
    // Flushes the new content to the disk and closes the temporary; the target is not
    // touched yet. Several writers sealed first and committed after make one change of
    // several files that fails before any of them is replaced.
    IoStatus Seal();
    // Seals when not sealed yet, then puts the new content in place of the target.
    IoStatus Commit();

    // Removes what killed writes left beside the file this writer replaces (the file a
    // link leads to): temporaries of this writer's form, made for that file or for another
    // file that stands in the same folder, and last changed more than maxAge ago (a younger
    // one may belong to a write under way). A write in place cut off there gets its old
    // content back first. Nothing else is touched; failures are ignored.
    void RemoveStaleTemporariesBeside(std::chrono::seconds maxAge) const;

private:
    AtomicFileWriter() = default;
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// Removes the temporaries this writer leaves when the process is killed mid-write, for the
// given file names in dir, when they were last changed more than maxAge ago (a younger one
// may belong to a write under way in another copy of the program). First puts back the old
// content of any file of dir whose write in place was cut off.
void RemoveStaleTemporaries(const std::string& dir, const std::vector<std::string>& names,
                            std::chrono::seconds maxAge);

// The same for the files of dir whose name isTarget accepts, whether such a file stands
// there or not: a write killed before its file first existed leaves only the temporary.
void RemoveStaleTemporariesMatching(const std::string& dir,
                                    const std::function<bool(std::string_view)>& isTarget,
                                    std::chrono::seconds maxAge);

}  // namespace brevalo
