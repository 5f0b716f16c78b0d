// Feeds random settings files, keys and values to the INI editor and checks, without trusting
// either side, that a value written can be read back and that no other line is lost; and
// checks the reader against a model of the reading rules written here on its own terms.
// Half the inputs are files built line by line from names that hold CP932 double-byte
// characters whose trail byte is "\" (0x5C) or "]" (0x5D), where a byte-wise search would
// cut a name.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/IniText.h"

namespace {

void Fail(const char* what) {
    std::fprintf(stderr, "fuzz_ini: %s\n", what);
    std::abort();
}

unsigned char Byte(char c) {
    return static_cast<unsigned char>(c);
}

bool IsLeadByte(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
bool IsTrailByte(unsigned char b) {
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

// A key the way a user or the program could write one: printable ASCII without the INI
// syntax characters and blanks, half-width katakana, and whole double-byte characters.
bool IsUsableKey(std::string_view key) {
    if (key.empty() || key.front() == ';') {
        return false;
    }
    for (std::size_t i = 0; i < key.size(); ++i) {
        const unsigned char b = Byte(key[i]);
        if (IsLeadByte(b)) {
            if (i + 1 >= key.size() || !IsTrailByte(Byte(key[i + 1]))) {
                return false;
            }
            ++i;
            continue;
        }
        const bool ascii =
            b > 0x20 && b < 0x7F && b != '=' && b != '[' && b != ']' && b != '"' && b != '\'';
        const bool kana = b >= 0xA1 && b <= 0xDF;
        if (!ascii && !kana) {
            return false;
        }
    }
    return true;
}

// Names compare with ASCII letters folded, but never inside a double-byte character.
std::string FoldName(std::string_view name) {
    std::string folded;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const unsigned char b = Byte(name[i]);
        if (IsLeadByte(b) && i + 1 < name.size()) {
            folded += name[i];
            folded += name[i + 1];
            ++i;
        } else if (b >= 'a' && b <= 'z') {
            folded += static_cast<char>(b - 'a' + 'A');
        } else {
            folded += name[i];
        }
    }
    return folded;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}
bool IsSpaceLike(char c) {
    return IsBlank(c) || (c >= '\n' && c <= '\r');
}
bool IsQuote(char c) {
    return c == '"' || c == '\'';
}

// Lines without their ends (LF, or CR LF).
std::vector<std::string_view> SplitLines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        const std::size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
        if (end == std::string_view::npos) {
            end = bytes.size();
        }
        std::size_t stop = end;
        if (stop > start && end < bytes.size() && bytes[stop - 1] == '\r') {
            --stop;
        }
        lines.push_back(bytes.substr(start, stop - start));
        start = next;
    }
    return lines;
}

// True when all of before, except at most one line, appears in order within after.
bool KeepsAllButOne(const std::vector<std::string_view>& before,
                    const std::vector<std::string_view>& after) {
    const std::size_t n = before.size();
    // prefix[i]: position in after just past the earliest match of before[0..i).
    std::vector<std::size_t> prefix(n + 1, after.size() + 1);
    prefix[0] = 0;
    for (std::size_t i = 0, j = 0; i < n; ++i) {
        while (j < after.size() && after[j] != before[i]) {
            ++j;
        }
        if (j == after.size()) {
            break;
        }
        prefix[i + 1] = ++j;
    }
    // suffix[i]: position in after where the latest match of before[i..n) starts.
    std::vector<std::ptrdiff_t> suffix(n + 1, -1);
    suffix[n] = static_cast<std::ptrdiff_t>(after.size());
    for (std::size_t i = n, j = after.size(); i > 0; --i) {
        while (j > 0 && after[j - 1] != before[i - 1]) {
            --j;
        }
        if (j == 0) {
            break;
        }
        suffix[i - 1] = static_cast<std::ptrdiff_t>(--j);
    }
    if (prefix[n] <= after.size()) {
        return true;
    }
    for (std::size_t skip = 0; skip < n; ++skip) {
        if (prefix[skip] <= after.size() && suffix[skip + 1] >= 0 &&
            prefix[skip] <= static_cast<std::size_t>(suffix[skip + 1])) {
            return true;
        }
    }
    return false;
}

std::string WithoutBlanksAndBreaks(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (!IsBlank(c) && c != '\r' && c != '\n') {
            out += c;
        }
    }
    return out;
}

