// Random bytes through the CP932 converter in both directions. Decoding valid CP932 and
// encoding it again must give the same bytes; nothing may crash on any input.
//
// Decode is also checked against the rule for every byte, good or bad, written out here from
// the system's iconv table: a pair gives its character, an unassigned pair one U+FFFD (an
// ASCII trail byte then read afresh), any other byte that is no character one U+FFFD. The
// input is repeated up to a length of up to 256 KiB, so texts cross the converter's 64 KiB
// segments at every kind of byte; the fuzzer would seldom grow inputs that long itself.
//
// "Valid" here: bytes that decode without U+FFFD and whose characters each have exactly one
// CP932 code. Characters with several codes (NEC row 13 twins of row 2, the NEC-selected and
// IBM extension rows) come back as the one code Windows writes, so they cannot round-trip.
// That set is taken once from the system's iconv table, not from the converter under test.
//
// The input's bytes read as UTF-16 units, and its decoded text as UTF-16, must encode as
// their UTF-8 does, whole and cut in two.
#include <fuzzer/FuzzedDataProvider.h>
#include <iconv.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "codepage/Cp932.h"

namespace {

void Fail(const char* what) {
    std::fprintf(stderr, "fuzz_cp932: %s\n", what);
    std::abort();
}

// Characters that two or more double-byte codes decode to.
std::unordered_set<char32_t> CharactersWithSeveralCodes() {
    std::unordered_map<char32_t, int> codes;
    iconv_t cd = iconv_open("UTF-32LE", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        Fail("the system has no CP932 table");
    }
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
        for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
            char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            char out[8] = {};
            char* inPtr = in;
            char* outPtr = out;
            std::size_t inLeft = 2;
            std::size_t outLeft = sizeof out;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) ||
                sizeof out - outLeft != 4) {
                continue;
            }
            const char32_t c = static_cast<char32_t>(static_cast<unsigned char>(out[0])) |
                               static_cast<char32_t>(static_cast<unsigned char>(out[1])) << 8 |
                               static_cast<char32_t>(static_cast<unsigned char>(out[2])) << 16 |
                               static_cast<char32_t>(static_cast<unsigned char>(out[3])) << 24;
            ++codes[c];
        }
    }
    iconv_close(cd);
    std::unordered_set<char32_t> several;
    for (const auto& [c, n] : codes) {
        if (n > 1) {
            several.insert(c);
        }
    }
    if (several.size() < 300) {
        Fail("the system's CP932 table lacks the extension rows");
    }
    return several;
}

const std::unordered_set<char32_t>& OneWay() {
    static const std::unordered_set<char32_t> set = CharactersWithSeveralCodes();
    return set;
}

// The character of every double-byte pair as iconv decodes it alone, 0 where it gives none.
std::vector<char32_t> PairTable() {
    std::vector<char32_t> table(0x10000, 0);
    iconv_t cd = iconv_open("UTF-32LE", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        Fail("the system has no CP932 table");
    }
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
        for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
            char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            unsigned char out[8] = {};
            char* inPtr = in;
            char* outPtr = reinterpret_cast<char*>(out);
            std::size_t inLeft = 2;
            std::size_t outLeft = sizeof out;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1) &&
                inLeft == 0 && sizeof out - outLeft == 4) {
                table[lead << 8 | trail] =
                    static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
            }
        }
    }
    iconv_close(cd);
    return table;
}

const std::vector<char32_t>& Pairs() {
    static const std::vector<char32_t> table = PairTable();
    return table;
}

void PutUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// What Decode must give, byte by byte.
std::string ModelDecode(std::string_view bytes) {
    std::string out;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const unsigned b = static_cast<unsigned char>(bytes[i]);
        const unsigned next = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
        const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        const bool trail = i + 1 < bytes.size() &&
                           ((next >= 0x40 && next <= 0x7E) || (next >= 0x80 && next <= 0xFC));
        if (b < 0x80) {
            out += static_cast<char>(b);
            i += 1;
        } else if (b >= 0xA1 && b <= 0xDF) {
            PutUtf8(out, 0xFF61 + (b - 0xA1));
            i += 1;
        } else if (lead && trail) {
            const char32_t c = Pairs()[b << 8 | next];
            PutUtf8(out, c != 0 ? c : 0xFFFD);
            i += c != 0 || next >= 0x80 ? 2 : 1;
        } else {
            PutUtf8(out, 0xFFFD);
            i += 1;
        }
    }
    return out;
}

