#pragma once
// Splitting of path texts. Pure string work; the file system is never asked.

#include <string>
#include <string_view>

namespace brevalo {

#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

// Windows accepts "/" as well as "\" between names.
constexpr bool IsPathSeparator(char c) {
#ifdef _WIN32
    return c == '\\' || c == '/';
#else
    return c == '/';
#endif
}

// Everything up to and including the last separator; empty when there is none.
std::string_view DirectoryPart(std::string_view path);

// Everything after the last separator.
std::string_view FileNamePart(std::string_view path);

// The name without its last extension: "Brevalo.exe" -> "Brevalo", "a.b.c" -> "a.b".
// A leading dot starts no extension (".profile" stays whole).
std::string_view WithoutLastExtension(std::string_view name);

// The longest start of a UTF-8 name that has at most maxBytes bytes and ends on a
// character boundary.
std::string_view CutOnUtf8Boundary(std::string_view name, std::size_t maxBytes);

}  // namespace brevalo
