#pragma once
// The platform-free pieces of the CP932 conversion: UTF-8 walking, the byte classes of
// CP932, and which characters are settled before the platform's converter sees them.
// The small functions are inline because they run once per character of large texts.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "codepage/Cp932.h"

namespace brevalo::cp932::detail {

inline constexpr char32_t kReplacement = U'\uFFFD';

// One step of a UTF-8 walk. An ill-formed sequence is reported as U+FFFD with the length
// of its longest start that could still have been well formed (at least one byte), so
// that each bad sequence stands for exactly one replacement.
struct Utf8Step {
    char32_t codePoint;
    std::size_t length;
    bool wellFormed;
};

inline Utf8Step NextUtf8(std::string_view text, std::size_t at) {
    const auto byteAt = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char b0 = byteAt(at);
    if (b0 < 0x80) {
        return {b0, 1, true};
    }
    // The allowed range of the second byte is what rules out overlong forms, surrogates
    // and code points past U+10FFFF.
    std::size_t length = 0;
    unsigned char secondLow = 0x80;
    unsigned char secondHigh = 0xBF;
    char32_t value = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
        value = b0 & 0x1Fu;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        value = b0 & 0x0Fu;
        secondLow = b0 == 0xE0 ? 0xA0 : 0x80;
        secondHigh = b0 == 0xED ? 0x9F : 0xBF;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        value = b0 & 0x07u;
        secondLow = b0 == 0xF0 ? 0x90 : 0x80;
        secondHigh = b0 == 0xF4 ? 0x8F : 0xBF;
    } else {
        return {kReplacement, 1, false};
    }
    for (std::size_t taken = 1; taken < length; ++taken) {
        if (at + taken >= text.size()) {
            return {kReplacement, taken, false};
        }
        const unsigned char b = byteAt(at + taken);
        const bool fits = taken == 1 ? (b >= secondLow && b <= secondHigh) : (b & 0xC0) == 0x80;
        if (!fits) {
            return {kReplacement, taken, false};
        }
        value = (value << 6) | (b & 0x3Fu);
    }
    return {value, length, true};
}

// Writes the UTF-8 form of a code point (no surrogates, at most U+10FFFF) and returns
// the number of bytes written (1 to 4).
inline std::size_t PutUtf8(char32_t codePoint, char* out) {
    const auto put = [out](std::size_t index, char32_t bits) {
        out[index] = static_cast<char>(static_cast<unsigned char>(bits));
    };
    if (codePoint < 0x80) {
        put(0, codePoint);
        return 1;
    }
    if (codePoint < 0x800) {
        put(0, 0xC0 | (codePoint >> 6));
        put(1, 0x80 | (codePoint & 0x3F));
        return 2;
    }
    if (codePoint < 0x10000) {
        put(0, 0xE0 | (codePoint >> 12));
        put(1, 0x80 | ((codePoint >> 6) & 0x3F));
        put(2, 0x80 | (codePoint & 0x3F));
        return 3;
    }
    put(0, 0xF0 | (codePoint >> 18));
    put(1, 0x80 | ((codePoint >> 12) & 0x3F));
    put(2, 0x80 | ((codePoint >> 6) & 0x3F));
    put(3, 0x80 | (codePoint & 0x3F));
    return 4;
}

// Number of bytes below 0x80 at the start of [data, data + size).
inline std::size_t AsciiPrefixLength(const char* data, std::size_t size) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
    std::size_t n = 0;
    while (n + 8 <= size) {
        std::uint64_t word = 0;
        std::memcpy(&word, data + n, sizeof word);
        if ((word & kHighBits) != 0) {
            break;
        }
        n += 8;
    }
    while (n < size && static_cast<unsigned char>(data[n]) < 0x80) {
        ++n;
    }
    return n;
}

// Number of bytes below 0x80 at the start of eight bytes read from memory into `word`.
inline std::size_t AsciiBytesAtStart(std::uint64_t word) {
    const std::uint64_t high = word & 0x8080808080808080ull;
    if (high == 0) {
        return 8;
    }
    // The first byte in memory is the low byte on a little-endian machine.
    const int zeroBits = std::endian::native == std::endian::little ? std::countr_zero(high)
                                                                    : std::countl_zero(high);
    return static_cast<std::size_t>(zeroBits) / 8;
}

