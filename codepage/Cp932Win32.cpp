// The platform converter on Windows: code page 932 through the Win32 conversion calls,
// with UTF-16 between them and the UTF-8 of the program. See Cp932Platform.h for what it
// must provide.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <climits>
#include <cstddef>
#include <string_view>
#include <vector>

#include "codepage/Cp932Common.h"
#include "codepage/Cp932Platform.h"

namespace brevalo::cp932::detail {

namespace {

constexpr UINT kCodePage = 932;

// The Win32 calls take int sizes; the UTF-16 and UTF-8 forms of a part must fit them.
constexpr std::size_t kMaxCall = INT_MAX / 4;

int IntSize(std::size_t size) {
    return static_cast<int>(size);
}

// A converter needs no handle on Windows; a non-null one says the code page is installed.
void* OpenIfInstalled(void* self) {
    return IsValidCodePage(kCodePage) != FALSE ? self : nullptr;
}

// Byte offset of UTF-8 character number `index` (or the end).
std::size_t Utf8Offset(std::string_view utf8, std::size_t index) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0u) != 0x80u) {
            if (seen == index) {
                return i;
            }
            ++seen;
        }
    }
    return utf8.size();
}

// CP932 bytes of the first `count` UTF-16 units, or -1 when one of them has no CP932 form.
// WC_NO_BEST_FIT_CHARS keeps Windows from writing a look-alike (U+00A5 as 0x5C, U+00E9
// as "e") that a reader would not get back.
int EncodeUnits(const std::vector<wchar_t>& wide, std::size_t count, char* out, int room) {
    if (count == 0) {
        return 0;
    }
    BOOL usedDefault = FALSE;
    const int n = WideCharToMultiByte(kCodePage, WC_NO_BEST_FIT_CHARS, wide.data(), IntSize(count),
                                      out, room, nullptr, &usedDefault);
    if (n <= 0 || usedDefault != FALSE) {
        return -1;
    }
    return n;
}

RunProgress EncodeRun(std::string_view utf8, char* out) {
    const int wideLength = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                               IntSize(utf8.size()), nullptr, 0);
    if (wideLength <= 0) {
        return {};
    }
    std::vector<wchar_t> wide(static_cast<std::size_t>(wideLength));
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), IntSize(utf8.size()),
                        wide.data(), wideLength);

    // The run holds BMP characters only, so UTF-16 unit k is character k.
    const int room = IntSize(utf8.size());
    const int whole = EncodeUnits(wide, wide.size(), out, room);
    if (whole >= 0) {
        return {utf8.size(), static_cast<std::size_t>(whole)};
    }
    // The longest prefix that converts; a prefix that fails makes every longer one fail.
    std::size_t good = 0;
    std::size_t bad = wide.size();
    while (bad - good > 1) {
        const std::size_t mid = good + (bad - good) / 2;
        if (EncodeUnits(wide, mid, out, room) >= 0) {
            good = mid;
        } else {
            bad = mid;
        }
    }
    const int written = EncodeUnits(wide, good, out, room);
    return {Utf8Offset(utf8, good), static_cast<std::size_t>(written < 0 ? 0 : written)};
}

// Offsets at which the CP932 characters of a run of whole characters start, with the end.
std::vector<std::size_t> Cp932Starts(std::string_view bytes) {
    std::vector<std::size_t> starts;
    starts.reserve(bytes.size() + 1);
    std::size_t i = 0;
    while (i < bytes.size()) {
        starts.push_back(i);
        const bool pair = IsLeadByte(static_cast<unsigned char>(bytes[i])) && i + 1 < bytes.size();
        i += pair ? 2u : 1u;
    }
    starts.push_back(bytes.size());
    return starts;
}

// UTF-8 of the first `length` bytes, or -1 when a pair among them is not assigned.
int DecodeBytes(std::string_view bytes, std::size_t length, std::vector<wchar_t>& wide, char* out,
                int room) {
    if (length == 0) {
        return 0;
    }
    const int units = MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, bytes.data(),
                                          IntSize(length), wide.data(), IntSize(wide.size()));
    if (units <= 0) {
        return -1;
    }
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, out, room, nullptr, nullptr);
    return n > 0 ? n : -1;
}

RunProgress DecodeRun(std::string_view bytes, char* out) {
    // No CP932 character needs more than one UTF-16 unit or more than three UTF-8 bytes.
    std::vector<wchar_t> wide(bytes.size());
    const int room = IntSize(3 * bytes.size());
    const int whole = DecodeBytes(bytes, bytes.size(), wide, out, room);
    if (whole >= 0) {
        return {bytes.size(), static_cast<std::size_t>(whole)};
    }
    const std::vector<std::size_t> starts = Cp932Starts(bytes);
    std::size_t good = 0;
    std::size_t bad = starts.size() - 1;
    while (bad - good > 1) {
        const std::size_t mid = good + (bad - good) / 2;
        if (DecodeBytes(bytes, starts[mid], wide, out, room) >= 0) {
            good = mid;
        } else {
            bad = mid;
        }
    }
    const int written = DecodeBytes(bytes, starts[good], wide, out, room);
    return {starts[good], static_cast<std::size_t>(written < 0 ? 0 : written)};
}

bool IsUtf8Start(std::string_view text, std::size_t at) {
    return (static_cast<unsigned char>(text[at]) & 0xC0u) != 0x80u;
}

}  // namespace

PlatformEncoder::PlatformEncoder() : m_handle(OpenIfInstalled(this)) {}
PlatformEncoder::~PlatformEncoder() = default;
bool PlatformEncoder::IsOpen() const {
    return m_handle != nullptr;
}

RunProgress PlatformEncoder::Convert(std::string_view utf8, char* out) {
    if (m_handle == nullptr || utf8.empty()) {
        return {};
    }
    // The Win32 calls take int sizes; a longer run goes in parts cut at character starts.
    RunProgress total;
    while (total.read < utf8.size()) {
        std::size_t end = utf8.size();
        if (end - total.read > kMaxCall) {
            end = total.read + kMaxCall;
            while (!IsUtf8Start(utf8, end)) {
                --end;
            }
        }
        const std::string_view part = utf8.substr(total.read, end - total.read);
        const RunProgress step = EncodeRun(part, out + total.written);
        total.read += step.read;
        total.written += step.written;
        if (step.read < part.size()) {
            break;
        }
    }
    return total;
}

PlatformDecoder::PlatformDecoder() : m_handle(OpenIfInstalled(this)) {}
PlatformDecoder::~PlatformDecoder() = default;
bool PlatformDecoder::IsOpen() const {
    return m_handle != nullptr;
}

RunProgress PlatformDecoder::Convert(std::string_view bytes, char* out) {
    if (m_handle == nullptr || bytes.empty()) {
        return {};
    }
    // The callers hand over at most 64 KiB at a time, well within one call.
    return DecodeRun(bytes, out);
}

}  // namespace brevalo::cp932::detail
