// A template file's bytes taken as their own encoding only when Store would write exactly
// them for the text they show, and an edit of some lines written into them in place giving
// what encoding the whole edited text gives.
#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/TemplateFile.h"
#include "settings/TemplateLines.h"
#include "support/TemplateText.h"

namespace brevalo {
namespace {

// What Store would write for the text the bytes show, as the long way makes it.
std::string WrittenAgain(std::string_view bytes) {
    return EncodeTemplate(DecodeTemplate(bytes)).bytes;
}

TEST(TemplateLines, TakenOnlyWhenTheBytesAreWrittenAsThemselves) {
    // Lines: the file's own bytes; Rewritten: its text written again.
    enum class Expect { Lines, Rewritten, None, AsThePlatformRoundTrips };
    const struct {
        const char* what;
        std::string bytes;
        Expect expect;
        std::size_t lines;  // and as many units as the text has, a line end one
    } cases[] = {
        {"empty", "", Expect::Lines, 1},
        {"one line without an end", "abc", Expect::Lines, 1},
        {"CR LF between", "a\r\nb", Expect::Lines, 2},
        {"CR LF last", "a\r\n", Expect::Lines, 2},
        {"only line ends", "\r\n\r\n", Expect::Lines, 3},
        // 一行目 ｶﾅ 表 (its trail byte is a backslash) and a question mark of the file's own.
        {"kanji, kana, 0x5C trail, ?", "\x88\xEA\x8D\x73\x96\xDA\r\n\xB6\xC5\x95\x5C?",
         Expect::Lines, 2},
        {"NUL", std::string("a\0b", 3), Expect::Lines, 1},
        // Runs of ASCII longer than a word, line ends inside and at their edges.
        {"long ASCII lines", "abcdefg\r\nhijklmnopq\r\n\r\nrstuvwxyz0123456789\r\n", Expect::Lines,
         5},
        {"long ASCII lines, LF",
         "abcdefg\nhijklmnopq\n\nrstuvwxyz01234567\x88\xEA"
         "89\n",
         Expect::Rewritten, 5},
        {"lone CR", "a\rb", Expect::None, 0},
        {"lone LF", "a\nb", Expect::Rewritten, 2},
        {"LF last", "a\n", Expect::Rewritten, 2},
        {"CR LF and LF", "a\r\nb\nc", Expect::Rewritten, 3},
        {"CR at the end", "a\r", Expect::None, 0},
        {"LF CR", "a\n\rb", Expect::None, 0},
        {"CR CR LF", "a\r\r\nb", Expect::None, 0},
        {"lead byte at the end", "a\x88", Expect::None, 0},
        {"lead byte before a line end", "\x88\r\nb", Expect::None, 0},
        {"lead byte without its trail", "\x88 b", Expect::None, 0},
        // 纊 as NEC's selection of IBM's extension; the encoder writes IBM's own pair.
        {"NEC-selected twin of an IBM pair", "\xED\x40", Expect::Rewritten, 1},
        {"the IBM pair itself", "\xFA\x5C", Expect::Lines, 1},
        // ∵ in NEC's row 13; the encoder writes JIS's pair 0x81E6.
        {"NEC row 13 twin", "\x87\x9A", Expect::Rewritten, 1},
        {"a twin after a line end, LF after", "a\r\n\x87\x9A\nb", Expect::Rewritten, 3},
        {"single 0x80", "a\x80", Expect::AsThePlatformRoundTrips, 1},
        {"single 0xA0", "a\xA0", Expect::AsThePlatformRoundTrips, 1},
        {"single 0xFD", "a\xFD", Expect::AsThePlatformRoundTrips, 1},
        {"single 0xFF", "a\xFF", Expect::AsThePlatformRoundTrips, 1},
        // Well-formed UTF-8 that is no CP932: read as UTF-8, its text written as CP932.
        {"UTF-8 file", "解凍して、フォルダーごと置いてください。\r\n二行目", Expect::Rewritten, 2},
        {"UTF-8 file, LF", "解凍して、\nフォルダーごと置いてください。\n", Expect::Rewritten, 3},
        {"UTF-8 file, a lone CR", "解凍して、フォルダーごと置いてください。\r二行目", Expect::None,
         0},
        {"UTF-8 file, a character CP932 cannot hold",
         "解凍して、フォルダーごと置いてください。♥\r\n", Expect::None, 0},
        {"UTF-8 file, a no-break space", "解凍して、フォルダーごと置いてください。\u00A0です",
         Expect::None, 0},
        {"UTF-8 file, a line separator", "解凍して、フォルダーごと置いてください。\u2028です",
         Expect::None, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<TemplateLines> lines = TemplateLines::OfFile(c.bytes);
        Expect expect = c.expect;
        if (expect == Expect::AsThePlatformRoundTrips) {
            expect = WrittenAgain(c.bytes) == c.bytes ? Expect::Lines
                     : EncodeTemplate(DecodeTemplate(c.bytes)).unmappable.empty()
                         ? Expect::Rewritten
                         : Expect::None;
        }
        ASSERT_EQ(lines.has_value(), expect != Expect::None);
        if (lines) {
            EXPECT_EQ(lines->lines(), c.lines);
            const std::string text = DecodeTemplate(c.bytes);
            std::size_t units = 0;
            for (std::size_t i = 0; i < text.size(); ++i) {
                // UTF-8 lead bytes, four-byte ones twice; CR LF once.
                const auto b = static_cast<unsigned char>(text[i]);
                units += static_cast<std::size_t>(((b & 0xC0) != 0x80 && b != '\r') + (b >= 0xF0));
            }
            EXPECT_EQ(lines->units(), units);
            EXPECT_EQ(lines->bytes(), WrittenAgain(c.bytes));
            EXPECT_EQ(lines->ownBytes(), expect == Expect::Lines);
            EXPECT_EQ(lines->ownBytes(), WrittenAgain(c.bytes) == c.bytes);
        }
    }
}

TEST(TemplateLines, ABadByteFarIntoABigFileIsFound) {
    const std::string good = EncodeTemplate(test::NumberedLines(300 * 1024)).bytes;
    ASSERT_TRUE(TemplateLines::OfFile(good).has_value());
    for (const std::string_view bad : {"\r", "\x88"}) {
        SCOPED_TRACE(bad);
        // At a line start, so that it is no character's trail byte.
        std::string bytes = good;
        bytes.insert(bytes.rfind("\r\n", bytes.size() - 100) + 2, bad);
        EXPECT_FALSE(TemplateLines::OfFile(bytes).has_value());
    }
}

// From the piece that holds an LF or a twin on, the text is written again; its lines are
// found in those bytes as in the file's own.
TEST(TemplateLines, BytesWrittenAgainFarIntoABigFileAreSplicedInto) {
    const std::string good = EncodeTemplate(test::NumberedLines(300 * 1024)).bytes;
    for (const std::string_view twinOrLf : {"\n", "\xED\x40", "\x87\x9A"}) {
        SCOPED_TRACE(twinOrLf);
        std::string bytes = good;
        bytes.insert(bytes.rfind("\r\n", bytes.size() - 100) + 2, twinOrLf);
        std::optional<TemplateLines> lines = TemplateLines::OfFile(bytes);
        ASSERT_TRUE(lines.has_value());
        EXPECT_FALSE(lines->ownBytes());
        EXPECT_TRUE(lines->bytes() == WrittenAgain(bytes));
        // The last lines lie past the piece written again.
        const std::size_t last = lines->lines() - 1;
        ASSERT_EQ(lines->Splice(last - 2, last - 1, EncodeTemplate("尾").bytes), false);
        std::string text = DecodeTemplate(bytes);
        const std::size_t end = text.rfind("\r\n");
        const std::size_t start = text.rfind("\r\n", text.rfind("\r\n", end - 1) - 1) + 2;
        text.replace(start, end - start, "尾");
        EXPECT_TRUE(lines->bytes() == EncodeTemplate(text).bytes);
    }
}

// The text's lines (UTF-8, split at CR LF) with first..last replaced by `piece`.
std::string Replaced(const std::string& text, std::size_t first, std::size_t last,
                     const std::string& piece) {
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "\r\n") == 0) {
            lines.emplace_back();
            ++i;
        } else {
            lines.back() += text[i];
        }
    }
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(first) + 1,
                lines.begin() + static_cast<std::ptrdiff_t>(last) + 1);
    lines[first] = piece;
    std::string out;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        out += (l == 0 ? "" : "\r\n") + lines[l];
    }
    return out;
}

