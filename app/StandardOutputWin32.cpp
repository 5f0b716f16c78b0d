#include <windows.h>

#include <string>

#include "app/StandardOutput.h"

namespace brevalo::app {

namespace {

std::wstring Wide(const std::string& utf8) {
    const int size = static_cast<int>(utf8.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
    return wide;
}

bool Usable(HANDLE handle) {
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

}  // namespace

bool WriteStandardOutput(const std::string& text) {
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    // A windowed program started from a console is given no standard output: it writes to
    // the console of the program that started it.
    if (!Usable(out)) {
        if (!AttachConsole(ATTACH_PARENT_PROCESS)) {
            return false;
        }
        out = CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, 0, nullptr);
        if (!Usable(out)) {
            return false;
        }
    }
    std::wstring wide = Wide(text);
    DWORD mode = 0;
    DWORD written = 0;
    if (GetConsoleMode(out, &mode)) {
        const auto length = static_cast<DWORD>(wide.size());
        return WriteConsoleW(out, wide.data(), length, &written, nullptr) && written == length;
    }
    // A file or a pipe: text as the other programs of a Japanese Windows write it.
    std::wstring lines;
    for (const wchar_t c : wide) {
        if (c == L'\n') {
            lines += L'\r';
        }
        lines += c;
    }
    const int size = static_cast<int>(lines.size());
    const int length =
        WideCharToMultiByte(CP_ACP, 0, lines.data(), size, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, 0, lines.data(), size, bytes.data(), length, nullptr, nullptr);
    const auto count = static_cast<DWORD>(bytes.size());
    return WriteFile(out, bytes.data(), count, &written, nullptr) && written == count;
}

}  // namespace brevalo::app
