#pragma once
// A regular file read a piece at a time into one buffer that every piece uses again: a big
// file passes through on its way to the encoder without fresh memory for all of it, which
// on this kind of machine costs more than the reading itself. Not a mapping: another program
// that cuts the file short while it is mapped would end this one with SIGBUS.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/Expected.h"
#include "common/IoStatus.h"

namespace brevalo {

class FilePieces {
public:
    static constexpr std::size_t kPieceBytes = 64 * 1024;

    // Opens the file as ReadWholeFile does and refuses what it refuses before reading a byte
    // (cannot be opened, no regular file, more than maxBytes).
    static Expected<FilePieces, IoError> Open(const std::string& path, std::size_t maxBytes);

    FilePieces(FilePieces&& other) noexcept;
    FilePieces& operator=(FilePieces&& other) noexcept;
    FilePieces(const FilePieces&) = delete;
    FilePieces& operator=(const FilePieces&) = delete;
    ~FilePieces();

    // The file's size when it was opened (it may change while it is read).
    std::size_t size() const { return m_size; }
    // The next piece of the file, at most kPieceBytes, or empty at its end; the view lasts
    // until the next call. A file grown past maxBytes meanwhile is refused.
    Expected<std::string_view, IoError> Next();
    // The next piece is the file's first again.
    IoStatus Rewind();

private:
    FilePieces(std::intptr_t file, std::string path, std::size_t maxBytes, std::size_t size);
    void Close();

    std::intptr_t m_file;
    std::string m_path;
    std::size_t m_maxBytes;
    std::size_t m_size;
    std::size_t m_read = 0;
    std::unique_ptr<char[]> m_buffer;
};

}  // namespace brevalo
