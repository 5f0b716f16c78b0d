#include "codepage/Cp932.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "codepage/Cp932Common.h"
#include "codepage/Cp932Platform.h"

// The text itself never passes through the platform's converter character by character.
// Each call asks the converter for the rows of the code page that the text uses, one row
// per call (256 code points, or the 188 pairs of one lead byte), the first time the text
// needs one, and then looks characters up. A Japanese text touches a few dozen rows, so
// this costs little even for a short text, and long texts run at table speed. The rows
// live only as long as the call, or the Encoder that looked them up.

namespace brevalo::cp932 {

namespace {

using detail::RunProgress;

unsigned char ByteAt(std::string_view text, std::size_t at) {
    return static_cast<unsigned char>(text[at]);
}

// The CP932 bytes that this program writes for the characters of the BMP, filled one row
// of 256 code points at a time: the platform's bytes, the neighbour's bytes for a character
// Windows writes as its neighbour, and none for a character CP932 cannot hold or that
// OutsideCp932 names (no character >= U+0080 maps to 0x00). With the rules in the table,
// the loops look a character up and write it, whatever it is.
//
// An entry holds the bytes as they lie in memory once written, so one store writes them:
// the first, then the second or 0x00 for a single byte (a trail byte is never 0x00).
// 0 stands for none, and kNotYet for a row not filled yet (0xFF is never a lead byte).
class EncodeTable {
public:
    static constexpr std::uint16_t kNotYet = 0xFFFF;
    // Where an entry's second byte lies.
    static constexpr std::uint16_t kSecondByte =
        std::endian::native == std::endian::little ? 0xFF00 : 0x00FF;

    // The bytes of a character, codePoint in the BMP and at least U+0080.
    // Kept small enough to be inlined into the loops; the rare fill stays out of line.
    std::uint16_t WrittenOf(char32_t codePoint) {
        if (!m_written.empty()) {
            const std::uint16_t bytes = m_written[codePoint];
            if (bytes != kNotYet) {
                return bytes;
            }
        }
        return FillFor(codePoint);
    }

    // The same as a code: below 0x100 for a single byte, else lead byte * 256 + trail byte.
    std::uint16_t CodeOf(char32_t codePoint) {
        const std::uint16_t entry = WrittenOf(codePoint);
        std::array<unsigned char, 2> bytes{};
        std::memcpy(bytes.data(), &entry, sizeof entry);
        return bytes[1] != 0 ? static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]) : bytes[0];
    }

    // The entries as they stand, kNotYet where a row is not filled yet.
    const std::uint16_t* Written() {
        if (m_written.empty()) {
            m_written.assign(0x10000, kNotYet);
        }
        return m_written.data();
    }

private:
    [[gnu::noinline]] std::uint16_t FillFor(char32_t codePoint) {
        // Made on first use, so short ASCII texts such as settings keys cost nothing.
        if (m_written.empty()) {
            m_written.assign(0x10000, kNotYet);
        }
        if (m_written[codePoint] == kNotYet) {
            Fill(codePoint >> 8);
        }
        return m_written[codePoint];
    }

    void Fill(std::size_t row) {
        const auto first = static_cast<char32_t>(row << 8);
        const auto last = static_cast<char32_t>(((row + 1) << 8) - 1);
        std::vector<wchar_t> units;
        units.reserve(256);
        for (char32_t c = first; c <= last; ++c) {
            m_written[c] = 0;
            if (c >= 0x80 && !detail::OutsideCp932(c)) {
                units.push_back(static_cast<wchar_t>(c));
            }
        }
        std::array<char, 2 * 256> bytes{};
        std::size_t at = 0;
        while (at < units.size()) {
            const std::wstring_view rest(units.data() + at, units.size() - at);
            const RunProgress progress = m_platform.Convert(rest, bytes.data());
            // One character gives one CP932 character of one or two bytes.
            std::size_t b = 0;
            for (std::size_t i = 0; i < progress.read && b < progress.written; ++i) {
                const auto lead = static_cast<unsigned char>(bytes[b]);
                std::uint16_t written = lead;
                if (detail::IsLeadByte(lead) && b + 1 < progress.written) {
                    written |=
                        static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[b + 1]) << 8);
                    b += 2;
                } else {
                    b += 1;
                }
                m_written[static_cast<std::size_t>(rest[i])] = written;
            }
            at += progress.read + 1;  // the one it stopped at stays 0
        }
        // A neighbour is never itself replaced by one, and its row is filled before it is
        // read here (it may be this row).
        for (char32_t c = first; c <= last; ++c) {
            const char32_t neighbour = detail::WindowsNeighbour(c);
            if (neighbour != c && !detail::OutsideCp932(c)) {
                m_written[c] =
                    neighbour < 0x80 ? static_cast<std::uint16_t>(neighbour) : WrittenOf(neighbour);
            }
        }
    }

    std::vector<std::uint16_t> m_written;
    detail::PlatformEncoder m_platform;
};

