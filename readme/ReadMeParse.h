#pragma once
// Reading back a ReadMe that this program wrote: the inverse of the layout.

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/Expected.h"
#include "readme/ReadMeSheet.h"
#include "readme/SheetFields.h"

namespace brevalo {

// Where and why a file cannot be read as a ReadMe. The texts are Japanese, for the user.
struct ReadMeParseFailure {
    std::size_t line = 0;  // 1-based line of the file
    std::string expected;  // what should stand there, e.g. 「【 ｲﾝｽﾄｰﾙ方法 】」の行
    std::string found;  // what stands there instead, e.g. 空の行です
};

// The file's bytes as UTF-8 text. Bytes that are valid UTF-8 are read as UTF-8 (a leading
// byte-order mark dropped), all others as CP932; bytes that are neither fail at their line.
Expected<std::string, ReadMeParseFailure> DecodeReadMe(std::string_view bytes);

// The fields a ReadMe file holds. A file does not hold every field: not txtRuntime when
// the runtime row is absent, not txtResponsibility beside the standard copyright text, no
// payment field in a freeware ReadMe, and so on.
struct ReadMeFields {
    ReadMeSheet values;            // the file's values of the held fields
    std::vector<SheetMember> held;  // each held field once, in the order of the file

    // The base sheet with every held field replaced by the file's value.
    ReadMeSheet Over(ReadMeSheet base) const;
};

// Reads a whole ReadMe file (CP932 or UTF-8, CR LF or LF line ends), or fails at the first
// line that does not fit the layout.
Expected<ReadMeFields, ReadMeParseFailure> ParseReadMe(std::string_view bytes);

}  // namespace brevalo
