/*
 * Compares lines with fixed lines and headings while ignoring spacing, and changes neither text.
 * The end-of-line checks go through WithoutTrailingBlanks, which returns a view into its argument,
 * so that text must outlive the result. The heading checks compare what Words leaves of both
 * sides.
 */
#include "readme/LooseLines.h"

#include <string>

namespace brevalo {

namespace {

constexpr std::string_view kIdeographicSpace = "\u3000";
constexpr std::string_view kHeadingClose = "】";

// The text without any spacing: the words of a heading, run together.
std::string Words(std::string_view text) {
    std::string words;
    std::size_t at = 0;
    while (at < text.size()) {
        if (text[at] == ' ' || text[at] == '\t') {
            ++at;
        } else if (text.substr(at).starts_with(kIdeographicSpace)) {
            at += kIdeographicSpace.size();
        } else {
            // Byte by byte is enough: no byte of a multi-byte UTF-8 character equals a space or a
            // tab.
            words += text[at++];
        }
    }
    return words;
}

}  // namespace

std::string_view WithoutTrailingBlanks(std::string_view line) {
    const std::size_t end = line.find_last_not_of(" \t");
    return end == std::string_view::npos ? std::string_view() : line.substr(0, end + 1);
}

bool IsBlankLine(std::string_view line) {
    return WithoutTrailingBlanks(line).empty();
}

bool IsFixedLine(std::string_view line, std::string_view fixed) {
    return WithoutTrailingBlanks(line) == WithoutTrailingBlanks(fixed);
}

bool IsHeadingLine(std::string_view line, std::string_view heading) {
    // The exact comparison comes first, so a heading left untouched costs no two new strings.
    return line == heading || Words(line) == Words(heading);
}

std::optional<std::size_t> HeadingPrefix(std::string_view line, std::string_view heading) {
    if (line.starts_with(heading)) {
        return heading.size();
    }
    // A header heading closes with its only 】, so the first one in the line ends it.
    const std::size_t close = line.find(kHeadingClose);
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    // Counted in bytes of the line as it stands, spacing included, so a caller can cut there.
    const std::size_t length = close + kHeadingClose.size();
    if (Words(line.substr(0, length)) != Words(heading)) {
        return std::nullopt;
    }
    return length;
}

}  // namespace brevalo
