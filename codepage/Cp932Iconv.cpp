// The platform converter on POSIX: iconv "CP932", whose table in glibc is Windows' own
// (0x5C is U+005C, 0x7E is U+007E, the NEC and IBM rows as Windows writes them).
// "WCHAR_T" is iconv's own wide form, so each call is a single conversion step.

#include <iconv.h>

#include "codepage/Cp932Platform.h"

namespace brevalo::cp932::detail {

namespace {

void* Open(const char* to, const char* from) {
    const iconv_t cd = iconv_open(to, from);
    return cd == reinterpret_cast<iconv_t>(-1) ? nullptr : static_cast<void*>(cd);
}

void Close(void* handle) {
    if (handle != nullptr) {
        iconv_close(static_cast<iconv_t>(handle));
    }
}

// One iconv call over the whole run. It stops with EILSEQ at a character it cannot
// convert; the pointers then tell how far it came, which is all the caller needs.
// Sizes are in bytes here.
RunProgress ConvertRun(void* handle, const void* in, std::size_t inBytes, void* out,
                       std::size_t room) {
    if (handle == nullptr || inBytes == 0) {
        return {};
    }
    char* inPtr = const_cast<char*>(static_cast<const char*>(in));
    std::size_t inLeft = inBytes;
    char* outPtr = static_cast<char*>(out);
    std::size_t outLeft = room;
    iconv(static_cast<iconv_t>(handle), &inPtr, &inLeft, &outPtr, &outLeft);
    return {inBytes - inLeft, room - outLeft};
}

}  // namespace

PlatformEncoder::PlatformEncoder() : m_handle(Open("CP932", "WCHAR_T")) {}
PlatformEncoder::~PlatformEncoder() {
    Close(m_handle);
}
bool PlatformEncoder::IsOpen() const {
    return m_handle != nullptr;
}

RunProgress PlatformEncoder::Convert(std::wstring_view text, char* out) {
    const RunProgress bytes =
        ConvertRun(m_handle, text.data(), text.size() * sizeof(wchar_t), out, 2 * text.size());
    return {bytes.read / sizeof(wchar_t), bytes.written};
}

PlatformDecoder::PlatformDecoder() : m_handle(Open("WCHAR_T", "CP932")) {}
PlatformDecoder::~PlatformDecoder() {
    Close(m_handle);
}
bool PlatformDecoder::IsOpen() const {
    return m_handle != nullptr;
}

RunProgress PlatformDecoder::Convert(std::string_view bytes, wchar_t* out) {
    const RunProgress progress =
        ConvertRun(m_handle, bytes.data(), bytes.size(), out, bytes.size() * sizeof(wchar_t));
    return {progress.read, progress.written / sizeof(wchar_t)};
}

}  // namespace brevalo::cp932::detail
