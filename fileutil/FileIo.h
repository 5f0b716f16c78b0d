#pragma once
// Whole-file reads and crash-safe whole-file writes.

#include <memory>
#include <string>
#include <string_view>

#include "common/Expected.h"
#include "common/IoError.h"
#include "common/IoStatus.h"

namespace brevalo {

// Reads the whole file.
Expected<std::string, IoError> ReadWholeFile(const std::string& path);

// Writes the bytes to a new temporary file in the target's directory, flushes it to disk
// and renames it over the target, so the target holds either its old content or all of
// the new one. On failure the temporary file is removed and the target is untouched.
// An existing target keeps its permission bits.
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
    IoStatus Commit();

private:
    AtomicFileWriter() = default;
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace brevalo
