#include "settings/IniText.h"

#include <vector>

#include "codepage/Cp932.h"

namespace brevalo::ini {

namespace {

// A UTF-8 byte-order mark that an editor put in front of the file is skipped when names
// are read, so its first section is still found; a rewrite keeps it, as it keeps every byte
// it does not change. (Its first byte is a CP932 lead byte, so it must not be read as text.)
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

constexpr bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

using cp932::CharLengthAt;

// The position of the first single-byte character c: "]" and "\" are also trail bytes of
// double-byte characters, so a byte search would find them inside a name.
std::size_t FindChar(std::string_view text, char c) {
    for (std::size_t i = 0; i < text.size(); i += CharLengthAt(text, i)) {
        if (text[i] == c) {
            return i;
        }
    }
    return std::string_view::npos;
}

// Blanks are single bytes that never occur inside a double-byte character, so trimming
// byte-wise is safe.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::string_view TrimStart(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    return text;
}

// Letter case is folded on single-byte characters only: the trail byte of a double-byte
// character may look like an ASCII letter and must be compared as it is.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    const auto fold = [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    };
    for (std::size_t i = 0; i < a.size();) {
        const std::size_t n = CharLengthAt(a, i);
        if (n != CharLengthAt(b, i)) {
            return false;
        }
        if (n == 2) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1]) {
                return false;
            }
        } else if (fold(a[i]) != fold(b[i])) {
            return false;
        }
        i += n;
    }
    return true;
}

std::string_view Unquote(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

enum class Kind { Other, Section, Key };

// One line of the file. Lines end in "\r\n" or "\n"; the last one may have no end.
struct Line {
    std::size_t begin = 0;       // first byte of the content
    std::size_t contentEnd = 0;  // where the line end starts
    std::size_t next = 0;        // first byte after the line end
    Kind kind = Kind::Other;
    std::string_view name;   // section or key name, blanks removed
    std::string_view value;  // key value as it stands after "=", blanks removed
};

// Comment lines (";"), blank lines and lines without "=" are Other: the reader passes them
// by and the writer leaves them alone. A "[" without a closing "]" makes no section.
void Classify(std::string_view content, Line& line) {
    const std::string_view text = TrimStart(content);
    if (text.empty() || text.front() == ';') {
        return;
    }
    if (text.front() == '[') {
        const std::string_view inner = text.substr(1);
        const std::size_t close = FindChar(inner, ']');
        if (close != std::string_view::npos) {
            line.kind = Kind::Section;
            line.name = Trim(inner.substr(0, close));
        }
        return;
    }
    const std::size_t equals = FindChar(text, '=');
    if (equals == std::string_view::npos) {
        return;
    }
    const std::string_view name = Trim(text.substr(0, equals));
    if (name.empty()) {
        return;
    }
    line.kind = Kind::Key;
    line.name = name;
    line.value = Trim(text.substr(equals + 1));
}

std::vector<Line> SplitLines(std::string_view bytes) {
    std::vector<Line> lines;
    std::size_t begin = bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom ? kUtf8Bom.size() : 0;
    while (begin < bytes.size()) {
        Line line;
        line.begin = begin;
        const std::size_t lf = bytes.find('\n', begin);
        if (lf == std::string_view::npos) {
            line.contentEnd = bytes.size();
            line.next = bytes.size();
        } else {
            line.contentEnd = lf > begin && bytes[lf - 1] == '\r' ? lf - 1 : lf;
            line.next = lf + 1;
        }
        Classify(bytes.substr(line.begin, line.contentEnd - line.begin), line);
        lines.push_back(line);
        begin = line.next;
    }
    return lines;
}

// Where a section stands: its header line and the last key line in it (the header itself
// when it holds no key), and the first line of the key when the section has it.
struct SectionPlace {
    std::size_t header = 0;
    std::size_t lastKey = 0;
    std::optional<std::size_t> key;
};

// The first section of that name; later sections of the same name are not looked at, and
// within it the first line of the key counts.
std::optional<SectionPlace> Locate(const std::vector<Line>& lines, std::string_view section,
                                   std::string_view key) {
    std::optional<SectionPlace> place;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        if (line.kind == Kind::Section) {
            if (place) {
                break;
            }
            if (SameName(line.name, section)) {
                place = SectionPlace{i, i, std::nullopt};
            }
        } else if (line.kind == Kind::Key && place) {
            place->lastKey = i;
            if (!place->key && SameName(line.name, key)) {
                place->key = i;
            }
        }
    }
    return place;
}

// A value never adds a line to the file.
std::string OneLine(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\r' || value[i] == '\n') {
            if (value[i] == '\r' && i + 1 < value.size() && value[i + 1] == '\n') {
                ++i;
            }
            out.push_back(' ');
        } else {
            out.push_back(value[i]);
        }
    }
    return out;
}

}  // namespace

std::optional<std::string> FindValue(std::string_view fileBytes, std::string_view section,
                                     std::string_view key) {
    const std::vector<Line> lines = SplitLines(fileBytes);
    const auto place = Locate(lines, section, key);
    if (!place || !place->key) {
        return std::nullopt;
    }
    return std::string(Unquote(lines[*place->key].value));
}

std::string SetValue(std::string_view fileBytes, std::string_view section, std::string_view key,
                     std::string_view value) {
    if (key.empty() || section.empty()) {
        return std::string(fileBytes);  // a nameless entry could not be read back
    }
    const std::string keyLine = std::string(key) + "=" + OneLine(value);
    const std::vector<Line> lines = SplitLines(fileBytes);
    const auto place = Locate(lines, section, key);
    std::string out;
    out.reserve(fileBytes.size() + keyLine.size() + section.size() + 8);

    if (place && place->key) {
        // The line keeps the file's spelling of the name and its line end.
        const Line& line = lines[*place->key];
        out.append(fileBytes.substr(0, line.begin));
        out.append(line.name);
        out.push_back('=');
        out.append(OneLine(value));
        out.append(fileBytes.substr(line.contentEnd));
        return out;
    }

    if (place) {
        const Line& after = lines[place->lastKey];
        out.append(fileBytes.substr(0, after.next));
        if (after.next == after.contentEnd) {
            out.append("\r\n");  // the file's last line had no line end
        }
        out.append(keyLine);
        out.append("\r\n");
        out.append(fileBytes.substr(after.next));
        return out;
    }

    out.append(fileBytes);
    const bool onlyBom = fileBytes == kUtf8Bom;
    if (!fileBytes.empty() && !onlyBom && fileBytes.back() != '\n') {
        out.append("\r\n");
    }
    out.push_back('[');
    out.append(section);
    out.append("]\r\n");
    out.append(keyLine);
    out.append("\r\n");
    return out;
}

}  // namespace brevalo::ini