TEST(TemplateLines, LinesSplicedInAreTheWholeEditedTextEncoded) {
    // Some 7,000 lines over several marks, the last without an end.
    const std::string big = test::NumberedLines(300 * 1024) + "最後の行";
    const std::string small = "一\r\n二\r\n\r\n三";
    const struct {
        const char* what;
        const std::string* text;
        std::size_t first;
        std::size_t last;
        std::string piece;  // UTF-8, CR LF between its lines
        bool same;
    } cases[] = {
        {"first line", &small, 0, 0, "一つ", false},
        {"last line, no end after it", &small, 3, 3, "三つ", false},
        {"an empty line filled", &small, 2, 2, "空", false},
        {"a line emptied", &small, 1, 1, "", false},
        {"two lines joined", &small, 0, 1, "一二", false},
        {"one line split in three", &small, 1, 1, "に\r\nニ\r\n２", false},
        {"all lines into one", &small, 0, 3, "全", false},
        {"the same again", &small, 1, 2, "二\r\n", true},
        {"a character CP932 writes as its IBM pair", &small, 0, 0, "\xE7\xBA\x8A", false},
        {"line 0 of a big one", &big, 0, 0, "冒頭", false},
        {"past the first mark", &big, 2500, 2501, "中ほど\r\nを二行に\r\nして三行", false},
    };
    for (const auto& c : cases) {
        for (const bool lf : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (lf ? ", LF line ends" : ""));
            std::string file = EncodeTemplate(*c.text).bytes;
            if (lf) {
                std::string lfs;
                for (std::size_t i = 0; i < file.size(); ++i) {
                    if (file.compare(i, 2, "\r\n") != 0) {
                        lfs += file[i];
                    }
                }
                file = lfs;
            }
            std::optional<TemplateLines> lines = TemplateLines::OfFile(file);
            ASSERT_TRUE(lines.has_value());
            const std::optional<bool> same =
                lines->Splice(c.first, c.last, EncodeTemplate(c.piece).bytes);
            ASSERT_TRUE(same.has_value());
            EXPECT_EQ(*same, c.same);
            const std::string expected =
                EncodeTemplate(Replaced(*c.text, c.first, c.last, c.piece)).bytes;
            EXPECT_TRUE(lines->bytes() == expected);
        }
    }
}