// The characters of the CP932 pairs, filled one lead byte at a time; 0 for a pair that
// CP932 does not assign (no pair decodes to U+0000), kNotYet until its lead byte is
// filled (U+FFFF is no character). Indexed by lead * 256 + trail.
class DecodeTable {
public:
    static constexpr char16_t kNotYet = 0xFFFF;

    DecodeTable() : m_chars(0x10000, kNotYet) {}

    // lead is a lead byte, trail a trail byte.
    char32_t CharOf(unsigned char lead, unsigned char trail) { return UnitOf(lead, trail); }
    // The same for any byte after a lead byte: 0 for one that is no trail.
    char16_t UnitOf(unsigned char lead, unsigned char trail) {
        const std::size_t index = static_cast<std::size_t>(lead) << 8 | trail;
        if (m_chars[index] == kNotYet) [[unlikely]] {
            Fill(lead);
        }
        return m_chars[index];
    }

private:
    void Fill(unsigned char lead) {
        std::string pairs;
        for (unsigned trail = 0; trail <= 0xFF; ++trail) {
            m_chars[static_cast<std::size_t>(lead) << 8 | trail] = 0;
            if (detail::IsTrailByte(static_cast<unsigned char>(trail))) {
                pairs += static_cast<char>(lead);
                pairs += static_cast<char>(trail);
            }
        }
        std::vector<wchar_t> units(pairs.size());
        std::size_t at = 0;
        while (at < pairs.size()) {
            const std::string_view rest = std::string_view(pairs).substr(at);
            const RunProgress progress = m_platform.Convert(rest, units.data());
            for (std::size_t i = 0; i < progress.written && 2 * i + 1 < progress.read; ++i) {
                const auto c = static_cast<char32_t>(units[i]);
                const bool usable = c < 0xD800 || (c > 0xDFFF && c < 0xFFFF);
                m_chars[static_cast<std::size_t>(lead) << 8 | ByteAt(rest, 2 * i + 1)] =
                    usable ? static_cast<char16_t>(c) : char16_t{0};
            }
            at += progress.read + 2;  // the pair it stopped at stays 0
        }
    }

    std::vector<char16_t> m_chars;
    detail::PlatformDecoder m_platform;
};

// The bytes of 64 in a row, a bit each (bit i for byte i): those at or above 0x80, and
// the lead bytes among them.
struct ByteMasks {
    std::uint64_t high = 0;
    std::uint64_t lead = 0;
};

ByteMasks MasksOf64(const unsigned char* in) {
    ByteMasks masks;
#if defined(__SSE2__)
    for (int k = 0; k < 4; ++k) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16 * k));
        // A byte in [first, first + span] is one whose distance from first, unsigned,
        // is at most span.
        const __m128i fromFirst = _mm_sub_epi8(v, _mm_set1_epi8(static_cast<char>(0x81)));
        const __m128i fromSecond = _mm_sub_epi8(v, _mm_set1_epi8(static_cast<char>(0xE0)));
        const __m128i lead = _mm_or_si128(
            _mm_cmpeq_epi8(_mm_min_epu8(fromFirst, _mm_set1_epi8(0x9F - 0x81)), fromFirst),
            _mm_cmpeq_epi8(_mm_min_epu8(fromSecond, _mm_set1_epi8(0xFC - 0xE0)), fromSecond));
        const int shift = 16 * k;
        masks.high |=
            static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(v)) & 0xFFFFu)
            << shift;
        masks.lead |=
            static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(lead)) & 0xFFFFu)
            << shift;
    }
