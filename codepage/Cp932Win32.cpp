// The platform converter on Windows: code page 932 through WideCharToMultiByte and
// MultiByteToWideChar, whose wide side is the UTF-16 that Cp932Platform.h hands over.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "codepage/Cp932Common.h"
#include "codepage/Cp932Platform.h"

namespace brevalo::cp932::detail {

namespace {

constexpr UINT kCodePage = 932;

// The callers hand over runs of at most a few hundred units, far below the int limit of
// the Win32 calls.
int IntSize(std::size_t size) {
    return static_cast<int>(size);
}

// A converter needs no handle on Windows; a non-null one says the code page is installed.
void* OpenIfInstalled(void* self) {
    return IsValidCodePage(kCodePage) != FALSE ? self : nullptr;
}

// The CP932 bytes of the units, or -1 when one of them has no CP932 form.
// WC_NO_BEST_FIT_CHARS keeps Windows from writing a look-alike (U+00E9 as "e", U+00BD as
// "1/2"-like bytes) that a reader would not get back.
int EncodeUnits(std::wstring_view text, char* out, int room) {
    BOOL usedDefault = FALSE;
    const int n = WideCharToMultiByte(kCodePage, WC_NO_BEST_FIT_CHARS, text.data(),
                                      IntSize(text.size()), out, room, nullptr, &usedDefault);
    return (n <= 0 || usedDefault != FALSE) ? -1 : n;
}

// The characters of the bytes, or -1 when a pair among them is not assigned.
int DecodeBytes(std::string_view bytes, wchar_t* out, int room) {
    const int n = MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, bytes.data(),
                                      IntSize(bytes.size()), out, room);
    return n <= 0 ? -1 : n;
}

// Bytes taken by the first `count` whole characters from `at` on.
std::size_t CharsToBytes(std::string_view bytes, std::size_t at, std::size_t count) {
    std::size_t end = at;
    for (std::size_t i = 0; i < count && end < bytes.size(); ++i) {
        end += CharLengthAt(bytes, end);
    }
    return end - at;
}

// Windows converts a piece whole or reports only that something in it was refused. So the
// pieces grow while they convert and shrink by half at a refusal, until the refused
// character stands alone: few calls for a clean run, and a refusal costs about as much
// work as the characters before it.
constexpr std::size_t kFirstStep = 16;

}  // namespace

PlatformEncoder::PlatformEncoder() : m_handle(OpenIfInstalled(this)) {}
PlatformEncoder::~PlatformEncoder() = default;
bool PlatformEncoder::IsOpen() const {
    return m_handle != nullptr;
}

RunProgress PlatformEncoder::Convert(std::wstring_view text, char* out) {
    RunProgress progress;
    if (m_handle == nullptr) {
        return progress;
    }
    const int room = IntSize(2 * text.size());
    std::size_t step = kFirstStep;
    while (progress.read < text.size()) {
        const std::size_t length = std::min(step, text.size() - progress.read);
        const int n = EncodeUnits(text.substr(progress.read, length), out + progress.written,
                                  room - IntSize(progress.written));
        if (n >= 0) {
            progress.read += length;
            progress.written += static_cast<std::size_t>(n);
            step = 2 * length;
        } else if (length == 1) {
            break;
        } else {
            step = length / 2;
        }
    }
    return progress;
}

PlatformDecoder::PlatformDecoder() : m_handle(OpenIfInstalled(this)) {}
PlatformDecoder::~PlatformDecoder() = default;
bool PlatformDecoder::IsOpen() const {
    return m_handle != nullptr;
}

RunProgress PlatformDecoder::Convert(std::string_view bytes, wchar_t* out) {
    RunProgress progress;
    if (m_handle == nullptr) {
        return progress;
    }
    const int room = IntSize(bytes.size());
    std::size_t step = kFirstStep;  // in characters
    while (progress.read < bytes.size()) {
        const std::size_t length = CharsToBytes(bytes, progress.read, step);
        const int n = DecodeBytes(bytes.substr(progress.read, length), out + progress.written,
                                  room - IntSize(progress.written));
        if (n >= 0) {
            progress.read += length;
            progress.written += static_cast<std::size_t>(n);
            step *= 2;
        } else if (step == 1) {
            break;
        } else {
            step /= 2;
        }
    }
    return progress;
}

}  // namespace brevalo::cp932::detail
