// The platform converter on Windows: code page 932 through WideCharToMultiByte and
// MultiByteToWideChar, whose wide side is the UTF-16 that Cp932Platform.h hands over.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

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

}  // namespace

PlatformEncoder::PlatformEncoder() : m_handle(OpenIfInstalled(this)) {}
PlatformEncoder::~PlatformEncoder() = default;
bool PlatformEncoder::IsOpen() const {
    return m_handle != nullptr;
}

// Windows converts a run whole or reports only that something was refused, so a refused
// run is walked again one character at a time up to the first refusal.
RunProgress PlatformEncoder::Convert(std::wstring_view text, char* out) {
    if (m_handle == nullptr || text.empty()) {
        return {};
    }
    const int room = IntSize(2 * text.size());
    const int whole = EncodeUnits(text, out, room);
    if (whole >= 0) {
        return {text.size(), static_cast<std::size_t>(whole)};
    }
    RunProgress progress;
    while (progress.read < text.size()) {
        const int n = EncodeUnits(text.substr(progress.read, 1), out + progress.written,
                                  room - IntSize(progress.written));
        if (n < 0) {
            break;
        }
        progress.read += 1;
        progress.written += static_cast<std::size_t>(n);
    }
    return progress;
}

PlatformDecoder::PlatformDecoder() : m_handle(OpenIfInstalled(this)) {}
PlatformDecoder::~PlatformDecoder() = default;
bool PlatformDecoder::IsOpen() const {
    return m_handle != nullptr;
}

RunProgress PlatformDecoder::Convert(std::string_view bytes, wchar_t* out) {
    if (m_handle == nullptr || bytes.empty()) {
        return {};
    }
    const int room = IntSize(bytes.size());
    const int whole = DecodeBytes(bytes, out, room);
    if (whole >= 0) {
        return {bytes.size(), static_cast<std::size_t>(whole)};
    }
    RunProgress progress;
    while (progress.read < bytes.size()) {
        const bool pair = IsLeadByte(static_cast<unsigned char>(bytes[progress.read])) &&
                          progress.read + 1 < bytes.size();
        const std::size_t width = pair ? 2 : 1;
        const int n = DecodeBytes(bytes.substr(progress.read, width), out + progress.written,
                                  room - IntSize(progress.written));
        if (n < 0) {
            break;
        }
        progress.read += width;
        progress.written += static_cast<std::size_t>(n);
    }
    return progress;
}

}  // namespace brevalo::cp932::detail
