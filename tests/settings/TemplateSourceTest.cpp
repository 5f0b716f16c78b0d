// A template source read from its file as the reset checked it: piece by piece for Save,
// byte for byte what encoding the template's text gives, and a failure that names the file
// and says why once the file is no longer the one checked.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "codepage/Cp932.h"
#include "fileutil/FilePieces.h"
#include "fileutil/TempFolder.h"
#include "settings/TemplateSource.h"
#include "support/CheckedTemplate.h"

namespace brevalo {
namespace {

using test::CheckedTemplate;
using test::TempFolder;

// Taken from the reader itself, so the boundary cases below move along if the piece size changes.
constexpr std::size_t kPiece = FilePieces::kPieceBytes;

// Appends whole copies only, so the result can run past atLeast: ten bytes of text asked for 25
// give 30. The text must not be empty, or the loop would not end.
std::string Repeated(std::string_view text, std::size_t atLeast) {
    std::string out;
    while (out.size() < atLeast) {
        out += text;
    }
    return out;
}

// Filler of ASCII up to the piece boundary, then the bytes that must straddle it.
std::string AtBoundary(std::string_view across) {
    // With kPiece - 1 filler bytes, the first byte of across is the last of the first piece and
    // its second opens the next: for "\r\n" the CR sits at offset kPiece - 1 and the LF at kPiece.
    // The z makes sure that something follows.
    return std::string(kPiece - 1, 'a') + std::string(across) + "z";
}

TEST(TemplateSource, ReadInPiecesItIsTheEncodedTextOfTheTemplate) {
    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::uint32_t seed = 11;
    const std::string kinds = "\r\n\x88\xEA\x81\x40\x7F\xFC\xED\xFA\x5C\xB6\x80\xA0\xFF a";
    std::string mixed;
    for (int i = 0; i < 300000; ++i) {
        // Unsigned arithmetic wraps at 32 bits by definition. The index comes from the upper half
        // because the low bits of such a generator repeat after short periods. From seed 11 the
        // first step gives 3548745448, shifted 54149, and modulo the 17 kinds 4, which picks 0x81.
        seed = seed * 1103515245u + 12345u;
        mixed += kinds[(seed >> 16) % kinds.size()];
    }
    // The literal for a lead byte before ASCII is written in two parts because A is a hex digit
    // and would otherwise be read into the escape.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"a lone CR at the end", "a\r"},
        {"a lead byte at the end", "a\x88"},
        {"every line end", "a\rb\nc\r\nd\n\r"},
        {"a CR ending a piece, its LF in the next", AtBoundary("\r\n")},
        {"a lone CR ending a piece", AtBoundary("\rb")},
        {"a lead byte ending a piece, its trail in the next", AtBoundary("\x88\xEA")},
        {"a lead byte and CR LF across a piece", AtBoundary("\x88\r\n")},
        {"a CR ending a piece, another opening the next", AtBoundary("\r\r\n")},
        {"a lead byte ending a piece, ASCII opening the next", AtBoundary("\x88"
                                                                          "A")},
        {"a lead byte ending a piece, a lead byte opening the next", AtBoundary("\x88\x88\xEA")},
        {"random CP932 and worse over several pieces", mixed},
        {"CP932 Japanese over several pieces",
         Repeated(cp932::Encode("解凍して\r\nｶﾅ\n").bytes, 3 * kPiece)},
        {"ASCII only over several pieces", Repeated("setup.exe\n", 3 * kPiece)},
        {"UTF-8 over several pieces", Repeated("utf-8 テンプレート〜\r", 3 * kPiece)},
    };
    TempFolder dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TemplateSource source = CheckedTemplate(dir, TemplateFile::Install, c.bytes);
        // The expected result takes the long way, with the whole content decoded and encoded at
        // once, so no piece boundary can influence it.
        const cp932::EncodeResult want = cp932::Encode(DecodeTemplate(c.bytes));
        // A new encoder for each case keeps the unmappable characters taken below to that case
        // alone.
        cp932::Encoder encoder;
        std::string got;
        std::size_t pieces = 0;
        const IoStatus status = source.AppendCp932(encoder, got, [&] {
            ++pieces;
            return true;
        });
        ASSERT_TRUE(status.ok()) << status.error().reason;
        ASSERT_EQ(got.size(), want.bytes.size());
        // Compared inside EXPECT_TRUE so that a mismatch does not print several pieces of binary
        // data; the size check above reports the lengths.
        EXPECT_TRUE(got == want.bytes);
        EXPECT_EQ(encoder.TakeUnmappable(), want.unmappable);
        // The limit grows with the file: the boundary case for CR LF has kPiece + 2 bytes and may
        // take three calls, an empty file two.
        EXPECT_LE(pieces, c.bytes.size() / kPiece + 2) << "handed over as it is read";
        // The same source is read again after streaming, first as raw bytes and then as text, so
        // one reading must not use it up.
        const auto bytes = source.Bytes();
        ASSERT_TRUE(bytes.has_value());
        EXPECT_TRUE(*bytes == c.bytes);
        const auto text = source.Text();
        ASSERT_TRUE(text.has_value());
        EXPECT_TRUE(*text == DecodeTemplate(c.bytes));
    }
}