#else
    for (int i = 0; i < 64; ++i) {
        masks.high |= static_cast<std::uint64_t>(in[i] >= 0x80) << i;
        masks.lead |= static_cast<std::uint64_t>(detail::IsLeadByte(in[i])) << i;
    }
#endif
    return masks;
}

// Of the 64 bytes from a character's start, the bits of the bytes that start characters.
// A lead byte that starts a character takes the byte after it, whatever that is, so in a
// row of lead bytes every other one starts a character, counted from the row's first (which
// always starts one: the byte before it ends a character). Byte 64 starts one unless
// byte 63 is a starting lead byte.
std::uint64_t StartsOf64(std::uint64_t lead) {
    constexpr std::uint64_t kEven = 0x5555555555555555ull;
    constexpr std::uint64_t kOdd = ~kEven;
    const std::uint64_t rowStarts = lead & ~(lead << 1);
    // Adding a row's first bit clears the row and sets the bit after it.
    const std::uint64_t passEven = lead + (rowStarts & kEven);
    const std::uint64_t passOdd = lead + (rowStarts & kOdd);
    const std::uint64_t evenRows = lead & ~passEven;  // the rows that begin at an even byte
    const std::uint64_t oddRows = lead & ~evenRows;
    const std::uint64_t seconds = (evenRows & kOdd) | (oddRows & kEven) |
                                  (passEven & ~lead & kOdd) | (passOdd & ~lead & kEven);
    return ~seconds;
}

// Copies the UTF-16 units below 0x80 at the start of in as bytes and returns how many
// there were. It may write up to 15 bytes beyond them, which the caller's room holds (two
// bytes a unit) and its next characters overwrite.
std::size_t CopyAsciiUnits(const char16_t* in, std::size_t size, unsigned char* to) {
    std::size_t n = 0;
#if defined(__SSE2__)
    const __m128i notAscii = _mm_set1_epi16(static_cast<short>(0xFF80));
    while (n + 16 <= size) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + n));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + n + 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + n), _mm_packus_epi16(a, b));
        const __m128i zero = _mm_setzero_si128();
        // One byte a unit, 0xFF for ASCII.
        const __m128i ascii = _mm_packs_epi16(_mm_cmpeq_epi16(_mm_and_si128(a, notAscii), zero),
                                              _mm_cmpeq_epi16(_mm_and_si128(b, notAscii), zero));
        const auto mask = static_cast<unsigned>(_mm_movemask_epi8(ascii));
        if (mask != 0xFFFFu) {
            return n + static_cast<std::size_t>(std::countr_one(mask));
        }
        n += 16;
    }
#endif
    while (n + 4 <= size) {
        std::uint64_t word = 0;
        std::memcpy(&word, in + n, sizeof word);
        if ((word & 0xFF80FF80FF80FF80ull) != 0) {
            break;
        }
        for (std::size_t i = 0; i < 4; ++i) {
            to[n + i] = static_cast<unsigned char>(in[n + i]);
        }
        n += 4;
    }
    while (n < size && in[n] < 0x80) {
        to[n] = static_cast<unsigned char>(in[n]);
        ++n;
    }
    return n;
}

}  // namespace

struct Encoder::Impl {
    EncodeTable encode;
    std::optional<DecodeTable> decodeTable;  // opened only for bytes that are reencoded
    detail::UnmappableList unmappable;
    // How many bytes of the character that starts with two bytes go over as they are,
    // because it decodes and encodes back to itself: 1 for ASCII and such a half-width
    // katakana, 2 for such a pair, 0 for any other character or for a first byte whose row
    // is not filled yet (rowFilled). Indexed by the two bytes as one 16-bit load reads them,
    // so the loop looks a character up with one load.
    std::vector<std::uint8_t> sameLength;
    std::array<bool, 256> rowFilled{};

