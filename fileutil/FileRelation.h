#pragma once
// The file tests of the program. Each answers present, absent, or that it could not tell
// and why: a test the system could not answer is never taken for "no file".

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "common/Expected.h"
#include "common/IoError.h"
#include "fileutil/ProgramDir.h"

namespace brevalo {

// The answer of a file test. There is deliberately no conversion to bool: present(),
// absent() and unknown() say which of the three it is.
class [[nodiscard]] Existence {
public:
    static Existence Present() { return Existence(true); }
    static Existence Absent() { return Existence(false); }
    static Existence Of(bool present) { return Existence(present); }
    // The system could not tell.
    Existence(IoError error) : m_error(std::move(error)) {}

    bool present() const { return !m_error && m_present; }
    bool absent() const { return !m_error && !m_present; }
    bool unknown() const { return m_error.has_value(); }
    // Why it could not be told; calling it on a known answer is a fault.
    const IoError& error() const { return *m_error; }

private:
    explicit Existence(bool present) : m_present(present) {}

    bool m_present = false;
    std::optional<IoError> m_error;
};

// A file (not a directory) at the path. Does not open it.
Existence FileExistsAt(const std::string& path);

// Anything at all at the path: a file, a folder, a device, a link (even one that leads
// nowhere). Does not open it.
Existence AnythingAt(const std::string& path);

// An ordinary file of exactly that name, found the way a directory listing finds it:
// directories, and hidden or system files where the platform marks them, do not count.
Existence IsListedFile(const std::string& path);

// The settings file (IniPath, found as IsListedFile does). Unknown when the program's
// folder is not known.
Existence IniExists(const ProgramFolder& folder);

// Which file a path leads to and in what state: the same file unchanged gives the same
// identity; a file replaced, written to, grown or cut gives another (where the file system
// keeps times finer than the change).
struct FileIdentity {
    std::uint64_t device = 0;  // the volume
    std::uint64_t file = 0;    // the file on it
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;  // the last write, in nanoseconds of the platform's clock
    bool operator==(const FileIdentity&) const = default;
};

// The identity of the file the path leads to (links followed). Does not read it.
Expected<FileIdentity, IoError> IdentityOf(const std::string& path);

}  // namespace brevalo
