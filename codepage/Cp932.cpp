#include "codepage/Cp932.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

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

// The CP932 codes of the BMP, filled one row of 256 code points at a time.
// A code is 0 for a character CP932 cannot hold (no character >= U+0080 maps to 0x00),
// below 0x100 for a single byte, otherwise lead byte * 256 + trail byte; kNotYet until
// its row is filled (0xFF is never a lead byte).
class EncodeTable {
public:
    static constexpr std::uint16_t kNotYet = 0xFFFF;

    // codePoint is in the BMP, at least U+0080, not OutsideCp932.
    // Kept small enough to be inlined into the loops; the rare fill stays out of line.
    std::uint16_t CodeOf(char32_t codePoint) {
        if (!m_codes.empty()) {
            const std::uint16_t code = m_codes[codePoint];
            if (code != kNotYet) {
                return code;
            }
        }
        return FillFor(codePoint);
    }

    // The codes as they stand, kNotYet where a row is not filled yet.
    const std::uint16_t* Codes() {
        if (m_codes.empty()) {
            m_codes.assign(0x10000, kNotYet);
        }
        return m_codes.data();
    }

private:
    [[gnu::noinline]] std::uint16_t FillFor(char32_t codePoint) {
        // Made on first use, so short ASCII texts such as settings keys cost nothing.
        if (m_codes.empty()) {
            m_codes.assign(0x10000, kNotYet);
        }
        if (m_codes[codePoint] == kNotYet) {
            Fill(codePoint >> 8);
        }
        return m_codes[codePoint];
    }

    void Fill(std::size_t row) {
        std::vector<wchar_t> units;
        units.reserve(256);
        for (char32_t c = static_cast<char32_t>(row << 8); c < ((row + 1) << 8); ++c) {
            m_codes[c] = 0;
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
                std::uint16_t code = lead;
                if (detail::IsLeadByte(lead) && b + 1 < progress.written) {
                    code = static_cast<std::uint16_t>(lead << 8 |
                                                      static_cast<unsigned char>(bytes[b + 1]));
                    b += 2;
                } else {
                    b += 1;
                }
                m_codes[static_cast<std::size_t>(rest[i])] = code;
            }
            at += progress.read + 1;  // the one it stopped at stays 0
        }
    }

    std::vector<std::uint16_t> m_codes;
    detail::PlatformEncoder m_platform;
};

// The characters of the CP932 pairs, filled one lead byte at a time; 0 for a pair that
// CP932 does not assign (no pair decodes to U+0000), kNotYet until its lead byte is
// filled (U+FFFF is no character). Indexed by lead * 256 + trail.
class DecodeTable {
public:
    static constexpr char16_t kNotYet = 0xFFFF;