    // The CP932 code of a character of at least U+0080, as Encode writes it; 0 for none.
    std::uint16_t CodeOf(char32_t codePoint) {
        return codePoint > 0xFFFF ? std::uint16_t{0} : encode.CodeOf(codePoint);
    }

    // Writes one character as Encode writes it and returns the number of bytes (1 or 2).
    std::size_t Put(char32_t codePoint, char* out) {
        const std::uint16_t code =
            codePoint < 0x80 ? static_cast<std::uint16_t>(codePoint) : CodeOf(codePoint);
        if (code == 0 && codePoint != 0) {
            out[0] = '?';
            unmappable.Add(codePoint);
            return 1;
        }
        if (code < 0x100) {
            out[0] = static_cast<char>(code);
            return 1;
        }
        out[0] = static_cast<char>(code >> 8);
        out[1] = static_cast<char>(code & 0xFF);
        return 2;
    }

    DecodeTable& Decoding() {
        if (!decodeTable) {
            decodeTable.emplace();
        }
        return *decodeTable;
    }

    static std::size_t PairIndex(unsigned char first, unsigned char second) {
        return std::endian::native == std::endian::little
                   ? static_cast<std::size_t>(second) << 8 | first
                   : static_cast<std::size_t>(first) << 8 | second;
    }

    const std::uint8_t* SameLengths() {
        if (sameLength.empty()) {
            sameLength.assign(0x10000, 0);
            for (unsigned b = 0; b < 0x80; ++b) {
                FillSameRow(static_cast<unsigned char>(b));
            }
        }
        return sameLength.data();
    }

    // Fills the row of one first byte, asking the code page only about that byte's
    // characters; a text touches few rows.
    [[gnu::noinline]] void FillSameRow(unsigned char first) {
        rowFilled[first] = true;
        std::uint8_t length = 0;
        if (first < 0x80) {
            length = 1;
        } else if (detail::IsHalfWidthKatakanaByte(first)) {
            length = CodeOf(detail::kHalfWidthKatakanaFirst + (first - 0xA1u)) == first ? 1 : 0;
        }
        for (unsigned second = 0; second <= 0xFF; ++second) {
            std::uint8_t entry = length;
            const auto trail = static_cast<unsigned char>(second);
            if (detail::IsLeadByte(first) && detail::IsTrailByte(trail)) {
                const char32_t c = Decoding().CharOf(first, trail);
                entry =
                    c >= 0x80 && CodeOf(c) == (static_cast<unsigned>(first) << 8 | second) ? 2 : 0;
            }
            sameLength[PairIndex(first, trail)] = entry;
        }
    }
};

Encoder::Encoder() : m_impl(std::make_unique<Impl>()) {}
Encoder::~Encoder() = default;

