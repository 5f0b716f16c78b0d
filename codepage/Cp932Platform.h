#pragma once
// The platform's CP932 converter as Encode and Decode use it: iconv on POSIX
// (Cp932Iconv.cpp), code page 932 on Windows (Cp932Win32.cpp). Each object is opened for
// one call of Encode or Decode and used by one thread. The callers hand over only runs
// that are already checked, so a converter needs to report nothing but where it stopped.

#include <cstddef>
#include <string_view>

namespace brevalo::cp932::detail {

struct RunProgress {
    std::size_t read = 0;     // input bytes converted
    std::size_t written = 0;  // output bytes produced for them
};

class PlatformEncoder {
public:
    PlatformEncoder();
    ~PlatformEncoder();
    PlatformEncoder(const PlatformEncoder&) = delete;
    PlatformEncoder& operator=(const PlatformEncoder&) = delete;

    // False when the platform has no CP932 converter; Convert then converts nothing.
    bool IsOpen() const;

    // Converts well-formed UTF-8 of BMP characters, none of them surrogates or C1
    // controls, to CP932 without any best-fit guessing. `out` has room for utf8.size()
    // bytes, which is always enough. Stops just before the first character that CP932
    // cannot hold, having written nothing for it, and reports how far it came.
    RunProgress Convert(std::string_view utf8, char* out);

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
    // 0xA1..0xDF, lead byte + trail byte pairs) to UTF-8. `out` has room for
    // 3 * bytes.size() bytes. Stops just before the first pair that CP932 does not
    // assign, having written nothing for it, and reports how far it came.
    RunProgress Convert(std::string_view bytes, char* out);

private:
    void* m_handle = nullptr;
};

}  // namespace brevalo::cp932::detail
