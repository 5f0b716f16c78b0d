// Encode and Decode against bytes worked out by hand from the JIS X 0208 rows and
// Windows' code page 932, or taken once from `iconv -f UTF-8 -t CP932`.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "codepage/Cp932.h"

namespace brevalo::cp932 {
namespace {

std::string Hex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out += kDigits[b >> 4];
        out += kDigits[b & 0x0F];
        out += ' ';
    }
    return out;
}

std::string Pair(unsigned lead, unsigned trail) {
    return {static_cast<char>(lead), static_cast<char>(trail)};
}

struct MappingCase {
    const char* name;
    std::string_view utf8;
    std::string_view cp932;
    // What the bytes decode to when that is not utf8 itself (a one-way mapping).
    std::string_view decodesTo = {};
};

const MappingCase kMappings[] = {
    // Characters Linux and macOS produce where Windows uses a neighbour: one way only.
    {"WaveDash", "\u301C", "\x81\x60", "\uFF5E"},
    {"MinusSign", "\u2212", "\x81\x7C", "\uFF0D"},
    {"DoubleVerticalLine", "\u2016", "\x81\x61", "\u2225"},
    {"CentSign", "\u00A2", "\x81\x91", "\uFFE0"},
    {"PoundSign", "\u00A3", "\x81\x92", "\uFFE1"},
    {"NotSign", "\u00AC", "\x81\xCA", "\uFFE2"},
    {"EmDash", "\u2014", "\x81\x5C", "\u2015"},
    {"YenSign", "\u00A5", "\x5C", "\\"},
    // The Windows forms themselves round-trip.
    {"FullwidthTilde", "\uFF5E", "\x81\x60"},
    {"FullwidthHyphenMinus", "\uFF0D", "\x81\x7C"},
    {"ParallelTo", "\u2225", "\x81\x61"},
    {"FullwidthNotSign", "\uFFE2", "\x81\xCA"},
    {"HorizontalBar", "\u2015", "\x81\x5C"},
    {"FullwidthReverseSolidus", "\uFF3C", "\x81\x5F"},
    {"ReverseSolidus", "\\", "\x5C"},
    {"Tilde", "~", "\x7E"},
    {"AsciiWithControls", "a\tb\r\n\x7F", "a\tb\r\n\x7F"},
    {"Empty", "", ""},
    // Kana and kanji from the JIS X 0208 rows: row 4 hiragana, row 5 katakana.
    {"Hiragana", "あ", "\x82\xA0"},
    {"Katakana", "ア", "\x83\x41"},
    {"Kanji", "漢字", "\x8A\xBF\x8E\x9A"},
    {"KatakanaMiddleDot", "・", "\x81\x45"},
    {"IdeographicSpace", "\u3000", "\x81\x40"},
    // Half-width katakana are single bytes 0xA1..0xDF.
    {"HalfWidthFirst", "\uFF61", "\xA1"},
    {"HalfWidthLast", "\uFF9F", "\xDF"},
    {"HalfWidthWord", "ﾊﾞｰｼﾞｮﾝ", "\xCA\xDE\xB0\xBC\xDE\xAE\xDD"},
    // NEC row 13.
    {"CircledOne", "\u2460", "\x87\x40"},
    {"CircledTwenty", "\u2473", "\x87\x53"},
    {"RomanOne", "\u2160", "\x87\x54"},
    {"SquareMillimetre", "\u339C", "\x87\x6F"},
    {"SquareHeisei", "\u337B", "\x87\x7E"},
    {"Numero", "\u2116", "\x87\x82"},
    {"ParenthesizedStock", "\u3231", "\x87\x8A"},
    // NEC row 13 characters that are also in row 2: Windows writes the row 2 code.
    {"ApproximatelyEqual", "\u2252", "\x81\xE0"},
    {"Because", "\u2235", "\x81\xE6"},
    // IBM extension rows 0xFA..0xFC.
    {"SmallRomanOne", "\u2170", "\xFA\x40"},
    {"SmallRomanTen", "\u2179", "\xFA\x49"},
    {"FullwidthBrokenBar", "\uFFE4", "\xFA\x55"},
    {"FullwidthApostrophe", "\uFF07", "\xFA\x56"},
    {"FullwidthQuotationMark", "\uFF02", "\xFA\x57"},
    {"IbmKanjiFirst", "\u7E8A", "\xFA\x5C"},
    {"IbmKanjiLast", "\u9ED1", "\xFC\x4B"},
    // The user-defined area goes to the private-use code points, as on Windows.
    {"UserDefinedFirst", "\uE000", "\xF0\x40"},
    {"UserDefinedLast", "\uE757", "\xF9\xFC"},
    // Headings and sentences of the ReadMe layout.
    {"HeadingVersion", "【  ﾊﾞｰｼﾞｮﾝ   】",
     "\x81\x79\x20\x20\xca\xde\xb0\xbc\xde\xae\xdd\x20\x20\x20\x81\x7a"},
    {"HeadingAuthor", "【　作　　者　】",
     "\x81\x79\x81\x40\x8d\xec\x81\x40\x81\x40\x8e\xd2\x81\x40\x81\x7a"},
    {"HeadingMail", "【　 メール　 】",
     "\x81\x79\x81\x40\x20\x83\x81\x81\x5b\x83\x8b\x81\x40\x20\x81\x7a"},
    {"HeadingIntro", "【 特徴・紹介 】",
     "\x81\x79\x20\x93\xc1\x92\xa5\x81\x45\x8f\xd0\x89\xee\x20\x81\x7a"},
    {"HeadingAmount", "<<<　金　額　>>>",
     "\x3c\x3c\x3c\x81\x40\x8b\xe0\x81\x40\x8a\x7a\x81\x40\x3e\x3e\x3e"},
    {"RegisteredMailNote", "注）現金書留用の封筒は郵便局で販売されています。",
     "\x92\x8d\x81\x6a\x8c\xbb\x8b\xe0\x8f\x91\x97\xaf\x97\x70\x82\xcc\x95\x95\x93\x9b\x82\xcd"
     "\x97\x58\x95\xd6\x8b\xc7\x82\xc5\x94\xcc\x94\x84\x82\xb3\x82\xea\x82\xc4\x82\xa2\x82\xdc"
     "\x82\xb7\x81\x42"},
    {"MixedCommas", "ソフト、及び付属テキストは､",
     "\x83\x5c\x83\x74\x83\x67\x81\x41\x8b\x79\x82\xd1\x95\x74\x91\xae\x83\x65\x83\x4c\x83\x58"
     "\x83\x67\x82\xcd\xa4"},
    {"MoneyWithBackslash", "\\1,000",
     "\x5C"
     "1,000"},
};