// The reading rules, as a user would state them, applied character by character:
// - a UTF-8 byte-order mark at the very start is no part of the first line;
// - lines end at LF, and a CR right before that LF is no part of the line;
// - blanks (space, tab) before a line's text do not count; an empty line or one starting
//   with ";" says nothing;
// - "[" starts a section line when a "]" follows on the line; the name is what stands
//   between them, blanks around it removed;
// - any other line with "=" is a key line (when its name is not empty): the name before
//   the first "=", the value after it, blanks around both removed;
// - names match with ASCII letters in either case, double-byte characters exactly;
// - the first section of the name counts, and in it the first line of the key, up to the
//   next section line;
// - one pair of matching quotation marks (" or ') around the value is removed.
// "Character" means a CP932 character: a lead byte takes the next byte with it, except at
// the very end of the line and except a blank, which never stands inside a character.
struct ModelLine {
    enum Kind { Nothing, Section, Key } kind = Nothing;
    std::string name;
    std::string value;
};

std::vector<std::string> ModelCharacters(std::string_view line) {
    std::vector<std::string> chars;
    for (std::size_t i = 0; i < line.size();) {
        const bool paired = IsLeadByte(Byte(line[i])) && i + 1 < line.size() &&
                            line[i + 1] != ' ' && line[i + 1] != '\t';
        const std::size_t n = paired ? 2 : 1;
        chars.emplace_back(line.substr(i, n));
        i += n;
    }
    return chars;
}

std::string ModelJoin(const std::vector<std::string>& chars, std::size_t from, std::size_t to) {
    // Blanks are single characters; removing them at both ends of the range.
    while (from < to && (chars[from] == " " || chars[from] == "\t")) {
        ++from;
    }
    while (to > from && (chars[to - 1] == " " || chars[to - 1] == "\t")) {
        --to;
    }
    std::string out;
    for (std::size_t i = from; i < to; ++i) {
        out += chars[i];
    }
    return out;
}

ModelLine ModelRead(std::string_view line) {
    const std::vector<std::string> chars = ModelCharacters(line);
    std::size_t start = 0;
    while (start < chars.size() && (chars[start] == " " || chars[start] == "\t")) {
        ++start;
    }
    ModelLine result;
    if (start == chars.size() || chars[start] == ";") {
        return result;
    }
    if (chars[start] == "[") {
        for (std::size_t i = start + 1; i < chars.size(); ++i) {
            if (chars[i] == "]") {
                result.kind = ModelLine::Section;
                result.name = ModelJoin(chars, start + 1, i);
                break;
            }
        }
        return result;
    }
    for (std::size_t i = start; i < chars.size(); ++i) {
        if (chars[i] == "=") {
            result.name = ModelJoin(chars, start, i);
            if (!result.name.empty()) {
                result.kind = ModelLine::Key;
                result.value = ModelJoin(chars, i + 1, chars.size());
            }
            break;
        }
    }
    return result;
}

bool ModelSameName(std::string_view a, std::string_view b) {
    const std::vector<std::string> x = ModelCharacters(a);
    const std::vector<std::string> y = ModelCharacters(b);
    if (x.size() != y.size()) {
        return false;
    }
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (x[i].size() == 1 && y[i].size() == 1) {
            const auto up = [](char c) {
                return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
            };
            if (up(x[i][0]) != up(y[i][0])) {
                return false;
            }
        } else if (x[i] != y[i]) {
            return false;
        }
    }
    return true;
}

std::optional<std::string> ModelFind(std::string_view file, std::string_view section,
                                     std::string_view key) {
    if (file.substr(0, 3) == "\xEF\xBB\xBF") {
        file.remove_prefix(3);
    }
    bool inSection = false;
    bool seenSection = false;
    std::size_t start = 0;
    while (start < file.size()) {
        const std::size_t lf = file.find('\n', start);
        std::string_view line =
            file.substr(start, lf == std::string_view::npos ? std::string_view::npos : lf - start);
        if (lf != std::string_view::npos && !line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        const ModelLine read = ModelRead(line);
        if (read.kind == ModelLine::Section) {
            if (inSection) {
                return std::nullopt;  // the first section of the name had no such key
            }
            if (!seenSection && ModelSameName(read.name, section)) {
                inSection = true;
                seenSection = true;
            }
        } else if (read.kind == ModelLine::Key && inSection && ModelSameName(read.name, key)) {
            std::string value = read.value;
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                value.back() == value.front()) {
                value = value.substr(1, value.size() - 2);
            }
            return value;
        }
        if (lf == std::string_view::npos) {
            break;
        }
        start = lf + 1;
    }
    return std::nullopt;
}

