/*
 * Converts between UTF-8 and UTF-16 in two calls each: the first only measures, the second fills a
 * string of that size.
 */
#include "fileutil/WideTextWin32.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace brevalo {

std::wstring WidenUtf8(std::string_view utf8) {
    if (utf8.empty()) {
        return {};
    }
    const int size = static_cast<int>(utf8.size());
    // MB_ERR_INVALID_CHARS makes malformed UTF-8 fail here instead of turning into replacement
    // characters that would name another file.
    const int length =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
    if (length <= 0) {
        return {};
    }
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, wide.data(), length);
    return wide;
}

std::string NarrowToUtf8(const wchar_t* wide, int length) {
    if (wide == nullptr || length == 0) {
        return {};
    }
    int size = WideCharToMultiByte(CP_UTF8, 0, wide, length, nullptr, 0, nullptr, nullptr);
    if (size <= 0) {
        return {};
    }
    std::string text(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, length, text.data(), size, nullptr, nullptr);
    // With length -1 the size includes the closing NUL: L"ab" converts to three bytes, and the
    // last is dropped.
    if (length < 0 && !text.empty() && text.back() == '\0') {
        text.pop_back();
    }
    return text;
}

}  // namespace brevalo