void PrintTo(const MappingCase& c, std::ostream* os) {
    *os << c.name;
}

class MappingTest : public testing::TestWithParam<MappingCase> {};

TEST_P(MappingTest, EncodesToTheExpectedBytes) {
    const MappingCase& c = GetParam();
    const EncodeResult result = Encode(c.utf8);
    EXPECT_EQ(Hex(result.bytes), Hex(c.cp932));
    EXPECT_TRUE(result.unmappable.empty());
}

TEST_P(MappingTest, DecodesToTheWindowsCharacter) {
    const MappingCase& c = GetParam();
    const std::string_view expected = c.decodesTo.empty() ? c.utf8 : c.decodesTo;
    EXPECT_EQ(Decode(c.cp932), expected);
}

INSTANTIATE_TEST_SUITE_P(Cp932, MappingTest, testing::ValuesIn(kMappings),
                         [](const auto& param) { return std::string(param.param.name); });

struct UnmappableCase {
    const char* name;
    std::string_view utf8;
    std::string_view cp932;
    std::vector<char32_t> unmappable;
};

const UnmappableCase kUnmappables[] = {
    // No best fit beyond the neighbours: Windows' own best fit would write "e" here.
    {"AcuteE", "caf\u00E9", "caf?", {U'\u00E9'}},
    {"BrokenBar", "\u00A6", "?", {U'\u00A6'}},
    // Windows writes no byte for OVERLINE, though glibc's table gives it 0x7E.
    {"Overline", "\u203E", "?", {U'\u203E'}},
    {"Emoji", "a\U0001F600b", "a?b", {U'\U0001F600'}},
    {"EachOnceInOrderOfFirstUse",
     "\u00E9\U0001F600\u00E9x\U0001F600\u00C0",
     "???x??",
     {U'\u00E9', U'\U0001F600', U'\u00C0'}},
    {"InsideJapanese", "漢\u00E9字", "\x8A\xBF?\x8E\x9A", {U'\u00E9'}},
    {"C1Control", "\u0085", "?", {U'\u0085'}},
    {"PrivateUseOutsideUserArea", "\uF8F0\uE758", "??", {U'\uF8F0', U'\uE758'}},
    {"ByteOrderMark", "\uFEFFA", "?A", {U'\uFEFF'}},
    {"ReplacementCharacterTyped", "\uFFFD", "?", {U'\uFFFD'}},
    // Invalid UTF-8: one "?" per bad sequence, listed as U+FFFD.
    {"StrayContinuation", "a\x80z", "a?z", {U'\uFFFD'}},
    {"TwoStrayContinuations", "\x80\xBF", "??", {U'\uFFFD'}},
    {"TruncatedAtEnd", "x\xE3\x81", "x?", {U'\uFFFD'}},
    {"TruncatedBeforeAscii",
     "\xE3\x81"
     "A",
     "?A",
     {U'\uFFFD'}},
    {"TruncatedFourByte", "\xF0\x9F\x98", "?", {U'\uFFFD'}},
    {"OverlongSlash", "\xC0\xAF", "??", {U'\uFFFD'}},
    {"OverlongThreeByte", "\xE0\x80\xAF", "???", {U'\uFFFD'}},
    {"EncodedSurrogate", "\xED\xA0\x80", "???", {U'\uFFFD'}},
    {"BeyondUnicode", "\xF4\x90\x80\x80", "????", {U'\uFFFD'}},
    {"NeverUsedBytes", "\xFE\xFF\xF5", "???", {U'\uFFFD'}},
    {"InvalidInsideJapanese", "漢\x80字", "\x8A\xBF?\x8E\x9A", {U'\uFFFD'}},
    {"InvalidThenEmoji", "\x80\U0001F600\x80", "???", {U'\uFFFD', U'\U0001F600'}},
};

