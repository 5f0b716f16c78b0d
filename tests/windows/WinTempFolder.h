#pragma once
// A fresh folder under the system's temporary folder for one test, removed with all it holds.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace brevalo::test {

inline std::string Utf8(const std::wstring& wide) {
    const std::u8string text = std::filesystem::path(wide).u8string();
    return std::string(text.begin(), text.end());
}

inline std::wstring Wide(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end())).wstring();
}

class WinTempFolder {
public:
    WinTempFolder() {
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        const auto self = reinterpret_cast<std::uintptr_t>(this);
        for (unsigned attempt = 0;; ++attempt) {
            m_path = base / (L"brevalo-win-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                             std::to_wstring(self) + L"-" + std::to_wstring(attempt));
            if (std::filesystem::create_directory(m_path)) {
                break;
            }
        }
    }
    ~WinTempFolder() { RemoveTree(L"\\\\?\\" + m_path.wstring()); }
    WinTempFolder(const WinTempFolder&) = delete;
    WinTempFolder& operator=(const WinTempFolder&) = delete;

    // The folder with a trailing "\", as ProgramDir gives it.
    std::string Dir() const { return Utf8(m_path.wstring()) + "\\"; }
    std::wstring WideDir() const { return m_path.wstring() + L"\\"; }

    // Creates a file with the given content and Win32 attributes; returns its UTF-8 path.
    std::string MakeFile(const std::wstring& name, const char* content = "x",
                         DWORD attributes = FILE_ATTRIBUTE_NORMAL) const {
        const std::wstring path = WideDir() + name;
        HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            DWORD written = 0;
            WriteFile(file, content, static_cast<DWORD>(std::char_traits<char>::length(content)),
                      &written, nullptr);
            CloseHandle(file);
        }
        SetFileAttributesW(path.c_str(), attributes);
        return Utf8(path);
    }

    std::string MakeDir(const std::wstring& name) const {
        const std::wstring path = WideDir() + name;
        CreateDirectoryW(path.c_str(), nullptr);
        return Utf8(path);
    }

private:
    // Through "\\?\" so that folders deeper than MAX_PATH go too; read-only, hidden and
    // system marks are cleared first, as they would stop the removal.
    static void RemoveTree(const std::wstring& dir) {
        WIN32_FIND_DATAW found{};
        HANDLE search = FindFirstFileW((dir + L"\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring name = found.cFileName;
                if (name == L"." || name == L"..") {
                    continue;
                }
                const std::wstring path = dir + L"\\" + name;
                SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
                    RemoveTree(path);
                } else {
                    DeleteFileW(path.c_str());
                }
            } while (FindNextFileW(search, &found) != FALSE);
            FindClose(search);
        }
        RemoveDirectoryW(dir.c_str());
    }

    std::filesystem::path m_path;
};

}  // namespace brevalo::test