TEST(TemplateSource, AFileNoLongerTheOneCheckedIsAFailureWithItsPathAndWhy) {
    namespace fs = std::filesystem;
    const std::string text = cp932::Encode("インストール方法\r\n").bytes;
    const struct {
        const char* what;
        // A plain function pointer, so the lambdas capture nothing and get what they need through
        // dir and path.
        void (*change)(const TempFolder& dir, const std::string& path);
        std::string reason;
    } cases[] = {
        {"removed", [](const TempFolder&, const std::string& path) { fs::remove(path); },
         TemplateGoneReason()},
        {"written again",
         [](const TempFolder& dir, const std::string&) {
             // Longer than the text that was checked, so the size changes along with the content.
             dir.Write(TemplateFileName(TemplateFile::Install), "もっと長い別の文章\r\n");
         },
         TemplateChangedReason()},
        {"replaced by a file of the same bytes",
         [](const TempFolder& dir, const std::string& path) {
             dir.Write("other", cp932::Encode("インストール方法\r\n").bytes);
             // The rename puts a different file with equal content at the path, so comparing bytes
             // alone would not notice the change.
             fs::rename(dir.PathOf("other"), path);
         },
         TemplateChangedReason()},
        {"a folder in its place",
         [](const TempFolder&, const std::string& path) {
             // The file has to go first, as a directory cannot be created where a file stands.
             // Something is at the path again afterwards, hence the reason for changed and not for
             // gone.
             fs::remove(path);
             fs::create_directory(path);
         },
         TemplateChangedReason()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        const TemplateSource source = CheckedTemplate(dir, TemplateFile::Install, text);
        // Passing here shows that the failures below come from the change and not from the setup.
        ASSERT_TRUE(source.Check().ok());
        c.change(dir, source.path());
        // Worked out from the folder and not asked of the source, so the path in the error is
        // checked independently.
        const std::string path = TemplatePath(dir.Folder(), TemplateFile::Install);
        const auto expectWhy = [&](const IoError& error) {
            EXPECT_EQ(error.path, path);
            EXPECT_EQ(error.reason, c.reason);
        };
        // Check, Bytes and AppendCp932 are tried in turn on the same source, and each must report
        // the same path and reason by itself.
        const IoStatus checked = source.Check();
        ASSERT_TRUE(checked.failed());
        expectWhy(checked.error());
        const auto bytes = source.Bytes();
        ASSERT_FALSE(bytes.has_value());
        expectWhy(bytes.error());
        cp932::Encoder encoder;
        std::string out;
        const IoStatus streamed = source.AppendCp932(encoder, out, [] { return true; });
        ASSERT_TRUE(streamed.failed());
        expectWhy(streamed.error());
    }
}

// What lets 新規作成 keep an area's text: two checks of one file that has not changed since
// either, and never a file changed in between, nor one never checked.
TEST(TemplateSource, TheSameCheckedFileIsOneUnchangedSinceBothChecks) {
    namespace fs = std::filesystem;
    const std::string text = cp932::Encode("インストール方法\r\n").bytes;
    const auto checkAgain = [](const TempFolder& dir) {
        TemplateHandle handle(dir.Folder(), TemplateFile::Install);
        // The handle is moved only after its check succeeded; a failed check yields a default
        // source, which stands for no checked file.
        return handle.Check().ok() ? TemplateSource::OfFile(std::move(handle)) : TemplateSource();
    };
    {
        TempFolder dir;
        const TemplateSource first = CheckedTemplate(dir, TemplateFile::Install, text);
        const TemplateSource second = checkAgain(dir);
        EXPECT_TRUE(first.SameCheckedFile(second));
        EXPECT_TRUE(second.SameCheckedFile(first));
        EXPECT_FALSE(first.SameCheckedFile(TemplateSource()));
        const TemplateSource unchecked =
            TemplateSource::OfFile(TemplateHandle(dir.Folder(), TemplateFile::Install));
        // Even compared with itself, a source whose handle was not checked does not count as the
        // same checked file.
        EXPECT_FALSE(unchecked.SameCheckedFile(unchecked));
    }
    const struct {
        const char* what;
        void (*change)(const TempFolder& dir, const std::string& path);
    } cases[] = {
        {"written again",
         [](const TempFolder& dir, const std::string&) {
             dir.Write(TemplateFileName(TemplateFile::Install), "もっと長い別の文章\r\n");
         }},
        {"replaced by a file of the same bytes",
         [](const TempFolder& dir, const std::string& path) {
             dir.Write("other", cp932::Encode("インストール方法\r\n").bytes);
             fs::rename(dir.PathOf("other"), path);
         }},
        {"removed", [](const TempFolder&, const std::string& path) { fs::remove(path); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        const TemplateSource before = CheckedTemplate(dir, TemplateFile::Install, text);
        // Both checks see the file before the change, so what they found cannot tell them apart;
        // the first expectation below holds only if the comparison looks at the file again.
        const TemplateSource alsoBefore = checkAgain(dir);
        c.change(dir, before.path());
        EXPECT_FALSE(before.SameCheckedFile(alsoBefore)) << "changed since both checks";
        // Here the second check comes after the change, so it meets the new file or, in the
        // removed case, none.
        EXPECT_FALSE(before.SameCheckedFile(checkAgain(dir))) << "changed between the checks";
    }
}

}  // namespace
}  // namespace brevalo
