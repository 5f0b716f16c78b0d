/*
 * Cuts paths and names into views of the caller's text, which must outlive them.
 */
#include "fileutil/PathText.h"

namespace brevalo {

namespace {

// Index just past the last separator, so the two parts always join up to the whole path: "a/b.txt"
// gives 2, hence "a/" and "b.txt".
std::size_t AfterLastSeparator(std::string_view path) {
    for (std::size_t i = path.size(); i > 0; --i) {
        if (IsPathSeparator(path[i - 1])) {
            return i;
        }
    }
    return 0;
}

}  // namespace

std::string_view DirectoryPart(std::string_view path) {
    return path.substr(0, AfterLastSeparator(path));
}

std::string_view FileNamePart(std::string_view path) {
    return path.substr(AfterLastSeparator(path));
}

std::string_view WithoutLastExtension(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) {
        return name;
    }
    return name.substr(0, dot);
}

std::string_view CutOnUtf8Boundary(std::string_view name, std::size_t maxBytes) {
    if (name.size() <= maxBytes) {
        return name;
    }
    std::size_t end = maxBytes;
    // name[end] is the first byte dropped; a continuation byte there would mean a split character.
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) {
        --end;
    }
    return name.substr(0, end);
}

}  // namespace brevalo
