#include "settings/mdl_INI.h"

#include <charconv>

#include "codepage/Cp932.h"
#include "fileutil/FileIo.h"
#include "fileutil/FileRelation.h"
#include "fileutil/IoReasons.h"
#include "settings/IniText.h"

namespace brevalo {

namespace {

// The reader hands back what fits in a buffer of 1024 characters, the last one kept for
// the terminating zero.
constexpr std::size_t kMaxValueBytes = 1023;

// At most limit bytes, never half of a double-byte character.
std::string_view CutOnCp932Boundary(std::string_view bytes, std::size_t limit) {
    std::size_t end = 0;
    while (end < bytes.size()) {
        const std::size_t n = cp932::CharLengthAt(bytes, end);
        if (end + n > limit) {
            break;
        }
        end += n;
    }
    return bytes.substr(0, end);
}

std::string_view TrimBlanks(std::string_view text, bool front) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (front && !text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace

std::optional<std::string> FindIniValue(std::string_view fileBytes, std::string_view section,
                                        std::string_view key) {
    const auto value =
        ini::FindValue(fileBytes, cp932::Encode(section).bytes, cp932::Encode(key).bytes);
    if (!value) {
        return std::nullopt;
    }
    // The reader's result is a C string: a zero byte in the file ends the value.
    std::string_view raw = *value;
    raw = raw.substr(0, raw.find('\0'));
    const std::string text = cp932::Decode(CutOnCp932Boundary(raw, kMaxValueBytes));
    return std::string(TrimBlanks(text, false));
}

Expected<std::string, IoError> ReadIniBytesForUpdate(const ProgramFolder& folder) {
    const std::string path = IniPath(folder);
    if (!folder.found) {
        return MakeUnexpected(IoError{path, ProgramFolderUnknownReason()});
    }
    auto bytes = ReadWholeFile(path, kMaxIniBytes);
    // A file that is there but cannot be read must not be replaced by one key; only one
    // that is not there at all starts empty.
    if (!bytes && AnythingAt(path).absent()) {
        return std::string();
    }
    return bytes;
}

// Read as a whole number: blanks around it and a sign are accepted, so " 1 ", "+1" and "01"
// are 1. A fraction such as "2.0" is no whole number and so no check state; the program
// itself only ever writes "0", "1" or "2".
std::optional<CheckState> ParseCheckState(std::string_view value) {
    std::string_view text = TrimBlanks(value, true);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    long number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return CheckStateFromNumber(number);
}

}  // namespace brevalo