void PrintTo(const UnmappableCase& c, std::ostream* os) {
    *os << c.name;
}

class UnmappableTest : public testing::TestWithParam<UnmappableCase> {};

TEST_P(UnmappableTest, WritesOneQuestionMarkEachAndListsItOnce) {
    const UnmappableCase& c = GetParam();
    const EncodeResult result = Encode(c.utf8);
    EXPECT_EQ(Hex(result.bytes), Hex(c.cp932));
    EXPECT_EQ(result.unmappable, c.unmappable);
}

INSTANTIATE_TEST_SUITE_P(Cp932, UnmappableTest, testing::ValuesIn(kUnmappables),
                         [](const auto& param) { return std::string(param.param.name); });

struct BadBytesCase {
    const char* name;
    std::string_view cp932;
    std::string_view utf8;
};

const BadBytesCase kBadBytes[] = {
    {"Byte80", "a\x80z", "a\uFFFDz"},
    {"ByteA0", "\xA0", "\uFFFD"},
    {"BytesFDtoFF", "\xFD\xFE\xFF", "\uFFFD\uFFFD\uFFFD"},
    {"LoneLeadAtEnd", "ab\x81", "ab\uFFFD"},
    {"LeadBeforeLineEnd", "\x88\r\n", "\uFFFD\r\n"},
    {"LeadBeforeDelete", "\x81\x7F", "\uFFFD\x7F"},
    {"LeadBeforeNeverUsedByte", "\x81\xFD", "\uFFFD\uFFFD"},
    {"LeadBeforeHalfWidthIsAPair", "\x81\xA1", "\u25A0"},
    {"UnassignedPairWithAsciiTrail", "\x85\x40", "\uFFFD@"},
    {"UnassignedPairWithHighTrail", "\x85\x9F", "\uFFFD"},
    {"UnassignedInsideJapanese", "\x8A\xBF\xEB\x40\x8E\x9A", "漢\uFFFD@字"},
    {"PairThenLoneLead", "\x81\x81\x81", "\uFF1D\uFFFD"},
    {"Empty", "", ""},
};

void PrintTo(const BadBytesCase& c, std::ostream* os) {
    *os << c.name;
}

class BadBytesTest : public testing::TestWithParam<BadBytesCase> {};

TEST_P(BadBytesTest, BecomeReplacementCharacters) {
    const BadBytesCase& c = GetParam();
    EXPECT_EQ(Decode(c.cp932), c.utf8);
}

INSTANTIATE_TEST_SUITE_P(Cp932, BadBytesTest, testing::ValuesIn(kBadBytes),
                         [](const auto& param) { return std::string(param.param.name); });

// The pairs of a lead byte in enumeration order (trail 0x40..0xFC without 0x7F).
std::vector<std::string> PairsOf(unsigned lead, unsigned firstTrail, unsigned lastTrail) {
    std::vector<std::string> pairs;
    for (unsigned t = firstTrail; t <= lastTrail; ++t) {
        if (t != 0x7F) {
            pairs.push_back(Pair(lead, t));
        }
    }
    return pairs;
}

