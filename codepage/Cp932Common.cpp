#include "codepage/Cp932Common.h"

#include <cstring>

namespace brevalo::cp932::detail {

namespace {

unsigned char ByteAt(std::string_view text, std::size_t at) {
    return static_cast<unsigned char>(text[at]);
}

bool IsContinuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

}  // namespace

Utf8Step NextUtf8(std::string_view text, std::size_t at) {
    const unsigned char b0 = ByteAt(text, at);
    if (b0 < 0x80) {
        return {b0, 1, true};
    }
    // Length and the allowed range of the second byte, which is what rules out overlong
    // forms, surrogates and code points past U+10FFFF.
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
        if (b0 == 0xE0) {
            secondLow = 0xA0;
        } else if (b0 == 0xED) {
            secondHigh = 0x9F;
        }
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        value = b0 & 0x07u;
        if (b0 == 0xF0) {
            secondLow = 0x90;
        } else if (b0 == 0xF4) {
            secondHigh = 0x8F;
        }
    } else {
        return {kReplacement, 1, false};
    }

    std::size_t taken = 1;
    while (taken < length) {
        if (at + taken >= text.size()) {
            return {kReplacement, taken, false};
        }
        const unsigned char b = ByteAt(text, at + taken);
        const bool fits = taken == 1 ? (b >= secondLow && b <= secondHigh) : IsContinuation(b);
        if (!fits) {
            return {kReplacement, taken, false};
        }
        value = (value << 6) | (b & 0x3Fu);
        ++taken;
    }
    return {value, length, true};
}

std::size_t PutUtf8(char32_t codePoint, char* out) {
    auto put = [&out](std::size_t index, char32_t bits) {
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

std::size_t AsciiPrefixLength(const char* data, std::size_t size) {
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

char32_t WindowsNeighbour(char32_t codePoint) {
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
        case U'\u203E':  // OVERLINE -> the byte 0x7E, the JIS Roman overline
            return U'~';
        default:
            return codePoint;
    }
}

bool OutsideCp932(char32_t codePoint) {
    return (codePoint >= 0x80 && codePoint <= 0x9F) ||
           (codePoint >= 0xF8F0 && codePoint <= 0xF8F3) ||
           (codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0xFFFF;
}

void UnmappableList::Add(char32_t codePoint) {
    if (m_seen.insert(codePoint).second) {
        m_order.push_back(codePoint);
    }
}

}  // namespace brevalo::cp932::detail
