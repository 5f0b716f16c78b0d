// The platform converter on POSIX: glibc's iconv "CP932", whose table is Windows' own
// (0x5C is U+005C, 0x7E is U+007E, the NEC and IBM rows as Windows writes them).

#include <iconv.h>

#include "codepage/Cp932Platform.h"

namespace brevalo::cp932::detail {

namespace {

const iconv_t kNotOpen = reinterpret_cast<iconv_t>(-1);

void* Open(const char* to, const char* from) {
    const iconv_t cd = iconv_open(to, from);
    return cd == kNotOpen ? nullptr : static_cast<void*>(cd);
}

void Close(void* handle) {
    if (handle != nullptr) {
        iconv_close(static_cast<iconv_t>(handle));
    }
}

// One iconv call over the whole run. It stops with EILSEQ at a character it cannot
// convert; the pointers then tell how far it came, which is all the caller needs.
RunProgress ConvertRun(void* handle, std::string_view in, char* out, std::size_t room) {
    if (handle == nullptr || in.empty()) {
        return {};
    }
    char* inPtr = const_cast<char*>(in.data());
    std::size_t inLeft = in.size();
    char* outPtr = out;
    std::size_t outLeft = room;
    iconv(static_cast<iconv_t>(handle), &inPtr, &inLeft, &outPtr, &outLeft);
    return {in.size() - inLeft, room - outLeft};
}

}  // namespace

PlatformEncoder::PlatformEncoder() : m_handle(Open("CP932", "UTF-8")) {}
PlatformEncoder::~PlatformEncoder() {
    Close(m_handle);
}
bool PlatformEncoder::IsOpen() const {
    return m_handle != nullptr;
}

RunProgress PlatformEncoder::Convert(std::string_view utf8, char* out) {
    return ConvertRun(m_handle, utf8, out, utf8.size());
}

PlatformDecoder::PlatformDecoder() : m_handle(Open("UTF-8", "CP932")) {}
PlatformDecoder::~PlatformDecoder() {
    Close(m_handle);
}
bool PlatformDecoder::IsOpen() const {
    return m_handle != nullptr;
}

RunProgress PlatformDecoder::Convert(std::string_view bytes, char* out) {
    return ConvertRun(m_handle, bytes, out, 3 * bytes.size());
}

}  // namespace brevalo::cp932::detail