// The code point of a three-byte UTF-8 sequence held low byte first (lead byte in bits
// 0-7), its shape already checked.
inline std::uint32_t ThreeBytesToCodePoint(std::uint32_t bytes) {
    return (bytes & 0x0Fu) << 12 | (bytes & 0x3F00u) >> 2 | (bytes & 0x3F0000u) >> 16;
}

// The code point of a well-formed-looking three-byte UTF-8 sequence at the start of four
// readable bytes (lead byte 0xE0..0xEF, two continuation bytes), or 0 for anything else.
// Overlong forms and surrogates are left to the caller.
inline std::uint32_t ThreeByteCodePoint(const unsigned char* at) {
    std::uint32_t word = 0;
    std::memcpy(&word, at, sizeof word);
    if constexpr (std::endian::native != std::endian::little) {
        word = static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
               static_cast<std::uint32_t>(at[2]) << 16;
    }
    if ((word & 0x00C0C0F0u) != 0x008080E0u) {
        return 0;
    }
    return ThreeBytesToCodePoint(word);
}

// The same for two such sequences at the start of eight readable bytes; false unless both
// are there.
inline bool TwoThreeByteCodePoints(const unsigned char* at, std::uint32_t& first,
                                   std::uint32_t& second) {
    std::uint64_t word = 0;
    std::memcpy(&word, at, sizeof word);
    if constexpr (std::endian::native != std::endian::little) {
        word = 0;
        for (int i = 5; i >= 0; --i) {
            word = word << 8 | at[i];
        }
    }
    if ((word & 0x0000C0C0F0C0C0F0ull) != 0x00008080E08080E0ull) {
        return false;
    }
    const auto low = static_cast<std::uint32_t>(word);
    const auto high = static_cast<std::uint32_t>(word >> 24);
    first = ThreeBytesToCodePoint(low);
    second = ThreeBytesToCodePoint(high);
    return true;
}

// Linux and macOS input methods write these where Windows, and so every reader of a
// CP932 file, uses a neighbour; the neighbour is what CP932 holds. Returns the code
// point to encode instead, or the same code point.
inline char32_t WindowsNeighbour(char32_t codePoint) {
    if (codePoint > 0x301C) {
        return codePoint;  // kanji and kana, most of any Japanese text
    }
    switch (codePoint) {
        case U'\u301C':  // WAVE DASH -> FULLWIDTH TILDE (0x81 0x60)
            return U'\uFF5E';
        case U'\u2212':  // MINUS SIGN -> FULLWIDTH HYPHEN-MINUS (0x81 0x7C)
            return U'\uFF0D';
        case U'\u2016':  // DOUBLE VERTICAL LINE -> PARALLEL TO (0x81 0x61)
            return U'\u2225';
        case U'\u00A2':  // CENT SIGN -> FULLWIDTH CENT SIGN (0x81 0x91)
            return U'\uFFE0';
        case U'\u00A3':  // POUND SIGN -> FULLWIDTH POUND SIGN (0x81 0x92)
            return U'\uFFE1';
        case U'\u00AC':  // NOT SIGN -> FULLWIDTH NOT SIGN (0x81 0xCA)
            return U'\uFFE2';
        case U'\u2014':  // EM DASH -> HORIZONTAL BAR (0x81 0x5C)
            return U'\u2015';
        case U'\u00A5':  // YEN SIGN -> the byte 0x5C, which Japanese Windows shows as a yen sign
            return U'\\';
        default:
            return codePoint;
    }
}

// Characters that CP932 as this program writes it never holds, whatever the platform's
// table says: C1 controls and the private code points some converters give the bytes
// 0x80, 0xA0 and 0xFD..0xFF, surrogates, everything beyond the BMP, and OVERLINE, which
// glibc writes as 0x7E but Windows does not write at all (a reader would see a tilde).
inline bool OutsideCp932(char32_t codePoint) {
    return (codePoint >= 0x80 && codePoint <= 0x9F) || codePoint == 0x203E ||
           (codePoint >= 0xD800 && codePoint <= 0xDFFF) ||
           (codePoint >= 0xF8F0 && codePoint <= 0xF8F3) || codePoint > 0xFFFF;
}

// The byte classes of CP932.
using cp932::IsLeadByte;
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