// Windows writes every character back to the code it came from, except where a character
// has two codes: then it prefers row 2 over NEC row 13, and the IBM rows (0xFA..0xFC) over
// the NEC selection of them (0xED, 0xEE), apart from the few the NEC rows hold first.
TEST(Cp932AllPairs, EveryAssignedPairComesBackToItsWindowsCode) {
    std::map<std::string, std::string> oneWay = {
        {Pair(0x87, 0x90), Pair(0x81, 0xE0)}, {Pair(0x87, 0x91), Pair(0x81, 0xDF)},
        {Pair(0x87, 0x92), Pair(0x81, 0xE7)}, {Pair(0x87, 0x95), Pair(0x81, 0xE3)},
        {Pair(0x87, 0x96), Pair(0x81, 0xDB)}, {Pair(0x87, 0x97), Pair(0x81, 0xDA)},
        {Pair(0x87, 0x9A), Pair(0x81, 0xE6)}, {Pair(0x87, 0x9B), Pair(0x81, 0xBF)},
        {Pair(0x87, 0x9C), Pair(0x81, 0xBE)}, {Pair(0xFA, 0x54), Pair(0x81, 0xCA)},
        {Pair(0xFA, 0x58), Pair(0x87, 0x8A)}, {Pair(0xFA, 0x59), Pair(0x87, 0x82)},
        {Pair(0xFA, 0x5A), Pair(0x87, 0x84)}, {Pair(0xFA, 0x5B), Pair(0x81, 0xE6)},
        {Pair(0xEE, 0xF9), Pair(0x81, 0xCA)},
    };
    for (unsigned k = 0; k < 10; ++k) {
        // Upper-case Roman numerals: NEC row 13; lower-case ones: the IBM rows.
        oneWay.emplace(Pair(0xFA, 0x4A + k), Pair(0x87, 0x54 + k));
        oneWay.emplace(Pair(0xEE, 0xEF + k), Pair(0xFA, 0x40 + k));
    }
    for (unsigned k = 0; k < 3; ++k) {
        oneWay.emplace(Pair(0xEE, 0xFA + k), Pair(0xFA, 0x55 + k));
    }
    // The NEC selection's kanji 0xED40..0xEEEC are the IBM kanji 0xFA5C..0xFC4B in order.
    std::vector<std::string> nec = PairsOf(0xED, 0x40, 0xFC);
    for (const std::string& p : PairsOf(0xEE, 0x40, 0xEC)) {
        nec.push_back(p);
    }
    std::vector<std::string> ibm = PairsOf(0xFA, 0x5C, 0xFC);
    for (const std::string& p : PairsOf(0xFB, 0x40, 0xFC)) {
        ibm.push_back(p);
    }
    for (const std::string& p : PairsOf(0xFC, 0x40, 0x4B)) {
        ibm.push_back(p);
    }
    ASSERT_EQ(nec.size(), ibm.size());
    for (std::size_t i = 0; i < nec.size(); ++i) {
        oneWay.emplace(nec[i], ibm[i]);
    }

    int assigned = 0;
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
        if (lead >= 0xA0 && lead < 0xE0) {
            continue;
        }
        for (const std::string& bytes : PairsOf(lead, 0x40, 0xFC)) {
            const std::string text = Decode(bytes);
            if (text.rfind("\uFFFD", 0) == 0) {  // not assigned
                continue;
            }
            ++assigned;
            SCOPED_TRACE(Hex(bytes));
            const auto found = oneWay.find(bytes);
            const std::string expected = found == oneWay.end() ? bytes : found->second;
            const EncodeResult back = Encode(text);
            EXPECT_EQ(Hex(back.bytes), Hex(expected));
            EXPECT_TRUE(back.unmappable.empty());
        }
    }
    // JIS X 0208 (6879 characters), NEC row 13 (83), the NEC selection (374), the IBM
    // rows (388) and the user-defined area (1880).
    EXPECT_EQ(assigned, 6879 + 83 + 374 + 388 + 1880);
}

TEST(Cp932AllSingleBytes, RoundTrip) {
    for (unsigned b = 0; b <= 0xFF; ++b) {
        if (b >= 0x80 && (b < 0xA1 || b > 0xDF)) {
            continue;
        }
        SCOPED_TRACE(b);
        const std::string byte(1, static_cast<char>(b));
        const std::string text = Decode(byte);
        EXPECT_EQ(Hex(Encode(text).bytes), Hex(byte));
    }
}

// Long texts go through the converter in runs and pieces; the result must be the same as
// converting each piece of the text alone.
TEST(Cp932LongText, SameAsPieceByPiece) {
    const std::vector<std::string_view> pieces = {
        "漢字かな交じり文",
        "ﾊﾝｶｸｶﾅ",
        "\r\n",
        "ASCII",
        " ",
        "\u301C",
        "\u00A5",
        "\u2212\u2016\u00A2\u00A3\u00AC\u2014",
        "a rather long run of plain ASCII text, longer than thirty-two bytes",
        "\u00E9",
        "\u0085\u203E\u0800",
        "\x80",
        "\xE0\x82\xA5",  // an overlong yen sign
        "\xED\xA0\x80",
        "\U0001F600",
        "①ⅰ",
        "\xE3\x81"
        "A",
        "。"};
    std::string text;
    std::string expectedBytes;
    std::vector<char32_t> expectedUnmappable;
    std::uint32_t seed = 12345;
    while (text.size() < 300000) {
        seed = seed * 1103515245u + 12345u;
        const std::string_view piece = pieces[(seed >> 16) % pieces.size()];
        text += piece;
        const EncodeResult one = Encode(piece);
        expectedBytes += one.bytes;
        for (const char32_t c : one.unmappable) {
            if (std::find(expectedUnmappable.begin(), expectedUnmappable.end(), c) ==
                expectedUnmappable.end()) {
                expectedUnmappable.push_back(c);
            }
        }
    }
    const EncodeResult whole = Encode(text);
    ASSERT_EQ(whole.bytes.size(), expectedBytes.size());
    EXPECT_TRUE(whole.bytes == expectedBytes);
    EXPECT_EQ(whole.unmappable, expectedUnmappable);

    // Decoding the bytes again, with bad bytes spread through them.
    std::string bytes;
    std::string expectedText;
    const std::vector<std::string_view> bytePieces = {
        "\x8A\xBF\x8E\x9A",
        "\xCA\xDE",
        "\r\n",
        "plain",
        "\x80",
        "\x81\x60",
        "\x85\x40",
        "\xEB\x9F",
        "\x81",
        "a run of ASCII bytes well beyond thirty-two in length"};
    while (bytes.size() < 300000) {
        seed = seed * 1103515245u + 12345u;
        const std::string_view piece = bytePieces[(seed >> 16) % bytePieces.size()];
        bytes += piece;
        expectedText += Decode(piece);
        if (piece == "\x81") {
            // A lone lead byte would take the next byte as its trail; keep it alone.
            bytes += "\r";
            expectedText += "\r";
        }
    }
    const std::string decoded = Decode(bytes);
    ASSERT_EQ(decoded.size(), expectedText.size());
    EXPECT_TRUE(decoded == expectedText);
}