void Encoder::Append(std::string_view utf8, std::string& out) {
    // No character takes more bytes in CP932 than in UTF-8, and "?" takes one byte for
    // every bad sequence of at least one byte. So the output never runs ahead of the input,
    // and a store of up to as many bytes as were read stays inside the room made here.
    const std::size_t base = out.size();
    out.resize(base + utf8.size());
    auto* const to = reinterpret_cast<unsigned char*>(out.data() + base);
    const auto* const in = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t size = utf8.size();
    Impl& impl = *m_impl;
    // Made when the first character beyond ASCII needs it: settings keys and other ASCII
    // texts cost no table.
    const std::uint16_t* table = nullptr;
    std::size_t written = 0;
    std::size_t at = 0;
    while (at < size) {
        const unsigned b0 = in[at];
        if (b0 < 0x80) {
            // ASCII words between Japanese ones are short: eight bytes are copied, and as
            // many of them count as are ASCII (at least this one).
            std::uint64_t word = 0;
            if (at + sizeof word <= size) {
                std::memcpy(&word, in + at, sizeof word);
                std::memcpy(to + written, &word, sizeof word);
                const std::size_t ascii = detail::AsciiBytesAtStart(word);
                at += ascii;
                written += ascii;
                continue;
            }
            to[written++] = static_cast<unsigned char>(b0);
            ++at;
            continue;
        }
        // Runs of three-byte characters (kanji, kana, punctuation, full-width and half-width
        // forms), most of a Japanese text, in one tight loop straight from the table.
        // Overlong forms and surrogates leave it for the general way, which tells them
        // apart (a surrogate has no bytes), as does anything the table has no bytes for.
        // A character's two-byte store writes 0x00 after a single byte, which the next
        // character overwrites; either way it lies within the character's own input bytes.
        if (b0 >= 0xE0 && b0 <= 0xEF) {
            if (table == nullptr) {
                table = impl.encode.Written();
            }
            const std::size_t runStart = at;
            // Four bytes at a time hold the three of a character; the last character of
            // the text takes the general way.
            // Two characters at a time while both have bytes in the table.
            while (at + 8 <= size) {
                std::uint32_t c1 = 0;
                std::uint32_t c2 = 0;
                if (!detail::TwoThreeByteCodePoints(in + at, c1, c2)) {
                    break;
                }
                const std::uint16_t bytes1 = table[c1];
                const std::uint16_t bytes2 = table[c2];
                if (static_cast<std::uint16_t>(bytes1 + 1) <= 1 ||
                    static_cast<std::uint16_t>(bytes2 + 1) <= 1 || c1 < 0x800 || c2 < 0x800) {
                    break;
                }
                std::memcpy(to + written, &bytes1, sizeof bytes1);
                written += (bytes1 & EncodeTable::kSecondByte) != 0 ? 2 : 1;
                std::memcpy(to + written, &bytes2, sizeof bytes2);
                written += (bytes2 & EncodeTable::kSecondByte) != 0 ? 2 : 1;
                at += 6;
            }
            while (at + 4 <= size) {
                const std::uint32_t c = detail::ThreeByteCodePoint(in + at);
                std::uint16_t bytes = table[c];  // c is 0 where there is no such character
                if (static_cast<std::uint16_t>(bytes + 1) <= 1 || c < 0x800) {
                    // No bytes, a row not filled yet, or an overlong form.
                    if (bytes == 0 || c < 0x800) {
                        break;
                    }
                    bytes = impl.encode.WrittenOf(c);
                    if (bytes == 0) {
                        break;
                    }
                }
                std::memcpy(to + written, &bytes, sizeof bytes);
                written += (bytes & EncodeTable::kSecondByte) != 0 ? 2 : 1;
                at += 3;
            }
            if (at != runStart) {
                continue;
            }
        } else if (b0 >= 0xC2 && b0 <= 0xDF && at + 1 < size && (in[at + 1] & 0xC0u) == 0x80) {
            const std::uint16_t bytes =
                impl.encode.WrittenOf((b0 & 0x1Fu) << 6 | (in[at + 1] & 0x3Fu));
            if (bytes != 0) {
                std::memcpy(to + written, &bytes, sizeof bytes);
                written += (bytes & EncodeTable::kSecondByte) != 0 ? 2 : 1;
                at += 2;
                continue;
            }
        }
        const detail::Utf8Step step = detail::NextUtf8(utf8, at);
        at += step.length;
        written += impl.Put(step.wellFormed ? step.codePoint : detail::kReplacement,
                            reinterpret_cast<char*>(to + written));
    }
    out.resize(base + written);
}