// Walks strict UTF-8; false on any malformed sequence.
bool ForEachChar(std::string_view text, const auto& visit) {
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        std::size_t len = 0;
        char32_t c = 0;
        if (b < 0x80) {
            len = 1;
            c = b;
        } else if (b >= 0xC2 && b <= 0xDF) {
            len = 2;
            c = b & 0x1Fu;
        } else if (b >= 0xE0 && b <= 0xEF) {
            len = 3;
            c = b & 0x0Fu;
        } else if (b >= 0xF0 && b <= 0xF4) {
            len = 4;
            c = b & 0x07u;
        } else {
            return false;
        }
        if (i + len > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < len; ++k) {
            const unsigned char t = static_cast<unsigned char>(text[i + k]);
            if ((t & 0xC0u) != 0x80u) {
                return false;
            }
            c = (c << 6) | (t & 0x3Fu);
        }
        const bool overlong = (len == 3 && c < 0x800) || (len == 4 && c < 0x10000);
        if (overlong || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            return false;
        }
        visit(c);
        i += len;
    }
    return true;
}

// The UTF-8 Qt makes of UTF-16: a surrogate without its partner becomes "?".
std::string Utf8OfUnits(std::u16string_view units) {
    std::string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char32_t c = units[i];
        if (c >= 0xD800 && c <= 0xDFFF) {
            if (c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
                units[i + 1] <= 0xDFFF) {
                PutUtf8(out, 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00u));
                ++i;
            } else {
                out += '?';
            }
            continue;
        }
        PutUtf8(out, c);
    }
    return out;
}

// The UTF-16 of well-formed UTF-8.
std::u16string UnitsOf(std::string_view utf8) {
    std::u16string units;
    ForEachChar(utf8, [&units](char32_t c) {
        if (c > 0xFFFF) {
            units += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            units += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            units += static_cast<char16_t>(c);
        }
    });
    return units;
}