// The converter works through long texts in segments of 64 KiB; a character whose bytes
// stand on both sides of a segment's end must convert whole, in either direction, for each
// place it can start (so the UTF-8 of "漢" and "ソ" and the CP932 pair cross it every way).
TEST(Cp932LongText, CharactersAcrossTheSegmentEndsConvertWhole) {
    constexpr std::size_t kSegment = 64 * 1024;
    const std::string_view text = "漢ソｶ。";
    const std::string_view bytes = "\x8A\xBF\x83\x5C\xB6\x81\x42";
    for (const std::size_t end : {kSegment, 2 * kSegment, 3 * kSegment}) {
        for (std::size_t before = 1; before <= 4; ++before) {
            SCOPED_TRACE(std::to_string(end) + " - " + std::to_string(before));
            const std::string pad(end - before, 'a');
            const std::string utf8 = pad + std::string(text) + "z";
            const std::string cp932 = pad + std::string(bytes) + "z";
            EXPECT_TRUE(Decode(cp932) == utf8);
            const EncodeResult encoded = Encode(utf8);
            EXPECT_TRUE(encoded.bytes == cp932);
            EXPECT_TRUE(encoded.unmappable.empty());
        }
    }
}

// Half-width katakana and bad bytes grow threefold in UTF-8, far beyond what a Japanese
// text needs; long runs of them must still come out whole.
TEST(Cp932LongText, ThreefoldGrowth) {
    const std::string halfWidth(200000, '\xB1');
    std::string expected;
    for (std::size_t i = 0; i < halfWidth.size(); ++i) {
        expected += "\uFF71";
    }
    EXPECT_TRUE(Decode(halfWidth) == expected);

    const std::string bad(200000, '\xFF');
    std::string replacements;
    for (std::size_t i = 0; i < bad.size(); ++i) {
        replacements += "\uFFFD";
    }
    EXPECT_TRUE(Decode(bad) == replacements);
}

// Every lead byte with every following byte, and every single byte, each in a context that
// ends it: the input that shows where reencoding could part from decoding and encoding.
std::string EveryShortSequence() {
    std::string bytes;
    for (unsigned first = 0; first <= 0xFF; ++first) {
        bytes += static_cast<char>(first);
        bytes += 'A';
        if (first >= 0x80) {
            for (unsigned second = 0; second <= 0xFF; ++second) {
                bytes += static_cast<char>(first);
                bytes += static_cast<char>(second);
                bytes += '\n';
            }
        }
    }
    return bytes;
}

// Reencodes in pieces of at most `piece` bytes (at least 2, so that each step takes some).
std::string ReencodeInPieces(Encoder& encoder, std::string_view bytes, std::size_t piece) {
    std::string out;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t length = std::min(piece, bytes.size() - at);
        const bool more = at + length < bytes.size();
        at += encoder.AppendReencoded(bytes.substr(at, length), more, out);
    }
    return out;
}

