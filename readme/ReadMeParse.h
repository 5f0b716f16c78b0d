#pragma once
// Reading back a ReadMe that this program wrote: the inverse of the layout.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "codepage/Cp932.h"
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

// DecodeReadMe for a file read a piece at a time: the pieces in order give what their bytes
// joined give, and none of them need be kept. The text is given its room once from the
// expected size of the file.
class ReadMeDecoder {
public:
    explicit ReadMeDecoder(std::size_t expectedBytes = 0);
    ~ReadMeDecoder();
    ReadMeDecoder(const ReadMeDecoder&) = delete;
    ReadMeDecoder& operator=(const ReadMeDecoder&) = delete;

    void Append(std::string_view piece);
    Expected<std::string, ReadMeParseFailure> Finish();

private:
    // From here on the file is read as CP932: the bytes so far, then the rest of this piece.
    void ReadAsCp932(std::string_view piece);

    std::size_t m_expected;
    // Until a byte shows that the file is not UTF-8, its bytes so far up to the last whole
    // character, and in m_cut a character that the next piece goes on with; after that,
    // the text decoded from CP932.
    std::string m_text;
    std::string m_cut;
    std::unique_ptr<cp932::Decoder> m_cp932;
};

// The fields a ReadMe file holds. A file does not hold every field: not txtRuntime when
// the runtime row is absent, not txtResponsibility beside the standard copyright text, no
// payment field in a freeware ReadMe, and so on.
struct ReadMeFields {
    ReadMeSheet values;             // the file's values of the held fields
    std::vector<SheetMember> held;  // each held field once, in the order of the file

    // A held text that stays in the file's decoded text instead of being copied out of it
    // (its value in `values` is empty); only ParseReadMeText leaves texts there.
    struct TextInFile {
        std::string ReadMeSheet::*field;
        std::string_view value;  // inside *text
    };
    std::vector<TextInFile> inFile;
    std::shared_ptr<const std::string> text;  // the decoded file, while inFile points into it

    // The base sheet with every held field replaced by the file's value.
    ReadMeSheet Over(ReadMeSheet base) const;
    // The same, leaving the fields of inFile as they are in base: a caller that takes those
    // texts from inFile, sharing the file's text instead of copying it.
    ReadMeSheet OverLeavingTextsInFile(ReadMeSheet base) const;
};

// Reads a whole ReadMe file (CP932 or UTF-8, CR LF or LF line ends), or fails at the first
// line that does not fit the layout.
Expected<ReadMeFields, ReadMeParseFailure> ParseReadMe(std::string_view bytes);

// The same for the file's decoded text (DecodeReadMe's): each multi-line text that stands
// in it exactly as the sheet holds it (its lines ending in CR LF) is left there, in inFile,
// instead of being copied; the others are in `values` as ParseReadMe gives them.
Expected<ReadMeFields, ReadMeParseFailure> ParseReadMeText(std::string text);

}  // namespace brevalo
