// Feeds random settings files, keys and values to the INI editor and checks, without trusting
// either side, that a value written can be read back and that no other line is lost.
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    static constexpr std::array<std::string_view, 4> kSections = {"DEFAULT", "default", "Other",
                                                                  "DeFault"};
    const std::string_view section = input.PickValueInArray(kSections);
    const std::string_view otherSection = input.PickValueInArray(kSections);
    const std::string key = input.ConsumeRandomLengthString(24);
    const std::string otherKey = input.ConsumeRandomLengthString(24);
    const std::string value = input.ConsumeRandomLengthString(96);
    const std::string file = input.ConsumeRemainingBytesAsString();

    // Reading arbitrary bytes must never fail hard, whatever the names.
    (void)brevalo::ini::FindValue(file, section, key);

    if (!IsUsableKey(key)) {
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