TEST(Encoder, ReencodingGivesWhatDecodingAndEncodingGive) {
    std::string bytes = EveryShortSequence();
    // And a Japanese text, whose characters mostly go over as they are.
    const std::string japanese =
        Encode("【　作　　者　】山田ﾊﾟｿｺﾝ①ⅰ\u301C～￢\\100 解凍してください。\r\n").bytes;
    for (int i = 0; i < 50; ++i) {
        bytes += japanese;
    }
    // NEC and IBM rows decode to the same characters; the code Encode picks is written.
    const std::string_view twins = "\xED\x40\xFA\x5C\x87\x90\x81\xE0\xEE\xEF\xFA\x40";
    ASSERT_NE(Hex(Encode(Decode(twins)).bytes), Hex(twins));
    bytes += twins;
    const EncodeResult expected = Encode(Decode(bytes));
    ASSERT_GT(expected.unmappable.size(), 0u);

    for (const std::size_t piece :
         {bytes.size(), std::size_t{65536}, std::size_t{2}, std::size_t{3}, std::size_t{5}}) {
        SCOPED_TRACE(piece);
        Encoder encoder;
        const std::string got = ReencodeInPieces(encoder, bytes, piece);
        ASSERT_EQ(got.size(), expected.bytes.size());
        EXPECT_TRUE(got == expected.bytes);
        EXPECT_EQ(encoder.TakeUnmappable(), expected.unmappable);
    }
    Encoder encoder;
    std::string out;
    EXPECT_EQ(encoder.AppendReencoded(japanese, false, out), japanese.size());
    EXPECT_EQ(Hex(out), Hex(japanese)) << "a text in Windows' own codes goes over unchanged";
    EXPECT_EQ(encoder.AppendReencoded("A\x88", true, out), 1u) << "the lead byte waits";
}

// Kanji whose second byte is a lead byte too (亜 88 9F, 珥 E0 E0) make long rows of lead
// bytes, where only counting from the row's first byte tells which bytes start characters.
// A character that does not go over as it is, at every place in such a text and after
// either count of bytes before it, is found and rewritten as decoding and encoding would.
TEST(Encoder, ReencodingFindsEachCharacterAtEveryPlaceInRowsOfLeadBytes) {
    const std::string_view twin = "\xED\x40";  // NEC's row; Windows writes FA 5C
    ASSERT_NE(Hex(Encode(Decode(twin)).bytes), Hex(twin));
    const std::vector<std::pair<std::string_view, std::string_view>> odd = {
        {"twin", twin},
        {"lead byte before LF", "\x88\n"},
        {"unassigned pair", "\x85\x40"},
        {"byte CP932 never uses", "\xA0"},
        {"lone high byte", "\x80"},
        {"lead byte before ASCII",
         "\xE0"
         "A"},
    };
    for (const auto& [name, character] : odd) {
        for (const std::string_view before : {"", "A", "\xB1"}) {  // ｱ: one high byte
            for (int kanji = 0; kanji <= 70; ++kanji) {
                std::string bytes(before);
                for (int i = 0; i < kanji; ++i) {
                    bytes += i % 3 == 2 ? "\xE0\xE0" : "\x88\x9F";
                }
                bytes += character;
                for (int i = 0; i < 70; ++i) {
                    bytes += "\x88\x9F";
                }
                const std::string expected = Encode(Decode(bytes)).bytes;
                Encoder encoder;
                std::string got;
                ASSERT_EQ(encoder.AppendReencoded(bytes, false, got), bytes.size());
                ASSERT_EQ(Hex(got), Hex(expected))
                    << name << " after " << kanji << " kanji, " << before.size() << " bytes first";
            }
        }
    }
}

TEST(Encoder, TextInPiecesGivesWhatTheWholeTextGives) {
    std::string text;
    for (int i = 0; i < 3000; ++i) {
        text += "第" + std::to_string(i) + "行：ｾｯﾄｱｯﾌﾟ\u00E9\U0001F600\u301C、plain ascii\r\n";
    }
    const EncodeResult whole = Encode(text);
    Encoder encoder;
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = std::min(text.size(), at + 1000);
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
            ++end;  // a piece ends between characters
        }
        encoder.Append(std::string_view(text).substr(at, end - at), out);
        at = end;
    }
    EXPECT_TRUE(out == whole.bytes);
    EXPECT_EQ(encoder.TakeUnmappable(), whole.unmappable);
}

// The UTF-8 Qt makes of UTF-16: a surrogate without its partner becomes "?".
std::string Utf8OfUnits(std::u16string_view units) {
    std::string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char32_t c = units[i];
        if (c >= 0xD800 && c <= 0xDFFF) {
            if (c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
                units[i + 1] <= 0xDFFF) {
                AppendUtf8(0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00u), out);
                ++i;
            } else {
                out += '?';
            }
            continue;
        }
        AppendUtf8(c, out);
    }
    return out;
}

struct Utf16Case {
    const char* name;
    std::u16string_view units;
    std::string_view cp932;
    std::vector<char32_t> unmappable;
};

