#pragma once
// Conversion between UTF-8 text and CP932 bytes (Shift_JIS as Windows defines it).
// Goes through the platform's converter: iconv "CP932" on POSIX, code page 932 on Windows.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace brevalo::cp932 {

// The first byte of a double-byte character (the byte after it belongs to it).
inline constexpr bool IsLeadByte(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
inline constexpr bool IsLeadByte(char c) {
    return IsLeadByte(static_cast<unsigned char>(c));
}
// Bytes of the character at i. A lead byte at the very end stands alone.
inline constexpr std::size_t CharLengthAt(std::string_view bytes, std::size_t i) {
    return IsLeadByte(bytes[i]) && i + 1 < bytes.size() ? 2 : 1;
}

struct EncodeResult {
    std::string bytes;                 // CP932; "?" in place of each character it cannot hold
    std::vector<char32_t> unmappable;  // those characters, each once, in order of first use
};

// Encodes a whole UTF-8 text. Invalid UTF-8 sequences count as unmappable (U+FFFD).
// Characters that Linux and macOS input methods produce where Windows uses a neighbour
// (U+301C, U+2212, U+2016, U+00A2, U+00A3, U+00AC, U+2014, ...) map to the bytes a
// Windows reader expects.
EncodeResult Encode(std::string_view utf8);

// Encodes a text that comes in pieces, as Encode does the pieces joined, and writes CP932
// bytes that decode and encode back to themselves without making their text. The rows of
// the code page it looked up stay with it, so long texts in many pieces cost no more than
// in one. One object serves one thread.
class Encoder {
public:
    Encoder();
    ~Encoder();
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    // Appends the CP932 bytes of UTF-8 text. A character cut between two pieces counts
    // as invalid, so each piece holds whole characters.
    void Append(std::string_view utf8, std::string& out);

    // Appends what Append writes for the UTF-8 of UTF-16 text, made the way Qt makes it:
    // the same bytes, and the same characters listed. A surrogate without its partner
    // is written "?" as Qt writes it in UTF-8, and so is not listed. Each piece is taken on
    // its own, as Append takes its pieces: a pair cut between two pieces is a lone surrogate
    // at the end of one and at the start of the other, so each piece holds whole characters.
    void AppendUtf16(std::u16string_view text, std::string& out);

    // Appends what Append(Decode(bytes)) would, without making the text: a character
    // that comes back as its own bytes is copied. Returns how many bytes it took: all of
    // them, except that with `more` (the bytes go on in the next piece) a lead byte at the
    // end waits for its trail byte.
    std::size_t AppendReencoded(std::string_view bytes, bool more, std::string& out);

    // The characters written as "?" so far, each once, in order of first use.
    std::vector<char32_t> TakeUnmappable();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// Appends the UTF-8 of one character; a surrogate or a value past U+10FFFF as U+FFFD.
void AppendUtf8(char32_t codePoint, std::string& out);

// Decodes whole CP932 bytes to UTF-8. Bytes that are not CP932 become U+FFFD.
std::string Decode(std::string_view bytes);

// Decodes CP932 that comes in pieces, exactly as Decode decodes the pieces joined, so no
// whole copy of the bytes need be held. One object serves one text on one thread.
class Decoder {
public:
    Decoder();
    ~Decoder();
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    // Appends the UTF-8 of the next piece to out; a lead byte at its end waits for the
    // next piece's first byte.
    void Append(std::string_view bytes, std::string& out);
    // The bytes end here: a lead byte still waiting becomes U+FFFD.
    void Finish(std::string& out);
    // Whether some bytes were not CP932 and became U+FFFD.
    bool replaced() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// The same as UTF-16 into out, which has room for bytes.size() units (no character takes
// more units than bytes); returns the units written. For a viewer that needs UTF-16.
std::size_t DecodeUtf16(std::string_view bytes, char16_t* out);

}  // namespace brevalo::cp932