// Names that put "\" and "]" where a byte-wise search would take them for syntax: 表 (0x95 0x5C),
// ソ (0x83 0x5C), ゾ (0x83 0x5D), 魅 (0x96 0x5D), with ASCII and half-width katakana.
constexpr std::array<std::string_view, 10> kTrickyNames = {
    "DEFAULT",    "\x95\x5C", "\x83\x5C\x83\x5D",     "A\x83\x5D", "\x96\x5D]",
    "\x83\x5D=x", "key",      "\xB6\x95\x5C\x83\x5D", "[\x83\x5D", "\x95\x5C\x5D"};

// A settings file built line by line from the input, with such names in its sections and keys.
std::string BuildFile(FuzzedDataProvider& input) {
    std::string file;
    const int lines = input.ConsumeIntegralInRange(0, 12);
    for (int i = 0; i < lines; ++i) {
        const std::string_view name = input.PickValueInArray(kTrickyNames);
        const std::string_view blank =
            input.PickValueInArray(std::array<std::string_view, 3>{"", " ", "\t"});
        switch (input.ConsumeIntegralInRange(0, 3)) {
            case 0:
                file += std::string(blank) + "[" + std::string(blank) + std::string(name) +
                        std::string(blank) + "]";
                break;
            case 1:
                file += std::string(blank) + std::string(name) + std::string(blank) + "=" +
                        std::string(blank) + input.ConsumeRandomLengthString(12);
                break;
            case 2:
                file += ";" + std::string(name);
                break;
            default:
                file += input.ConsumeRandomLengthString(16);
                break;
        }
        file += input.ConsumeBool() ? "\r\n" : "\n";
    }
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const bool built = input.ConsumeBool();
    static constexpr std::array<std::string_view, 4> kSections = {"DEFAULT", "default", "Other",
                                                                  "DeFault"};
    const std::string_view section =
        built ? input.PickValueInArray(kTrickyNames) : input.PickValueInArray(kSections);
    const std::string_view otherSection = input.PickValueInArray(kSections);
    const std::string key = built ? std::string(input.PickValueInArray(kTrickyNames))
                                  : input.ConsumeRandomLengthString(24);
    const std::string otherKey = input.ConsumeRandomLengthString(24);
    const std::string value = input.ConsumeRandomLengthString(96);
    const std::string file = built ? BuildFile(input) : input.ConsumeRemainingBytesAsString();

    // The reader follows the reading rules on any bytes, whatever the names.
    if (brevalo::ini::FindValue(file, section, key) != ModelFind(file, section, key)) {
        Fail("the reader parts from the reading rules");
    }

    // A name that holds the syntax itself cannot be written so that it reads back.
    if (!IsUsableKey(key) || !IsUsableKey(section)) {
        return 0;
    }
    const std::string edited = brevalo::ini::SetValue(file, section, key, value);
    const std::optional<std::string> readBack = brevalo::ini::FindValue(edited, section, key);
    if (!readBack) {
        Fail("a key just written is not found");
    }
    if (readBack->find_first_of("\r\n") != std::string::npos) {
        Fail("a value read back holds a line break");
    }

    const bool hasBreak = value.find_first_of("\r\n") != std::string::npos;
    std::string_view trimmed = value;
    while (!trimmed.empty() && IsSpaceLike(trimmed.front())) {
        trimmed.remove_prefix(1);
    }
    while (!trimmed.empty() && IsSpaceLike(trimmed.back())) {
        trimmed.remove_suffix(1);
    }
    const bool quoted = !trimmed.empty() && (IsQuote(trimmed.front()) || IsQuote(trimmed.back()));
    if (!quoted) {
        if (!hasBreak && trimmed.size() == value.size() && *readBack != value) {
            Fail("a plain value does not read back unchanged");
        }
        // Line breaks become blanks; how many blanks is the editor's business.
        if (hasBreak && WithoutBlanksAndBreaks(*readBack) != WithoutBlanksAndBreaks(value)) {
            Fail("a value with line breaks does not read back as its text");
        }
    }

    if (!KeepsAllButOne(SplitLines(file), SplitLines(edited))) {
        Fail("a line the edit did not own was lost or changed");
    }

    // Another key keeps what it had.
    if (IsUsableKey(otherKey) && FoldName(otherKey) != FoldName(key)) {
        if (brevalo::ini::FindValue(file, section, otherKey) !=
            brevalo::ini::FindValue(edited, section, otherKey)) {
            Fail("writing one key changed another key's value");
        }
    }
    // The same key in another section keeps what it had.
    if (FoldName(otherSection) != FoldName(section) &&
        brevalo::ini::FindValue(file, otherSection, key) !=
            brevalo::ini::FindValue(edited, otherSection, key)) {
        Fail("writing a key changed the same key in another section");
    }
    return 0;
}