const Utf16Case kUtf16Cases[] = {
    {"Ascii", u"Setup.exe 100%~\x7F", "Setup.exe 100%~\x7F", {}},
    {"Nul", std::u16string_view(u"a\0b", 3), std::string_view("a\0b", 3), {}},
    {"Kana", u"あア\uFF71\uFF9F", "\x82\xA0\x83\x41\xB1\xDF", {}},
    {"Kanji", u"漢字", "\x8A\xBF\x8E\x9A", {}},
    {"Neighbours",
     u"\u301C\u2212\u2016\u00A2\u00A3\u00AC\u2014\u00A5",
     "\x81\x60\x81\x7C\x81\x61\x81\x91\x81\x92\x81\xCA\x81\x5C\x5C",
     {}},
    {"NeighboursOwnForms",
     u"\uFF5E\uFF0D\u2225\uFFE2\u2015",
     "\x81\x60\x81\x7C\x81\x61\x81\xCA\x81\x5C",
     {}},
    {"CannotHold",
     u"caf\u00E9\u203E\u0085\u00A6",
     "caf????",
     {U'\u00E9', U'\u203E', U'\u0085', U'\u00A6'}},
    {"Astral", u"a\U0001F600b", "a?b", {U'\U0001F600'}},
    {"EachOnceInOrderOfFirstUse",
     u"\u00E9\U0001F600\u00E9x\U0001F600\u00C0",
     "???x??",
     {U'\u00E9', U'\U0001F600', U'\u00C0'}},
    {"ReplacementCharacter", u"\uFFFD字", "?\x8E\x9A", {U'\uFFFD'}},
    // As Qt writes them in UTF-8: "?", and nothing listed.
    {"LoneHighAtEnd", u"字\xD83D", "\x8E\x9A?", {}},
    {"LoneHighBeforeAscii",
     u"\xD800"
     u"A",
     "?A",
     {}},
    {"LoneLow", u"\xDC00字", "?\x8E\x9A", {}},
    {"PairBackwards", u"\xDE00\xD83D", "??", {}},
    {"HighHighLow", u"\xD83D\xD83D\xDE00", "??", {U'\U0001F600'}},
};

void PrintTo(const Utf16Case& c, std::ostream* os) {
    *os << c.name;
}

class AppendUtf16Test : public testing::TestWithParam<Utf16Case> {};

TEST_P(AppendUtf16Test, WritesWhatAppendWritesForItsUtf8) {
    const Utf16Case& c = GetParam();
    Encoder encoder;
    std::string out = "x";
    encoder.AppendUtf16(c.units, out);
    EXPECT_EQ(Hex(out), Hex("x" + std::string(c.cp932)));
    EXPECT_EQ(encoder.TakeUnmappable(), c.unmappable);
    // At every place of a block of ASCII or a run of kanji, and followed by either.
    for (const std::u16string& before :
         {std::u16string(), std::u16string(u"字"), std::u16string(u"字字字")}) {
        for (std::size_t ascii = 0; ascii <= 33; ++ascii) {
            const std::u16string text = before + std::u16string(ascii, u'a') +
                                        std::u16string(c.units) + u"字a" +
                                        std::u16string(ascii, u'b');
            SCOPED_TRACE(Utf8OfUnits(text));
            Encoder fromUtf16;
            Encoder fromUtf8;
            std::string got;
            std::string expected;
            fromUtf16.AppendUtf16(text, got);
            fromUtf8.Append(Utf8OfUnits(text), expected);
            ASSERT_EQ(Hex(got), Hex(expected));
            ASSERT_EQ(fromUtf16.TakeUnmappable(), fromUtf8.TakeUnmappable());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cp932, AppendUtf16Test, testing::ValuesIn(kUtf16Cases),
                         [](const auto& param) { return std::string(param.param.name); });

// Each piece is taken on its own, as Append takes the UTF-8 of each: a pair cut between two
// pieces is two lone surrogates.
TEST(Encoder, Utf16InPiecesGivesWhatTheUtf8OfEachPieceGives) {
    std::u16string text;
    for (int i = 0; i < 300; ++i) {
        text += u"第" + std::u16string(static_cast<std::size_t>(i % 7), u'0') +
                u"行：ｾｯﾄｱｯﾌﾟ\u00E9\U0001F600\u301C\xD800、plain ascii\r\n";
    }
    for (const std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{17},
                                    std::size_t{1000}, text.size()}) {
        SCOPED_TRACE(piece);
        Encoder fromUtf16;
        Encoder fromUtf8;
        std::string got;
        std::string expected;
        for (std::size_t at = 0; at < text.size(); at += piece) {
            const std::u16string_view units = std::u16string_view(text).substr(at, piece);
            fromUtf16.AppendUtf16(units, got);
            fromUtf8.Append(Utf8OfUnits(units), expected);
        }
        EXPECT_TRUE(got == expected);
        EXPECT_EQ(fromUtf16.TakeUnmappable(), fromUtf8.TakeUnmappable());
    }
    Encoder encoder;
    std::string out;
    encoder.AppendUtf16(u"a\xD83D", out);
    encoder.AppendUtf16(u"\xDE00z", out);
    EXPECT_EQ(out, "a??z");
    EXPECT_TRUE(encoder.TakeUnmappable().empty());
}

// A file decoded as it is read: every cut between two pieces, a lead byte on either side
// of it included, gives what the whole gives.
TEST(Decoder, PiecesGiveWhatTheWholeGives) {
    std::string bytes = EveryShortSequence();
    bytes += Encode("【　作　　者　】山田ﾊﾟｿｺﾝ①ⅰ解凍してください。\r\n").bytes;
    for (const std::string_view end : {"", "\x88", "\x88\x9F",
                                       "\x88"
                                       "A",
                                       "\x85\x40", "\xA0"}) {
        const std::string all = bytes + std::string(end);
        const std::string expected = Decode(all);
        for (const std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{3},
                                        std::size_t{7}, std::size_t{65536}, all.size()}) {
            SCOPED_TRACE(Hex(std::string(end)) + " in pieces of " + std::to_string(piece));
            Decoder decoder;
            std::string out;
            for (std::size_t at = 0; at < all.size(); at += piece) {
                decoder.Append(std::string_view(all).substr(at, piece), out);
            }
            decoder.Finish(out);
            ASSERT_EQ(out.size(), expected.size());
            EXPECT_TRUE(out == expected);
            EXPECT_TRUE(decoder.replaced());
        }
    }
    Decoder decoder;
    std::string out;
    decoder.Append("\x82", out);
    EXPECT_EQ(out, "") << "the lead byte waits for its trail";
    decoder.Append("\xA0", out);
    EXPECT_EQ(out, "\u3042");
    EXPECT_FALSE(decoder.replaced());
    decoder.Append("\x82", out);
    decoder.Finish(out);
    EXPECT_EQ(out, "\u3042\uFFFD") << "a lead byte at the end has no trail";
    EXPECT_TRUE(decoder.replaced());
}