void Encoder::AppendUtf16(std::u16string_view text, std::string& out) {
    // A unit gives at most two bytes (a pair gives one "?"), so a store of two bytes for
    // each unit read stays inside the room made here.
    const std::size_t base = out.size();
    const std::size_t size = text.size();
    out.resize(base + 2 * size);
    auto* const to = reinterpret_cast<unsigned char*>(out.data() + base);
    const char16_t* const in = text.data();
    Impl& impl = *m_impl;
    const std::uint16_t* table = nullptr;  // made for the first character beyond ASCII
    std::size_t written = 0;
    std::size_t at = 0;
    while (at < size) {
        const char16_t c = in[at];
        if (c < 0x80) {
            const std::size_t ascii = CopyAsciiUnits(in + at, size - at, to + written);
            at += ascii;
            written += ascii;
            continue;
        }
        if (table == nullptr) {
            table = impl.encode.Written();
        }
        // Runs of characters the table has bytes for, one lookup each. ASCII has none
        // there, nor has a surrogate or a row not filled yet: they leave the run.
        // 1 for no bytes or a row not filled yet, as a number so that four make one test.
        const auto none = [](std::uint16_t bytes) {
            return static_cast<unsigned>(static_cast<std::uint16_t>(bytes + 1) <= 1);
        };
        const auto put = [to, &written](std::uint16_t bytes) {
            std::memcpy(to + written, &bytes, sizeof bytes);
            written += (bytes & EncodeTable::kSecondByte) != 0 ? 2 : 1;
        };
        const std::size_t runStart = at;
        // Four at a time while all four have bytes: one test for the four.
        while (at + 4 <= size) {
            const std::uint16_t b0 = table[in[at]];
            const std::uint16_t b1 = table[in[at + 1]];
            const std::uint16_t b2 = table[in[at + 2]];
            const std::uint16_t b3 = table[in[at + 3]];
            if ((none(b0) | none(b1) | none(b2) | none(b3)) != 0) {
                break;
            }
            put(b0);
            put(b1);
            put(b2);
            put(b3);
            at += 4;
        }
        while (at < size) {
            const std::uint16_t bytes = table[in[at]];
            if (none(bytes) != 0) {
                break;
            }
            put(bytes);
            ++at;
        }
        if (at != runStart) {
            continue;
        }
        char* const one = reinterpret_cast<char*>(to + written);
        if (c >= 0xD800 && c <= 0xDFFF) {
            const bool paired =
                c <= 0xDBFF && at + 1 < size && in[at + 1] >= 0xDC00 && in[at + 1] <= 0xDFFF;
            if (!paired) {
                *one = '?';  // as Qt writes a lone surrogate in UTF-8
                written += 1;
                at += 1;
                continue;
            }
            const char32_t pair = 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) +
                                  (static_cast<char32_t>(in[at + 1]) - 0xDC00);
            written += impl.Put(pair, one);
            at += 2;
            continue;
        }
        written += impl.Put(c, one);  // fills the row, or writes "?" and lists c
        at += 1;
    }
    out.resize(base + written);
}

std::size_t Encoder::AppendReencoded(std::string_view bytes, bool more, std::string& out) {
    // Nearly all of a text goes over as it is, so runs are found first and appended
    // straight from the input: no room is made (and zero-filled) ahead of the bytes.
    Impl& impl = *m_impl;
    const std::uint8_t* const sameLength = impl.SameLengths();
    const auto* const in = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    std::size_t at = 0;
    while (at < size) {
        // The characters that decode and encode to themselves, two bytes looked up at once
        // (the last byte of the piece has no second).
        std::size_t run = at;
        while (run + 1 < size) {
            // 64 bytes at a time while all their characters go over: found without walking
            // from character to character, each character's bytes looked up on their own.
            if (run + 65 <= size) {
                const ByteMasks masks = MasksOf64(in + run);
                const std::uint64_t starts = StartsOf64(masks.lead);
                std::uint64_t toCheck = masks.high & starts;
                std::size_t same = (starts & masks.lead) >> 63 != 0 ? 65 : 64;
                while (toCheck != 0) {
                    const auto i = static_cast<std::size_t>(std::countr_zero(toCheck));
                    std::uint16_t two = 0;
                    std::memcpy(&two, in + run + i, sizeof two);
                    if (sameLength[two] == 0) {
                        same = i;
                        break;
                    }
                    toCheck &= toCheck - 1;
                }
                run += same;
                if (same != 0) {
                    continue;
                }
            }
            std::uint16_t two = 0;
            std::memcpy(&two, in + run, sizeof two);
            const std::uint8_t length = sameLength[two];
            if (length == 0) {
                if (impl.rowFilled[in[run]]) {
                    break;
                }
                impl.FillSameRow(in[run]);
                continue;
            }
            run += length;
        }
        if (run + 1 == size && !detail::IsLeadByte(in[run])) {
            if (!impl.rowFilled[in[run]]) {
                impl.FillSameRow(in[run]);
            }
            run += sameLength[Impl::PairIndex(in[run], 0)];
        }
        out.append(bytes.data() + at, run - at);
        at = run;
        if (at == size) {
            break;
        }
        // One character read the way Decode reads it, written the way Encode writes it.
        char put[2];
        const unsigned char b = in[at];
        if (detail::IsHalfWidthKatakanaByte(b)) {
            out.append(put, impl.Put(detail::kHalfWidthKatakanaFirst + (b - 0xA1u), put));
            at += 1;
        } else if (detail::IsLeadByte(b) && at + 1 == size && more) {
            break;  // its trail byte comes with the next piece
        } else if (detail::IsLeadByte(b) && at + 1 < size && detail::IsTrailByte(in[at + 1])) {
            const unsigned char trail = in[at + 1];
            const char32_t c = impl.Decoding().CharOf(b, trail);
            out.append(put, impl.Put(c != 0 ? c : detail::kReplacement, put));
            at += c != 0 || trail >= 0x80 ? 2 : 1;
        } else {
            out.append(put, impl.Put(detail::kReplacement, put));
            at += 1;
        }
    }
    return at;
}

