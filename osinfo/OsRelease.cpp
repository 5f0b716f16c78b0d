// The os-release file: one KEY=value assignment per line in the shell's quoting.

#include "osinfo/OsRelease.h"

#include <optional>
#include <string>
#include <string_view>

namespace brevalo {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Undoes the quoting of the part after "="; nothing when the quoting is broken.
std::optional<std::string> Unquote(std::string_view raw) {
    std::string value;
    std::size_t i = 0;
    // Each pass takes one piece, quoted or not, and appends it to the same value, so a"b c"'d'
    // gives "ab cd".
    while (i < raw.size()) {
        const char c = raw[i];
        if (IsBlank(c)) {
            // An unquoted blank ends the word; only blanks or a comment may follow.
            while (i < raw.size() && IsBlank(raw[i]))
                ++i;
            // With these rules `a #b` gives "a", while `a b` is rejected.
            if (i < raw.size() && raw[i] != '#')
                return std::nullopt;
            break;
        }
        if (c == '"') {
            ++i;
            bool closed = false;
            while (i < raw.size()) {
                const char d = raw[i];
                if (d == '"') {
                    closed = true;
                    ++i;
                    break;
                }
                // A backslash before any other character stays in the value: "a\n" in double
                // quotes keeps both the backslash and the n.
                if (d == '\\' && i + 1 < raw.size()) {
                    const char e = raw[i + 1];
                    if (e == '"' || e == '\\' || e == '$' || e == '`') {
                        value += e;
                        i += 2;
                        continue;
                    }
                }
                value += d;
                ++i;
            }
            if (!closed)
                return std::nullopt;
        } else if (c == '\'') {
            // A backslash has no meaning here, so the next single quote always closes the piece.
            const std::size_t end = raw.find('\'', i + 1);
            if (end == std::string_view::npos)
                return std::nullopt;
            value.append(raw.substr(i + 1, end - i - 1));
            i = end + 1;
        } else if (c == '\\') {
            if (i + 1 >= raw.size())
                return std::nullopt;
            value += raw[i + 1];
            i += 2;
        } else {
            value += c;
            ++i;
        }
    }
    return value;
}

}  // namespace

std::optional<std::string> OsReleaseValue(std::string_view fileText, std::string_view key) {
    std::optional<std::string> found;
    std::size_t start = 0;
    // start may equal the size, which gives one last empty line that is skipped. At the end of the
    // text, end is the size and start becomes size + 1, which ends the loop even without a final
    // newline.
    while (start <= fileText.size()) {
        std::size_t end = fileText.find('\n', start);
        if (end == std::string_view::npos)
            end = fileText.size();
        std::string_view line = fileText.substr(start, end - start);
        start = end + 1;

        // Files with CRLF line ends would otherwise carry the \r into the value.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        while (!line.empty() && IsBlank(line.front()))
            line.remove_prefix(1);
        if (line.empty() || line.front() == '#')
            continue;

        const std::size_t eq = line.find('=');
        // The whole name before the first "=" must match, so NAME does not find PRETTY_NAME, and a
        // blank before the "=" prevents a match.
        if (eq == std::string_view::npos || line.substr(0, eq) != key)
            continue;

        // A later valid assignment overwrites an earlier one, but a broken one leaves the earlier
        // value in place. `KEY=` yields an empty string, which is distinct from nothing.
        if (std::optional<std::string> value = Unquote(line.substr(eq + 1)))
            found = *value;
    }
    return found;
}

}  // namespace brevalo