// UTF-8 of characters of the basic plane, as UTF-16.
std::u16string Utf16Of(std::string_view utf8) {
    std::u16string units;
    for (std::size_t at = 0; at < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[at]);
        const std::size_t length = b < 0x80 ? 1 : b < 0xE0 ? 2 : 3;
        char32_t c = length == 1 ? b : length == 2 ? (b & 0x1Fu) : (b & 0x0Fu);
        for (std::size_t i = 1; i < length; ++i) {
            c = c << 6 | (static_cast<unsigned char>(utf8[at + i]) & 0x3Fu);
        }
        units += static_cast<char16_t>(c);
        at += length;
    }
    return units;
}

// The viewer's UTF-16 is the text Decode reads, bad bytes and a lead byte at the end
// included.
TEST(DecodeUtf16, GivesTheTextDecodeGives) {
    std::vector<std::string> cases = {EveryShortSequence()};
    for (const BadBytesCase& c : kBadBytes) {
        cases.emplace_back(c.cp932);
    }
    for (const std::string_view end : {"\x88", "\xB1", "A", "\x85\x40"}) {
        cases.push_back(Encode("解凍してください。ｾｯﾄｱｯﾌﾟ不要\r\n").bytes + std::string(end));
    }
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(Hex(bytes.substr(0, 16)));
        std::u16string out(bytes.size(), u'\0');
        out.resize(DecodeUtf16(bytes, out.data()));
        EXPECT_TRUE(out == Utf16Of(Decode(bytes)));
    }
}

// No state is shared between calls: threads converting at once get what one thread gets.
TEST(Cp932Threads, ConcurrentCallsGiveTheSameResults) {
    std::string text;
    for (int i = 0; i < 2000; ++i) {
        text += "【　作　　者　】山田\u00E9ﾊﾟｿｺﾝ①ⅰ\u301C\r\n";
    }
    const EncodeResult expected = Encode(text);
    const std::string expectedText = Decode(expected.bytes);
    std::vector<int> mismatches(4, 0);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < mismatches.size(); ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round) {
                const EncodeResult result = Encode(text);
                if (result.bytes != expected.bytes || result.unmappable != expected.unmappable ||
                    Decode(result.bytes) != expectedText) {
                    ++mismatches[t];
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(mismatches, std::vector<int>(4, 0));
    EXPECT_EQ(expected.unmappable, std::vector<char32_t>{U'\u00E9'});
}

TEST(AppendUtf8, WritesEachLengthAndReplacesWhatIsNoCharacter) {
    const struct {
        char32_t codePoint;
        const char* utf8;
    } cases[] = {
        {U'A', "A"},
        {0xE9, "\xC3\xA9"},
        {0x3042, "\xE3\x81\x82"},
        {0x1F600, "\xF0\x9F\x98\x80"},
        {0xD800, "\xEF\xBF\xBD"},
        {0x110000, "\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<unsigned>(c.codePoint));
        std::string out = "x";
        cp932::AppendUtf8(c.codePoint, out);
        EXPECT_EQ(out, std::string("x") + c.utf8);
    }
}

}  // namespace
}  // namespace brevalo::cp932