std::vector<char32_t> Encoder::TakeUnmappable() {
    return m_impl->unmappable.Take();
}

EncodeResult Encode(std::string_view utf8) {
    Encoder encoder;
    EncodeResult result;
    encoder.Append(utf8, result.bytes);
    result.unmappable = encoder.TakeUnmappable();
    return result;
}

namespace {

// Appends the UTF-8 of the bytes to out and returns how many bytes it took: all of them,
// except that with `more` a lead byte at the end waits for its trail byte.
// Sets `replaced` when some bytes become U+FFFD.
std::size_t DecodeInto(DecodeTable& table, std::string_view bytes, bool more, std::string& out,
                       bool& replaced) {
    // Japanese text grows by half (two bytes become three); half-width katakana and bad
    // bytes grow threefold, so room is checked once per segment of the input, and only
    // the room a segment may need is ever filled ahead of the text.
    constexpr std::size_t kSegment = 1u << 16;
    std::size_t written = out.size();
    const auto put = [&out, &written](char32_t codePoint) {
        written += detail::PutUtf8(codePoint, out.data() + written);
    };
    const std::size_t size = bytes.size();
    std::size_t at = 0;
    while (at < size) {
        // A pair may start at the segment's last byte, hence the extra room.
        const std::size_t segmentEnd = std::min(size, at + kSegment);
        const std::size_t needed = written + 3 * (segmentEnd - at) + 4;
        if (out.size() < needed) {
            out.resize(needed);
        }
        while (at < segmentEnd) {
            const unsigned char b = ByteAt(bytes, at);
            if (b < 0x80) {
                const std::size_t ascii =
                    detail::AsciiPrefixLength(bytes.data() + at, segmentEnd - at);
                std::memcpy(out.data() + written, bytes.data() + at, ascii);
                written += ascii;
                at += ascii;
            } else if (detail::IsHalfWidthKatakanaByte(b)) {
                put(detail::kHalfWidthKatakanaFirst + (b - 0xA1u));
                at += 1;
            } else if (detail::IsLeadByte(b) && at + 1 == size && more) {
                out.resize(written);
                return at;  // its trail byte comes with the next piece
            } else if (detail::IsLeadByte(b) && at + 1 < size &&
                       detail::IsTrailByte(ByteAt(bytes, at + 1))) {
                const unsigned char trail = ByteAt(bytes, at + 1);
                const char32_t c = table.CharOf(b, trail);
                if (c != 0) {
                    put(c);
                    at += 2;
                } else {
                    // A pair CP932 does not assign is one U+FFFD. An ASCII trail byte is
                    // read afresh: losing it would cost a real character of the text.
                    put(detail::kReplacement);
                    replaced = true;
                    at += trail < 0x80 ? 1 : 2;
                }
            } else {
                // A byte CP932 never uses, or a lead byte without its trail byte; the byte
                // after it is read afresh.
                put(detail::kReplacement);
                replaced = true;
                at += 1;
            }
        }
    }
    out.resize(written);
    return at;
}

}  // namespace

