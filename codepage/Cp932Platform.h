#pragma once
// The platform's CP932 converter as Encode and Decode use it: iconv on POSIX
// (Cp932Iconv.cpp), code page 932 on Windows (Cp932Win32.cpp). The text side is wchar_t,
// which each platform's converter takes without a further step: UTF-16 on Windows,
// UCS-4 on POSIX. Only BMP characters cross this boundary, so a wchar_t is always one
// whole character. Each object is opened for one call of Encode or Decode and used by one
// thread. The callers hand over only runs that are already checked (one row of the code
// page at a time, see Cp932.cpp), so a converter needs to report nothing but where it
// stopped.

#include <cstddef>
#include <string_view>

namespace brevalo::cp932::detail {

struct RunProgress {
    std::size_t read = 0;     // input units (wchar_t or bytes) converted
    std::size_t written = 0;  // output units (bytes or wchar_t) produced for them
};

class PlatformEncoder {
public:
    PlatformEncoder();
    ~PlatformEncoder();
    PlatformEncoder(const PlatformEncoder&) = delete;
    PlatformEncoder& operator=(const PlatformEncoder&) = delete;

    // False when the platform has no CP932 converter; Convert then converts nothing.
    bool IsOpen() const;

    // Converts BMP characters, none of them below U+0080 or OutsideCp932 (Cp932Common.h),
    // to CP932 without any best-fit guessing. `out` has room for 2 * text.size() bytes. Stops just
    // before the first character that CP932 cannot hold, having written nothing for it, and reports
    // how far it came.
    RunProgress Convert(std::wstring_view text, char* out);

private:
    void* m_handle = nullptr;
};

class PlatformDecoder {
public:
    PlatformDecoder();
    ~PlatformDecoder();
    PlatformDecoder(const PlatformDecoder&) = delete;
    PlatformDecoder& operator=(const PlatformDecoder&) = delete;

    bool IsOpen() const;

    // Converts CP932 made only of whole characters (bytes below 0x80, single bytes
    // 0xA1..0xDF, lead byte + trail byte pairs) to BMP characters. `out` has room for
    // bytes.size() characters. Stops just before the first pair that CP932 does not
    // assign, having written nothing for it, and reports how far it came.
    RunProgress Convert(std::string_view bytes, wchar_t* out);

private:
    void* m_handle = nullptr;
};

}  // namespace brevalo::cp932::detail
