// Random bytes through the CP932 converter in both directions. Decoding valid CP932 and
// encoding it again must give the same bytes; nothing may crash on any input.
//
// "Valid" here: bytes that decode without U+FFFD and whose characters each have exactly one
// CP932 code. Characters with several codes (NEC row 13 twins of row 2, the NEC-selected and
// IBM extension rows) come back as the one code Windows writes, so they cannot round-trip.
// That set is taken once from the system's iconv table, not from the converter under test.
#include <fuzzer/FuzzedDataProvider.h>
#include <iconv.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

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

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    (void)OneWay();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const std::string decoded = brevalo::cp932::Decode(bytes);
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

    // The same bytes taken as UTF-8 text.
    const brevalo::cp932::EncodeResult encoded = brevalo::cp932::Encode(bytes);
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
