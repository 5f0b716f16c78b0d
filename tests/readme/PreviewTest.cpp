// The preview: exactly the text of the file Save writes, the places CP932 cannot hold
// marked with their fields, and the facts readers expect that the sheet leaves empty.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "codepage/Cp932.h"
#include "fileutil/FileIo.h"
#include "fileutil/TempFolder.h"
#include "readme/ReadMeFile.h"
#include "readme/ReadMePreview.h"
#include "support/CheckedTemplate.h"
#include "support/SavedReadMe.h"
#include "support/SheetMaker.h"

namespace brevalo {
namespace {

using test::CheckedTemplate;
using test::SheetMaker;
using test::TempFolder;

// The expected side of the comparisons: the sheet goes through a real save to disk and the file is
// read back. The name is fixed, so the bytes must be read before the next save into the same
// folder.
std::string SavedBytes(const TempFolder& dir, const ReadMeSheet& sheet, const char* cut1,
                       const char* cut2) {
    const std::string path = dir.PathOf("ReadMe.txt");
    EXPECT_TRUE(test::SaveReadMeAt(path, sheet, cut1, cut2).ok());
    return *ReadWholeFile(path);
}

TEST(Preview, ShowsTheDecodedBytesSaveWritesForRandomSheets) {
    TempFolder dir;
    SheetMaker maker(2004);
    std::string big;
    // The loop stops at the first size of 3 MiB or more, so the text ends on a whole line. Its
    // lines mix full-width and half-width kana, a backslash, a tilde and a heading look-alike.
    while (big.size() < 3 * 1024 * 1024) {
        big += "テンプレート ｶﾅ \\ ~ 【 ｲﾝｽﾄｰﾙ方法 】\r\n";
    }
    TempFolder templates;
    const TemplateSource bigFile =
        CheckedTemplate(templates, TemplateFile::Install, cp932::Encode(big).bytes);
    const std::pair<const char*, const char*> counts[] = {{"40", "80"}, {"0", "3"}, {"1", "1"}};
    for (int run = 0; run < 200; ++run) {
        ReadMeSheet sheet = maker.Make();
        // Of the 200 runs, ten take this branch: 0, 20, 40 and so on to 180. As 20 leaves 2 when
        // divided by 3, runs 0, 20 and 40 meet the count pairs 0, 2 and 1, so the big templates
        // see all three pairs.
        if (run % 20 == 0) {  // a few sheets with big templates waiting as their file
            sheet.txtInstall.clear();
            sheet.waiting.txtInstall = bigFile;
            sheet.chkResponsibility = CheckState::Unchecked;
            sheet.txtResponsibility.clear();
            sheet.waiting.txtResponsibility = bigFile;
        }
        const auto [cut1, cut2] = counts[run % 3];
        const auto preview = PreviewReadMe(sheet, cut1, cut2);
        ASSERT_TRUE(preview.has_value()) << run;
        EXPECT_EQ(preview->bytes, SavedBytes(dir, sheet, cut1, cut2)) << "run " << run;
        EXPECT_TRUE(preview->marks.empty());
    }
}

TEST(Preview, MarksEachCharacterCp932CannotHoldWithItsFields) {
    TempFolder dir;
    ReadMeSheet sheet = BlankSheet({2004, 11, 30});
    sheet.txtSoftName = "𠮷野家?";  // a "?" of the user's own is no mark
    sheet.chkIntro = CheckState::Checked;
    // The name gives one mark and this text two, which makes the three expected below. The "～" is
    // in CP932 and must add none.
    sheet.txtIntro = "😀 と 𠮷\r\n～";
    const auto preview = PreviewReadMe(sheet, "40", "80");
    ASSERT_TRUE(preview.has_value());
    EXPECT_EQ(preview->bytes, SavedBytes(dir, sheet, "40", "80"));
    ASSERT_EQ(preview->marks.size(), 3u);
    for (std::size_t mark : preview->marks) {
        EXPECT_EQ(preview->bytes[mark], '?');
    }
    const std::string bytes = preview->bytes;
    // Marks are byte offsets into the CP932 output, so the search text is encoded too before its
    // position is compared.
    const std::size_t name = bytes.find(cp932::Encode("?野家?").bytes);
    ASSERT_NE(name, std::string::npos);
    EXPECT_EQ(preview->marks[0], name);
    // The lengths are CP932 bytes: "? と" is 1 + 1 + 2 = 4, and "?" with CR LF is 3.
    EXPECT_EQ(bytes.substr(preview->marks[1], 4), cp932::Encode("? と").bytes);
    EXPECT_EQ(bytes.substr(preview->marks[2], 3), cp932::Encode("?\r\n").bytes);
    // Three marks give two notes, since a note stands for a character and not for a place: 𠮷
    // occurs in two fields and its single note lists both.
    ASSERT_EQ(preview->notes.size(), 2u);
    EXPECT_EQ(UnmappableNoteText(preview->notes[0]),
              "「𠮷」(U+20BB7) は「?」になります（ソフト名、紹介・特徴）");
    EXPECT_EQ(UnmappableNoteText(preview->notes[1]),
              "「😀」(U+1F600) は「?」になります（紹介・特徴）");
}

TEST(Preview, AnUnusableCountIsTheFailureSaveWouldMeet) {
    const auto preview = PreviewReadMe(BlankSheet({2004, 11, 30}), "abc", "80");
    ASSERT_FALSE(preview.has_value());
    EXPECT_EQ(preview.error().key, CutLineKey::CutLine1);
}

TEST(Preview, HintsNameTheExpectedFactsLeftEmpty) {
    const std::string reach =
        "作者への連絡先（ホームページ、サポートページ、メールアドレス）がありません。";
    // Mail is the one contact filled in, so unchecking or clearing it is enough to bring up the
    // contact hint.
    const auto filled = [] {
        ReadMeSheet sheet = BlankSheet({2004, 11, 30});
        sheet.txtSoftName = "Brevalo";
        sheet.txtVersion = "1.2.1";
        sheet.txtMaker = "作者";
        sheet.txtConfirm = "Windows 11";
        sheet.txtMail = "a@example.jp";
        return sheet;
    };
    // The lambdas capture nothing, so they convert to the plain function pointer. Hints are
    // compared in order, and a name of one half-width and one full-width space counts as empty.
    const struct {
        const char* name;
        void (*change)(ReadMeSheet&);
        std::vector<std::string> hints;
    } cases[] = {
        {"all there", [](ReadMeSheet&) {}, {}},
        {"name blank", [](ReadMeSheet& s) { s.txtSoftName = " 　"; }, {"ソフト名が空です。"}},
        {"version and author",
         [](ReadMeSheet& s) {
             s.txtVersion.clear();
             s.txtMaker.clear();
         },
         {"バージョンが空です。", "作者が空です。"}},
        {"tested systems", [](ReadMeSheet& s) { s.txtConfirm.clear(); }, {"動作確認OSが空です。"}},
        {"mail not printed", [](ReadMeSheet& s) { s.chkMail = CheckState::Unchecked; }, {reach}},
        {"only the blank home page",
         [](ReadMeSheet& s) {
             s.txtMail.clear();
             s.txtWWW = "http://";
         },
         {reach}},
        {"a home page",
         [](ReadMeSheet& s) {
             s.txtMail.clear();
             s.txtWWW = "http://example.jp/";
         },
         {}},
    };
    for (const auto& c : cases) {
        ReadMeSheet sheet = filled();
        c.change(sheet);
        EXPECT_EQ(MissingFacts(sheet), c.hints) << c.name;
    }
}

}  // namespace
}  // namespace brevalo