// Encoding UTF-16, whole or cut in two anywhere, writes what encoding the UTF-8 of each
// piece writes, and lists the same characters.
void CheckUtf16(std::u16string_view units, std::size_t cut) {
    const brevalo::cp932::EncodeResult expected = brevalo::cp932::Encode(Utf8OfUnits(units));
    brevalo::cp932::Encoder whole;
    std::string out;
    whole.AppendUtf16(units, out);
    if (out != expected.bytes || whole.TakeUnmappable() != expected.unmappable) {
        Fail("UTF-16 encodes otherwise than its UTF-8");
    }
    cut %= units.size() + 1;
    brevalo::cp932::Encoder fromUtf16;
    brevalo::cp932::Encoder fromUtf8;
    std::string got;
    std::string wanted;
    for (const std::u16string_view piece : {units.substr(0, cut), units.substr(cut)}) {
        fromUtf16.AppendUtf16(piece, got);
        fromUtf8.Append(Utf8OfUnits(piece), wanted);
    }
    if (got != wanted || fromUtf16.TakeUnmappable() != fromUtf8.TakeUnmappable()) {
        Fail("UTF-16 in two pieces encodes otherwise than the UTF-8 of each");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    (void)OneWay();
    (void)Pairs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // With the first byte's low three bits 001, the next two ask for a length up to 256 KiB
    // and the rest is repeated to fill it; otherwise the input is taken as it is, which keeps
    // most runs quick.
    constexpr std::size_t kMaxBytes = 256 * 1024;
    std::string input;
    if (size > 3 && (data[0] & 7) == 1) {
        const std::size_t wanted = (static_cast<std::size_t>(data[0] >> 3) << 16 |
                                    static_cast<std::size_t>(data[1]) << 8 | data[2]) %
                                   (kMaxBytes + 1);
        input.assign(reinterpret_cast<const char*>(data) + 3, size - 3);
        if (wanted > input.size()) {
            const std::string pattern = input;
            input.reserve(wanted);
            while (input.size() < wanted) {
                input.append(pattern, 0, std::min(pattern.size(), wanted - input.size()));
            }
        }
    } else {
        input.assign(reinterpret_cast<const char*>(data), size);
    }
    const std::string_view bytes = input;

    const std::string decoded = brevalo::cp932::Decode(bytes);
    if (decoded != ModelDecode(bytes)) {
        Fail("Decode does not follow the rule for every byte");
    }
    bool replaced = false;
    bool oneWay = false;
    const bool wellFormed = ForEachChar(decoded, [&](char32_t c) {
        replaced = replaced || c == 0xFFFD;
        oneWay = oneWay || OneWay().count(c) != 0;
    });
    if (!wellFormed) {
        Fail("Decode produced malformed UTF-8");
    }
    if (!replaced && !oneWay) {
        const brevalo::cp932::EncodeResult again = brevalo::cp932::Encode(decoded);
        if (again.bytes != bytes) {
            Fail("valid CP932 does not survive Decode then Encode");
        }
        if (!again.unmappable.empty()) {
            Fail("a decoded character is reported as unmappable");
        }
    }

    // Reencoding the bytes, whole or cut in two anywhere, writes what decoding and encoding
    // them writes, and lists the same characters.
    {
        const brevalo::cp932::EncodeResult expected = brevalo::cp932::Encode(decoded);
        brevalo::cp932::Encoder whole;
        std::string out;
        if (whole.AppendReencoded(bytes, false, out) != bytes.size() || out != expected.bytes ||
            whole.TakeUnmappable() != expected.unmappable) {
            Fail("reencoding differs from decoding and encoding");
        }
        const std::size_t cut =
            size > 3 ? (static_cast<std::size_t>(data[1]) << 8 | data[2]) % (bytes.size() + 1)
                     : bytes.size() / 2;
        brevalo::cp932::Encoder cutInTwo;
        std::string inPieces;
        const std::size_t took = cutInTwo.AppendReencoded(bytes.substr(0, cut), true, inPieces);
        if (took + 1 < cut) {
            Fail("reencoding kept back more than a lead byte");
        }
        (void)cutInTwo.AppendReencoded(bytes.substr(took), false, inPieces);
        if (inPieces != expected.bytes || cutInTwo.TakeUnmappable() != expected.unmappable) {
            Fail("reencoding in two pieces differs from decoding and encoding");
        }
    }

    // The bytes taken as UTF-16 units (surrogates, every code point of the BMP), and the
    // text they decode to as UTF-16 (ASCII, kana and kanji in runs).
    {
        std::u16string units(bytes.size() / 2, u'\0');
        std::memcpy(units.data(), bytes.data(), 2 * units.size());
        const std::size_t cut = size > 3 ? static_cast<std::size_t>(data[1]) << 8 | data[2] : 0;
        CheckUtf16(units, cut);
        CheckUtf16(UnitsOf(decoded), cut);
    }

    // The same bytes taken as UTF-8 text.
    const brevalo::cp932::EncodeResult encoded = brevalo::cp932::Encode(bytes);
    // A text cut anywhere between two characters encodes as its two halves do; the cut
    // comes from the input, so it falls on every side of the converter's segments.
    if (size > 3) {
        std::size_t cut = (static_cast<std::size_t>(data[2]) << 10 | data[1]) % (bytes.size() + 1);
        while (cut < bytes.size() && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80) {
            ++cut;
        }
        if (cut > 0 && cut < bytes.size() && ForEachChar(bytes.substr(0, cut), [](char32_t) {}) &&
            ForEachChar(bytes.substr(cut), [](char32_t) {})) {
            if (brevalo::cp932::Encode(bytes.substr(0, cut)).bytes +
                    brevalo::cp932::Encode(bytes.substr(cut)).bytes !=
                encoded.bytes) {
                Fail("a text does not encode as its two halves do");
            }
        }
    }
    // Each character or bad sequence gives at most as many bytes as it took in UTF-8.
    if (encoded.bytes.size() > bytes.size()) {
        Fail("Encode output is longer than its input");
    }
    std::unordered_set<char32_t> seen;
    for (const char32_t c : encoded.unmappable) {
        if (!seen.insert(c).second) {
            Fail("an unmappable character is listed twice");
        }
    }
    const std::string back = brevalo::cp932::Decode(encoded.bytes);
    bool backReplaced = false;
    if (!ForEachChar(back, [&](char32_t c) { backReplaced = backReplaced || c == 0xFFFD; }) ||
        backReplaced) {
        Fail("Encode wrote bytes that are not CP932");
    }
    const bool validText = ForEachChar(bytes, [](char32_t) {});
    bool listsReplacement = false;
    for (const char32_t c : encoded.unmappable) {
        listsReplacement = listsReplacement || c == 0xFFFD;
    }
    if (!validText && !listsReplacement) {
        Fail("malformed UTF-8 is not reported as unmappable");
    }
    // Valid text with nothing unmappable keeps its question marks and gains none.
    if (validText && encoded.unmappable.empty()) {
        const auto marks = [](std::string_view s) {
            std::size_t n = 0;
            for (const char c : s) {
                n += c == '?' ? 1u : 0u;
            }
            return n;
        };
        if (marks(encoded.bytes) != marks(bytes)) {
            Fail("question marks appeared or vanished though nothing was unmappable");
        }
    }
    return 0;
}
