// Reading a template's bytes now and decoding them later gives what Load reads;
// writing them as CP932 gives what encoding that text gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "codepage/Cp932.h"

#include "fileutil/TempFolder.h"
#include "settings/TemplateFile.h"
#include "support/TemplateText.h"

namespace brevalo {
namespace {

using test::TempFolder;

TEST(TemplateBytes, BytesAsOnDiskAndTheirTextAsLoadReadsIt) {
    struct Case {
        const char* what;
        std::string onDisk;
        std::string text;  // UTF-8 with CR LF
    };
    const Case cases[] = {
        {"empty file", "", ""},
        // "一行目", LF, half-width "ｶﾅ", a lone CR, "三".
        {"kanji, kana and every line end", "\x88\xEA\x8D\x73\x96\xDA\n\xB6\xC5\r\x8E\x4F\r\n",
         "\xE4\xB8\x80\xE8\xA1\x8C\xE7\x9B\xAE\r\n\xEF\xBD\xB6\xEF\xBE\x85\r\n\xE4\xB8\x89\r\n"},
        {"byte that is no CP932",
         std::string("a\x80"
                     "b",
                     3),
         "a\xEF\xBF\xBD"
         "b"},
        {"NUL kept", std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        folder.Write("strRESPONS.sav", c.onDisk);
        const auto bytes = test::TemplateBytes(folder.Folder(), TemplateFile::Responsibility);
        ASSERT_TRUE(bytes.has_value());
        EXPECT_EQ(*bytes, c.onDisk);
        EXPECT_EQ(DecodeTemplate(*bytes), c.text);
        EXPECT_EQ(test::TemplateText(folder.Folder(), TemplateFile::Responsibility), c.text);
    }
}

// Piece by piece, as a streaming writer hands the bytes over (pieces of at least 2 bytes).
std::string AsCp932InPieces(std::string_view bytes, std::size_t piece) {
    cp932::Encoder encoder;
    std::string out;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t length = std::min(piece, bytes.size() - at);
        at += AppendTemplateAsCp932(bytes.substr(at, length), at + length < bytes.size(), encoder,
                                    out);
    }
    return out;
}

TEST(TemplateBytes, WrittenAsCp932TheyAreTheEncodedTextOfTheTemplate) {
    std::vector<std::string> cases = {
        "",
        "\r",
        "\n",
        "\r\n",
        "\r\r\n",
        "\n\r",
        "a\rb\nc\r\nd",
        "\x88\r\n",
        "\x88\r",
        "\x88\n",
        "\x88",
        "\x88\xEA\r",
        "\x81\r\n\x40",
        "\xED\x40\r\xB6\n\x80\xFF",
        std::string("\0\r", 2),
    };
    // Bytes drawn at random from the kinds that matter: line ends, lead and trail bytes,
    // ASCII, half-width katakana, bytes that are no CP932.
    const std::string kinds = "\r\n\x88\xEA\x81\x40\x7F\xFC\xED\xFA\x5C\xB6\x80\xA0\xFF a";
    std::uint32_t seed = 7;
    std::string mixed;
    for (int i = 0; i < 200000; ++i) {
        seed = seed * 1103515245u + 12345u;
        mixed += kinds[(seed >> 16) % kinds.size()];
    }
    cases.push_back(mixed);
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes.size() < 20 ? bytes : "mixed");
        const std::string expected = cp932::Encode(DecodeTemplate(bytes)).bytes;
        for (const std::size_t piece : {bytes.size() + 1, std::size_t{2}, std::size_t{3},
                                        std::size_t{7}, std::size_t{65536}}) {
            SCOPED_TRACE(piece);
            const std::string got = AsCp932InPieces(bytes, piece);
            ASSERT_EQ(got.size(), expected.size());
            EXPECT_TRUE(got == expected);
        }
    }
}

// A text area's UTF-16 made into CP932: each kind of line end is CR LF, and the units next
// to them are not, at every place of a run of ASCII or kanji.
TEST(TemplateBytes, FromUtf16EachLineEndAtEachPlaceIsCrLf) {
    const struct {
        const char* what;
        std::u16string_view unit;
        std::string_view bytes;
        std::vector<char32_t> unmappable;
    } cases[] = {
        {"CR", u"\r", "\r\n", {}},
        {"LF", u"\n", "\r\n", {}},
        {"CR LF", u"\r\n", "\r\n", {}},
        {"LF CR", u"\n\r", "\r\n\r\n", {}},
        {"line separator", u"\u2028", "\r\n", {}},
        {"paragraph separator", u"\u2029", "\r\n", {}},
        {"tab", u"\t", "\t", {}},
        {"form feed", u"\f", "\f", {}},
        {"U+000E", u"\x0E", "\x0E", {}},
        {"U+2027", u"\u2027", "?", {U'\u2027'}},
        {"U+202A", u"\u202A", "?", {U'\u202A'}},
    };
    for (const auto& c : cases) {
        for (const auto& [unit, bytes] :
             {std::pair<char16_t, std::string_view>{u'a', "a"},
              std::pair<char16_t, std::string_view>{u'字', "\x8E\x9A"}}) {
            for (std::size_t before = 0; before < 9; ++before) {
                SCOPED_TRACE(std::string(c.what) + " after " + std::to_string(before));
                const std::u16string text =
                    std::u16string(before, unit) + std::u16string(c.unit) + std::u16string(9, unit);
                std::string expected;
                for (std::size_t i = 0; i < before; ++i) {
                    expected += bytes;
                }
                expected += c.bytes;
                for (std::size_t i = 0; i < 9; ++i) {
                    expected += bytes;
                }
                const cp932::EncodeResult result = EncodeTemplateUtf16(text);
                EXPECT_EQ(result.bytes, expected);
                EXPECT_EQ(result.unmappable, c.unmappable);
            }
        }
    }
}

TEST(TemplateBytes, NothingForAFileThatCannotBeRead) {
    TempFolder folder;
    EXPECT_EQ(test::TemplateBytes(folder.Folder(), TemplateFile::Install), std::nullopt);
    std::filesystem::create_directory(folder.PathOf("strKakitome.sav"));
    EXPECT_EQ(test::TemplateBytes(folder.Folder(), TemplateFile::Letter), std::nullopt);
    EXPECT_EQ(test::TemplateText(folder.Folder(), TemplateFile::Letter), std::nullopt);
}

}  // namespace
}  // namespace brevalo
