#pragma once
// Conversion between UTF-8 text and CP932 bytes (Shift_JIS as Windows defines it).
// Goes through the platform's converter: iconv "CP932" on POSIX, code page 932 on Windows.

#include <string>
#include <string_view>
#include <vector>

namespace brevalo::cp932 {

struct EncodeResult {
    std::string bytes;                   // CP932; "?" in place of each character it cannot hold
    std::vector<char32_t> unmappable;    // those characters, each once, in order of first use
};

// Encodes a whole UTF-8 text. Invalid UTF-8 sequences count as unmappable (U+FFFD).
// Characters that Linux and macOS input methods produce where Windows uses a neighbour
// (U+301C, U+2212, U+2016, U+00A2, U+00A3, U+00AC, U+2014, ...) map to the bytes a
// Windows reader expects.
EncodeResult Encode(std::string_view utf8);

// Decodes whole CP932 bytes to UTF-8. Bytes that are not CP932 become U+FFFD.
std::string Decode(std::string_view bytes);

}  // namespace brevalo::cp932