struct Decoder::Impl {
    DecodeTable table;
    std::string lead;  // a lead byte that waits for the next piece
    bool replaced = false;
};

Decoder::Decoder() : m_impl(std::make_unique<Impl>()) {}
Decoder::~Decoder() = default;

void Decoder::Append(std::string_view bytes, std::string& out) {
    if (bytes.empty()) {
        return;
    }
    Impl& impl = *m_impl;
    if (!impl.lead.empty()) {
        // The waiting lead byte with its trail byte, or alone when none follows: the byte
        // after a lead byte that has no trail is read afresh, as in one piece.
        const bool paired = detail::IsTrailByte(ByteAt(bytes, 0));
        if (paired) {
            impl.lead += bytes[0];
            bytes.remove_prefix(1);
        }
        DecodeInto(impl.table, impl.lead, false, out, impl.replaced);
        impl.lead.clear();
    }
    const std::size_t taken = DecodeInto(impl.table, bytes, true, out, impl.replaced);
    impl.lead.assign(bytes.substr(taken));
}

void Decoder::Finish(std::string& out) {
    DecodeInto(m_impl->table, m_impl->lead, false, out, m_impl->replaced);
    m_impl->lead.clear();
}

bool Decoder::replaced() const {
    return m_impl->replaced;
}

std::string Decode(std::string_view bytes) {
    std::string out;
    // Room for Japanese text at once; only what is written is ever touched.
    out.reserve(bytes.size() + bytes.size() / 2 + 16);
    DecodeTable table;
    bool replaced = false;
    DecodeInto(table, bytes, false, out, replaced);
    return out;
}

std::size_t DecodeUtf16(std::string_view bytes, char16_t* out) {
    if (bytes.empty()) {
        return 0;
    }
    DecodeTable table;
    const auto* const in = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t last = bytes.size() - 1;  // a lead byte here has no trail
    std::size_t written = 0;
    std::size_t at = 0;
    const auto single = [](unsigned char b) {
        if (b < 0x80) {
            return static_cast<char16_t>(b);
        }
        return detail::IsHalfWidthKatakanaByte(b)
                   ? static_cast<char16_t>(detail::kHalfWidthKatakanaFirst + (b - 0xA1u))
                   : static_cast<char16_t>(detail::kReplacement);
    };
    // The common cases first, each with one test: ASCII, then an assigned pair (any byte
    // after a lead byte has its entry, 0 when it is no character).
    while (at < last) {
        const unsigned char b = in[at];
        if (b < 0x80) {
            out[written++] = b;
            at += 1;
            continue;
        }
        if (detail::IsLeadByte(b)) {
            const unsigned char trail = in[at + 1];
            // Every character CP932 assigns lies in the basic plane: one unit.
            if (const char16_t c = table.UnitOf(b, trail); c != 0) {
                out[written++] = c;
                at += 2;
                continue;
            }
            out[written++] = static_cast<char16_t>(detail::kReplacement);
            // As Decode reads it: an unassigned pair is one character, an ASCII trail or a
            // byte that is no trail is read afresh.
            at += detail::IsTrailByte(trail) && trail >= 0x80 ? 2u : 1u;
            continue;
        }
        out[written++] = single(b);
        at += 1;
    }
    if (at == last) {
        out[written++] = single(in[at]);
    }
    return written;
}

void AppendUtf8(char32_t codePoint, std::string& out) {
    if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        codePoint = 0xFFFD;
    }
    char bytes[4];
    out.append(bytes, detail::PutUtf8(codePoint, bytes));
}

}  // namespace brevalo::cp932