TEST(TemplateLines, TheBigFilesLastLineSplicedIn) {
    const std::string text = test::NumberedLines(300 * 1024) + "最後の行";
    std::optional<TemplateLines> lines = TemplateLines::OfFile(EncodeTemplate(text).bytes);
    ASSERT_TRUE(lines.has_value());
    const std::size_t last = lines->lines() - 1;
    ASSERT_EQ(lines->Splice(last, last, EncodeTemplate("最後の行だ").bytes), false);
    EXPECT_TRUE(lines->bytes() == EncodeTemplate(text + "だ").bytes);
}

TEST(TemplateLines, LinesNotThereChangeNothing) {
    std::optional<TemplateLines> lines = TemplateLines::OfFile("a\r\nb");
    ASSERT_TRUE(lines.has_value());
    EXPECT_FALSE(lines->Splice(2, 2, "c").has_value());
    EXPECT_FALSE(lines->Splice(1, 0, "c").has_value());
    EXPECT_EQ(lines->bytes(), "a\r\nb");
    ASSERT_EQ(lines->Splice(1, 1, "c"), false);
    // Spliced once, the lines are no longer known.
    EXPECT_FALSE(lines->Splice(0, 0, "d").has_value());
    EXPECT_EQ(lines->bytes(), "a\r\nc");
}

TEST(TemplateLines, BytesGivenBackAreTheLinesBeforeTheSplice) {
    const std::string text = test::NumberedLines(300 * 1024) + "最後の行";
    const std::string file = EncodeTemplate(text).bytes;
    const struct {
        const char* what;
        std::size_t first;
        std::size_t last;
        std::string piece;
    } cases[] = {{"grown", 2500, 2500, EncodeTemplate("長く\r\nなった\r\n行").bytes},
                 {"shrunk", 10, 4000, "短"},
                 {"the same", 0, 0, file.substr(0, file.find("\r\n"))}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<TemplateLines> lines = TemplateLines::OfFile(file);
        ASSERT_TRUE(lines.has_value());
        ASSERT_TRUE(lines->Splice(c.first, c.last, c.piece).has_value());
        std::string taken = lines->TakeBytes();
        EXPECT_FALSE(lines->GiveBack(taken + "x"));
        ASSERT_TRUE(lines->GiveBack(std::move(taken)));
        EXPECT_TRUE(lines->bytes() == file);
        // And spliced again as the file.
        const std::size_t last = lines->lines() - 1;
        ASSERT_EQ(lines->Splice(last, last, EncodeTemplate("最後の行だ").bytes), false);
        EXPECT_TRUE(lines->bytes() == EncodeTemplate(text + "だ").bytes);
    }
}

}  // namespace
}  // namespace brevalo
