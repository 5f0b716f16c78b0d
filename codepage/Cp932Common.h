#pragma once
// The platform-free pieces of the CP932 conversion: UTF-8 walking, the byte classes of
// CP932, and which characters are settled before the platform's converter sees them.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace brevalo::cp932::detail {

inline constexpr char32_t kReplacement = U'\uFFFD';

// One step of a UTF-8 walk. An ill-formed sequence is reported as U+FFFD with the length
// of its longest well-formed-looking start (at least one byte), so that each bad sequence
// stands for exactly one replacement.
struct Utf8Step {
    char32_t codePoint;
    std::size_t length;
    bool wellFormed;
};

Utf8Step NextUtf8(std::string_view text, std::size_t at);

// Writes the UTF-8 form of a code point (no surrogates, at most U+10FFFF) and returns
// the number of bytes written (1 to 4).
std::size_t PutUtf8(char32_t codePoint, char* out);

// Number of bytes below 0x80 at the start of [data, data + size).
std::size_t AsciiPrefixLength(const char* data, std::size_t size);

// Linux and macOS input methods write these where Windows, and so every reader of a
// CP932 file, uses a neighbour; the neighbour is what CP932 holds. Returns the code
// point to encode instead, or the same code point.
char32_t WindowsNeighbour(char32_t codePoint);

// Characters that CP932 as this program writes it never holds, whatever the platform's
// table says: C1 controls and the private code points some converters give the bytes
// 0x80, 0xA0 and 0xFD..0xFF, surrogates, and everything beyond the BMP.
bool OutsideCp932(char32_t codePoint);

// The byte classes of CP932.
inline bool IsLeadByte(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
inline bool IsTrailByte(unsigned char b) {
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}
inline bool IsHalfWidthKatakanaByte(unsigned char b) {
    return b >= 0xA1 && b <= 0xDF;
}

inline constexpr char32_t kHalfWidthKatakanaFirst = U'\uFF61';  // byte 0xA1

// Collects the characters that could not be written, each once, in order of first use.
class UnmappableList {
public:
    void Add(char32_t codePoint);
    std::vector<char32_t> Take() { return std::move(m_order); }

private:
    std::vector<char32_t> m_order;
    std::unordered_set<char32_t> m_seen;
};

}  // namespace brevalo::cp932::detail
