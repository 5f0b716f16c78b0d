/*
 * Reads a regular file through one reused buffer with plain read calls. Open settles the type and
 * size first and then hands its descriptor to the object, which owns it until Close. Next
 * continues from the descriptor's own offset and adds each piece to a running total, checked
 * against the limit because the file may grow after Open. Rewind puts offset and total back to
 * zero together.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "common/FailureReason.h"
#include "fileutil/FilePieces.h"
#include "fileutil/IoReasons.h"
#include "fileutil/RetryingPosix.h"

namespace brevalo {

namespace {

Unexpected<IoError> Failure(const std::string& path, int err) {
    return MakeUnexpected(IoError{path, ReasonForErrno(err)});
}

}  // namespace

FilePieces::FilePieces(std::intptr_t file, std::string path, std::size_t maxBytes, std::size_t size)
    : m_file(file),
      m_path(std::move(path)),
      m_maxBytes(maxBytes),
      m_size(size),
      m_buffer(std::make_unique<char[]>(kPieceBytes)) {}

// The source is left with -1 and no buffer, so its destructor closes nothing; it must not be read
// again.
FilePieces::FilePieces(FilePieces&& other) noexcept
    : m_file(std::exchange(other.m_file, -1)),
      m_path(std::move(other.m_path)),
      m_maxBytes(other.m_maxBytes),
      m_size(other.m_size),
      m_read(other.m_read),
      m_buffer(std::move(other.m_buffer)) {}

FilePieces& FilePieces::operator=(FilePieces&& other) noexcept {
    if (this != &other) {
        // The old descriptor goes first, since overwriting m_file would leak it.
        Close();
        m_file = std::exchange(other.m_file, -1);
        m_path = std::move(other.m_path);
        m_maxBytes = other.m_maxBytes;
        m_size = other.m_size;
        m_read = other.m_read;
        m_buffer = std::move(other.m_buffer);
    }
    return *this;
}

FilePieces::~FilePieces() {
    Close();
}

void FilePieces::Close() {
    if (m_file >= 0) {
        close(static_cast<int>(m_file));
        m_file = -1;
    }
}

Expected<FilePieces, IoError> FilePieces::Open(const std::string& path, std::size_t maxBytes) {
    // Non-blocking, so a pipe of that name gives no hang at open; its type refuses it below.
    const int fd =
        Retrying([&] { return open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY); });
    if (fd < 0) {
        return Failure(path, errno);
    }
    struct stat info {};
    if (Retrying([&] { return fstat(fd, &info); }) != 0) {
        // Kept before close, which may set errno itself.
        const int err = errno;
        close(fd);
        return Failure(path, err);
    }
    if (!S_ISREG(info.st_mode)) {
        close(fd);
        return MakeUnexpected(IoError{path, NotRegularFileReason()});
    }
    // The sign is tested before the cast, which would turn a negative size into a huge one. A file
    // of exactly maxBytes passes.
    if (info.st_size > 0 && static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        close(fd);
        return MakeUnexpected(IoError{path, TooLargeReason(maxBytes)});
    }
    (void)posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return FilePieces(fd, path, maxBytes,
                      info.st_size > 0 ? static_cast<std::size_t>(info.st_size) : 0);
}

Expected<std::string_view, IoError> FilePieces::Next() {
    const int fd = static_cast<int>(m_file);
    const ssize_t n = Retrying([&] { return read(fd, m_buffer.get(), kPieceBytes); });
    if (n < 0) {
        return Failure(m_path, errno);
    }
    const auto got = static_cast<std::size_t>(n);
    // m_read never exceeds m_maxBytes, so the subtraction cannot wrap, as adding got to m_read
    // might. With a limit of 100000, a first piece of 65536 leaves 34464, and a second of 34465 is
    // refused.
    if (got > m_maxBytes - m_read) {
        return MakeUnexpected(IoError{m_path, TooLargeReason(m_maxBytes)});
    }
    m_read += got;
    return std::string_view(m_buffer.get(), got);
}

IoStatus FilePieces::Rewind() {
    if (lseek(static_cast<int>(m_file), 0, SEEK_SET) != 0) {
        return IoError{m_path, ReasonForErrno(errno)};
    }
    m_read = 0;
    return IoStatus::Success();
}

}  // namespace brevalo