    // lead is a lead byte, trail a trail byte.
    char32_t CharOf(unsigned char lead, unsigned char trail) {
        if (m_chars.empty()) {
            m_chars.assign(0x10000, kNotYet);
        }
        const std::size_t index = static_cast<std::size_t>(lead) << 8 | trail;
        if (m_chars[index] == kNotYet) {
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

}  // namespace

struct Encoder::Impl {
    EncodeTable encode;
    std::optional<DecodeTable> decodeTable;  // opened only for bytes that are reencoded
    detail::UnmappableList unmappable;
    // Whether a pair of bytes decodes and encodes back to itself: indexed by
    // lead * 256 + trail, 0 until its lead byte was looked at, then kSame or kOther.
    std::vector<std::uint8_t> pairs;
    // The same for the single bytes of half-width katakana, indexed by byte - 0xA1.
    std::array<std::uint8_t, 0xDF - 0xA1 + 1> katakana{};

    static constexpr std::uint8_t kSame = 1;
    static constexpr std::uint8_t kOther = 2;

    // The CP932 code of a character of at least U+0080, as Encode writes it; 0 for none.
    std::uint16_t CodeOf(char32_t codePoint) {
        if (detail::OutsideCp932(codePoint)) {
            return 0;
        }
        const char32_t neighbour = detail::WindowsNeighbour(codePoint);
        return neighbour < 0x80 ? static_cast<std::uint16_t>(neighbour) : encode.CodeOf(neighbour);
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

    bool PairIsSame(unsigned char lead, unsigned char trail) {
        if (pairs.empty()) {
            pairs.assign(0x10000, 0);
        }
        const std::size_t index = static_cast<std::size_t>(lead) << 8 | trail;
        if (pairs[index] == 0) {
            for (unsigned t = 0x40; t <= 0xFC; ++t) {
                const char32_t c = Decoding().CharOf(lead, static_cast<unsigned char>(t));
                const std::size_t at = static_cast<std::size_t>(lead) << 8 | t;
                pairs[at] = c >= 0x80 && CodeOf(c) == at ? kSame : kOther;
            }
        }
        return pairs[index] == kSame;
    }

    bool KatakanaIsSame(unsigned char b) {
        std::uint8_t& known = katakana[b - 0xA1u];
        if (known == 0) {
            known = CodeOf(detail::kHalfWidthKatakanaFirst + (b - 0xA1u)) == b ? kSame : kOther;
        }
        return known == kSame;
    }
};

Encoder::Encoder() : m_impl(std::make_unique<Impl>()) {}
Encoder::~Encoder() = default;

void Encoder::Append(std::string_view utf8, std::string& out) {
    // No character takes more bytes in CP932 than in UTF-8, and "?" takes one byte for
    // every bad sequence of at least one byte.
    const std::size_t base = out.size();
    out.resize(base + utf8.size());
    char* const to = out.data() + base;
    std::size_t written = 0;
    Impl& impl = *m_impl;

    const std::size_t size = utf8.size();
    std::size_t at = 0;
    while (at < size) {
        if (ByteAt(utf8, at) < 0x80) {
            const std::size_t ascii = detail::AsciiPrefixLength(utf8.data() + at, size - at);
            std::memcpy(to + written, utf8.data() + at, ascii);
            written += ascii;
            at += ascii;
            continue;
        }
        // Kanji, kana, full-width and half-width forms, most of a Japanese text, in one tight
        // run: three bytes with E1..EC or EE..EF first, which take any continuation bytes,
        // and past every neighbour. A character CP932 lacks (its code is 0; the table holds
        // 0 for the characters OutsideCp932 names too) and anything else ends the run and
        // takes the general way below.
        if (at + 2 < size) {
            const std::uint16_t* const codes = impl.encode.Codes();
            const auto* const in = reinterpret_cast<const unsigned char*>(utf8.data());
            std::size_t run = at;
            while (run + 2 < size) {
                const unsigned b0 = in[run];
                const unsigned b1 = in[run + 1];
                const unsigned b2 = in[run + 2];
                if (b0 < 0xE1 || b0 == 0xED || b0 > 0xEF || (b1 & 0xC0) != 0x80 ||
                    (b2 & 0xC0) != 0x80) {
                    break;
                }
                const char32_t c = (b0 & 0x0Fu) << 12 | (b1 & 0x3Fu) << 6 | (b2 & 0x3Fu);
                if (c <= 0x301C) {
                    break;
                }
                std::uint16_t code = codes[c];
                if (code == EncodeTable::kNotYet) {
                    code = impl.encode.CodeOf(c);
                }
                if (code >= 0x100) {
                    to[written] = static_cast<char>(code >> 8);
                    to[written + 1] = static_cast<char>(code & 0xFF);
                    written += 2;
                } else if (code != 0) {  // half-width katakana
                    to[written++] = static_cast<char>(code);
                } else {
                    break;
                }
                run += 3;
            }
            if (run != at) {
                at = run;
                continue;
            }
        }
        const detail::Utf8Step step = detail::NextUtf8(utf8, at);
        at += step.length;
        written += impl.Put(step.wellFormed ? step.codePoint : detail::kReplacement, to + written);
    }
    out.resize(base + written);
}

std::size_t Encoder::AppendReencoded(std::string_view bytes, bool more, std::string& out) {
    // A single byte may come out as two; everything else keeps or shrinks its length.
    const std::size_t base = out.size();
    out.resize(base + 2 * bytes.size());
    char* const to = out.data() + base;
    std::size_t written = 0;
    Impl& impl = *m_impl;

    const std::size_t size = bytes.size();
    std::size_t at = 0;
    while (at < size) {
        // The bytes that decode and encode to themselves go over as they are.
        std::size_t run = at;
        while (run < size) {
            const unsigned char b = ByteAt(bytes, run);
            if (b < 0x80) {
                run += detail::AsciiPrefixLength(bytes.data() + run, size - run);
            } else if (detail::IsHalfWidthKatakanaByte(b) && impl.KatakanaIsSame(b)) {
                run += 1;
            } else if (detail::IsLeadByte(b) && run + 1 < size &&
                       detail::IsTrailByte(ByteAt(bytes, run + 1)) &&
                       impl.PairIsSame(b, ByteAt(bytes, run + 1))) {
                run += 2;
            } else {
                break;
            }
        }
        std::memcpy(to + written, bytes.data() + at, run - at);
        written += run - at;
        at = run;
        if (at == size) {
            break;
        }
        // One character read the way Decode reads it, written the way Encode writes it.
        const unsigned char b = ByteAt(bytes, at);
        if (detail::IsHalfWidthKatakanaByte(b)) {
            written += impl.Put(detail::kHalfWidthKatakanaFirst + (b - 0xA1u), to + written);
            at += 1;
        } else if (detail::IsLeadByte(b) && at + 1 == size && more) {
            break;  // its trail byte comes with the next piece
        } else if (detail::IsLeadByte(b) && at + 1 < size &&
                   detail::IsTrailByte(ByteAt(bytes, at + 1))) {
            const unsigned char trail = ByteAt(bytes, at + 1);
            const char32_t c = impl.Decoding().CharOf(b, trail);
            written += impl.Put(c != 0 ? c : detail::kReplacement, to + written);
            at += c != 0 || trail >= 0x80 ? 2 : 1;
        } else {
            written += impl.Put(detail::kReplacement, to + written);
            at += 1;
        }
    }
    out.resize(base + written);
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

std::string Decode(std::string_view bytes) {
    // Japanese text grows by half (two bytes become three); half-width katakana and bad
    // bytes grow threefold, so room is checked once per segment of the input.
    constexpr std::size_t kSegment = 1u << 16;
    std::string out;
    out.resize(bytes.size() + bytes.size() / 2 + 16);
    std::size_t written = 0;
    const auto put = [&out, &written](char32_t codePoint) {
        written += detail::PutUtf8(codePoint, out.data() + written);
    };
    DecodeTable table;

    const std::size_t size = bytes.size();
    std::size_t at = 0;
    while (at < size) {
        // A pair may start at the segment's last byte, hence the extra room.
        const std::size_t segmentEnd = std::min(size, at + kSegment);
        const std::size_t needed = written + 3 * (segmentEnd - at) + 4;
        if (out.size() < needed) {
            out.resize(std::max(needed, out.size() + out.size() / 2));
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
                    at += trail < 0x80 ? 1 : 2;
                }
            } else {
                // A byte CP932 never uses, or a lead byte without its trail byte; the byte
                // after it is read afresh.
                put(detail::kReplacement);
                at += 1;
            }
        }
    }
    out.resize(written);
    return out;
}

}  // namespace brevalo::cp932
