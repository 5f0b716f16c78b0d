#pragma once
// What 保存 would write now: the composed CP932 bytes (shown decoded back, as a reader of the
// file sees them), the places where a character CP932 cannot hold became "?" with the fields
// it came from, and the facts readers expect that the sheet leaves empty.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "common/Expected.h"
#include "readme/ReadMeLayout.h"
#include "readme/ReadMeSheet.h"

namespace brevalo {

struct UnmappableNote {
    char32_t character = 0;
    std::vector<std::string_view> fields;  // captions of the fields that hold it
};

struct ReadMePreview {
    std::string bytes;                  // CP932, line ends "\r\n": the file's very bytes
    std::vector<std::size_t> marks;     // offsets in bytes of each "?" made for a character
    std::vector<UnmappableNote> notes;  // each such character once, in order of first use
};

Expected<ReadMePreview, CutLineFailure> PreviewReadMe(const ReadMeSheet& sheet,
                                                      std::string_view cutLine1,
                                                      std::string_view cutLine2);

// The facts readers of a ReadMe expect that the sheet leaves empty, one sentence each:
// the name, the version, the author, the tested systems, a way to reach the author.
std::vector<std::string> MissingFacts(const ReadMeSheet& sheet);

// Where each CP932 character of the bytes starts: one byte, or two for a lead byte.
std::size_t Cp932CharLength(unsigned char byte);

// A note's line, e.g. 「𠮷」(U+20BB7) は「?」になります（ソフト名）.
std::string UnmappableNoteText(const UnmappableNote& note);

}  // namespace brevalo
