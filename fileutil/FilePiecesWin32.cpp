// Reading a file in pieces on Windows, through the file calls of FileCallsWin32.h.

#include <utility>

#include "common/FailureReason.h"
#include "fileutil/FileCallsWin32.h"
#include "fileutil/FilePieces.h"
#include "fileutil/IoReasons.h"
#include "fileutil/WideTextWin32.h"

namespace brevalo {

namespace {

Unexpected<IoError> Failure(const std::string& path, DWORD code) {
    return MakeUnexpected(IoError{path, ReasonForWindowsError(code)});
}

// The class keeps the handle as an integer, the same member that holds a descriptor on POSIX; this
// turns it back for the file calls.
HANDLE AsHandle(std::intptr_t file) {
    return reinterpret_cast<HANDLE>(file);
}

constexpr std::intptr_t kNoFile = -1;  // INVALID_HANDLE_VALUE

}  // namespace

FilePieces::FilePieces(std::intptr_t file, std::string path, std::size_t maxBytes, std::size_t size)
    : m_file(file),
      m_path(std::move(path)),
      m_maxBytes(maxBytes),
      m_size(size),
      m_buffer(std::make_unique<char[]>(kPieceBytes)) {}

// The source keeps kNoFile and a null buffer, so destroying it or assigning to it is fine, but
// reading from it is not.
FilePieces::FilePieces(FilePieces&& other) noexcept
    : m_file(std::exchange(other.m_file, kNoFile)),
      m_path(std::move(other.m_path)),
      m_maxBytes(other.m_maxBytes),
      m_size(other.m_size),
      m_read(other.m_read),
      m_buffer(std::move(other.m_buffer)) {}

FilePieces& FilePieces::operator=(FilePieces&& other) noexcept {
    if (this != &other) {
        // Closes this object's own file before its handle is overwritten; the self-assignment test
        // above keeps that from closing the file being moved.
        Close();
        m_file = std::exchange(other.m_file, kNoFile);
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
    if (m_file != kNoFile) {
        (void)win32::Calls().closeHandle(AsHandle(m_file));
        // Marks the file as closed, so a second Close does nothing and cannot hit a handle value
        // the system has since given out again.
        m_file = kNoFile;
    }
}

Expected<FilePieces, IoError> FilePieces::Open(const std::string& path, std::size_t maxBytes) {
    const std::wstring wide = WidenUtf8(path);
    if (wide.empty()) {
        return Failure(path, ERROR_INVALID_NAME);
    }
    // A folder would only give "access denied"; say what stands there instead.
    const DWORD attributes = win32::Calls().getFileAttributes(wide.c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit too, so it is ruled out first.
    // A failed query is not reported here: createFile below fails or succeeds on its own and gives
    // the reason.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return MakeUnexpected(IoError{path, NotRegularFileReason()});
    }
    // Others may go on reading and writing the file, so it can grow between pieces. Delete sharing
    // is not granted, which keeps the file from being removed or renamed while it is open.
    HANDLE file =
        win32::Calls().createFile(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return Failure(path, GetLastError());
    }
    // A device or a pipe opened by name would be read until it ends, perhaps never.
    if (win32::Calls().getFileType(file) != FILE_TYPE_DISK) {
        (void)win32::Calls().closeHandle(file);
        return MakeUnexpected(IoError{path, NotRegularFileReason()});
    }
    LARGE_INTEGER size{};
    // A size that cannot be had counts as 0, just as an empty file does, and does not fail the
    // opening; the limit is then kept by Next alone.
    const bool sized = win32::Calls().getFileSize(file, &size) != FALSE && size.QuadPart > 0;
    if (sized && static_cast<unsigned long long>(size.QuadPart) > maxBytes) {
        (void)win32::Calls().closeHandle(file);
        return MakeUnexpected(IoError{path, TooLargeReason(maxBytes)});
    }
    return FilePieces(reinterpret_cast<std::intptr_t>(file), path, maxBytes,
                      sized ? static_cast<std::size_t>(size.QuadPart) : 0);
}

Expected<std::string_view, IoError> FilePieces::Next() {
    DWORD got = 0;
    // A read at the end of the file succeeds with got at 0, which gives the empty view that ends
    // the caller's loop; only FALSE is a failure.
    if (win32::Calls().readFile(AsHandle(m_file), m_buffer.get(), static_cast<DWORD>(kPieceBytes),
                                &got, nullptr) == FALSE) {
        return Failure(m_path, GetLastError());
    }
    // Compared with what is left of the limit, which cannot wrap because m_read stays at or below
    // m_maxBytes. A file of exactly maxBytes passes, and its last, empty read does too.
    if (got > m_maxBytes - m_read) {
        return MakeUnexpected(IoError{m_path, TooLargeReason(m_maxBytes)});
    }
    m_read += got;
    return std::string_view(m_buffer.get(), got);
}

IoStatus FilePieces::Rewind() {
    LARGE_INTEGER start{};
    if (win32::Calls().setFilePointer(AsHandle(m_file), start, nullptr, FILE_BEGIN) == FALSE) {
        return IoError{m_path, ReasonForWindowsError(GetLastError())};
    }
    // Reset only once the pointer has moved, so the count matches the position; left as it was, a
    // second pass would count against the first one's bytes.
    m_read = 0;
    return IoStatus::Success();
}

}  // namespace brevalo
