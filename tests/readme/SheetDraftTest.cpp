// The draft file: every field back as it was written, a damaged or foreign file refused
// with its reason, and the folder's drafts: which one a start offers, which are kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "codepage/Cp932.h"
#include "fileutil/TempFolder.h"
#include "readme/DraftFolder.h"
#include "readme/SheetDraft.h"
#include "settings/TemplateFile.h"
#include "support/CheckedTemplate.h"
#include "support/SheetMaker.h"

namespace brevalo {
namespace {

using test::SheetMaker;
using test::TempFolder;

// The time also goes into the software name, so a test can tell from the sheet which draft it got
// back. It is read from draft.time because the parameter has been moved from by then.
SheetDraft DraftAt(std::string time, DraftState state = DraftState::Unsaved) {
    SheetDraft draft{state, std::move(time), BlankSheet({2004, 11, 30})};
    draft.sheet.txtSoftName = "下書き " + draft.time;
    return draft;
}

TEST(SheetDraft, EveryFieldComesBackAsWritten) {
    SheetMaker maker(1130);
    const DraftState states[] = {DraftState::Unsaved, DraftState::Saved, DraftState::Declined};
    // The states take turns with the run number: run 0 is Unsaved, run 1 Saved, run 2 Declined,
    // run 3 Unsaved again.
    for (int run = 0; run < 500; ++run) {
        SheetDraft draft{states[run % 3], "2004/11/30 12:34:56", maker.Make()};
        // What the escapes must carry: backslashes before the letters they use, lone CR
        // and LF, an "=" and the end line inside a text, a chosen item's bar.
        draft.sheet.txtIntro += "\\n\\r\\\\\n=\r[end]\r\n[BrevaloDraft]";
        draft.sheet.txtMoney = "\\" + draft.sheet.txtMoney;
        // A choice is stored as its number, a bar and its text. With a second bar in the text,
        // "2|name|x" has to come back as choice 2 with the text "name|x", so just the first bar
        // may separate.
        draft.sheet.cmbReprinting.text += "|x";
        const Expected<SheetDraft, DraftDamage> back = ParseDraft(DraftText(draft));
        ASSERT_TRUE(back.has_value())
            << "run " << run << ": " << back.error().line << " " << back.error().reason;
        EXPECT_EQ(back->sheet, draft.sheet) << "run " << run;
        EXPECT_EQ(back->state, draft.state);
        EXPECT_EQ(back->time, draft.time);
    }
}

TEST(SheetDraft, WaitingTemplateBytesAreKeptAsTheAreaShowsThem) {
    ReadMeSheet sheet = BlankSheet({2004, 11, 30});
    std::string big;
    // Grows the text past 2 MiB, with a backslash and a line break in each round, so the escapes
    // are tested on a long field too.
    while (big.size() < 2 * 1024 * 1024) {
        big += "インストール　手順 ｶﾀｶﾅ \\ ~\r\n";
    }
    const test::TempFolder dir;
    // One template is stored as CP932 and the other as UTF-8, so the decoding has to tell the two
    // apart.
    const std::string install = cp932::Encode(big).bytes;
    const std::string remit = "utf-8 テンプレート\r\n";
    sheet.waiting.txtInstall = test::CheckedTemplate(dir, TemplateFile::Install, install);
    sheet.waiting.txtRemit = test::CheckedTemplate(dir, TemplateFile::Remit, remit);
    // Turns the waiting bytes into ordinary field text. It has to happen before DraftText here,
    // since the draft is expected to bring back the text and no waiting source.
    const ReadMeSheet asText = WithTemplatesAsText(sheet);
    EXPECT_EQ(asText.waiting, WaitingTemplates{});
    EXPECT_EQ(asText.txtInstall, DecodeTemplate(install));
    EXPECT_EQ(asText.txtRemit, DecodeTemplate(remit));
    // The time is carried as plain text: "t" is accepted just like a date.
    const auto back = ParseDraft(DraftText({DraftState::Unsaved, "t", asText}));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->sheet, asText);
}

TEST(SheetDraft, DamagedAndForeignFilesAreRefusedWithTheirReason) {
    const std::string whole = DraftText(DraftAt("2004/11/30 01:02:03"));
    // Changes the first occurrence of one piece of a valid draft, so each case has a single
    // defect. The piece must occur in the draft: otherwise find returns npos and replace throws.
    const auto replaced = [&](std::string_view from, std::string_view to) {
        std::string text = whole;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    const struct {
        const char* name;
        std::string bytes;
        // The line the refusal must name, or 0 where the test requires only a refusal with some
        // reason. The first three lines of a draft have fixed places, with the version on the
        // second and the state on the third.
        int line;
    } cases[] = {
        {"empty", "", 0},
        {"settings file", "[DEFAULT]\r\nMAKER=作者\r\n", 1},
        {"ReadMe", "_/_/_/_/\r\nソフト名 ： x\r\n", 1},
        {"newer version", replaced("version=1", "version=2"), 2},
        {"no version", replaced("version=1\r\n", ""), 2},
        {"unknown state", replaced("state=unsaved", "state=lost"), 3},
        {"bad escape", replaced("txtVersion=", "txtVersion=\\t"), 0},
        {"check state 3", replaced("chkRuntime=1", "chkRuntime=3"), 0},
        {"choice without its text", replaced("cmbSoftType=0|", "cmbSoftType=0"), 0},
        {"unknown field", replaced("txtMail=", "txtMailer="), 0},
        {"field twice", replaced("txtMail=", "txtMaker=\r\ntxtMail="), 0},
        {"field missing", replaced("txtMail=\r\n", ""), 0},
        {"not UTF-8", replaced("txtArcName=", "txtArcName=\x83\x41"), 0},
        {"line after the end", whole + "txtSoftName=x\r\n", 0},
        {"no end line", replaced("[end]\r\n", ""), 0},
    };
    for (const auto& c : cases) {
        const Expected<SheetDraft, DraftDamage> parsed = ParseDraft(c.bytes);
        ASSERT_FALSE(parsed.has_value()) << c.name;
        EXPECT_FALSE(parsed.error().reason.empty()) << c.name;
        if (c.line > 0) {
            EXPECT_EQ(parsed.error().line, c.line) << c.name << ": " << parsed.error().reason;
        }
    }
    // A draft cut off anywhere before its end line is never taken for a whole one.
    for (std::size_t size = 0; size + 2 < whole.size(); ++size) {
        EXPECT_FALSE(ParseDraft(std::string_view(whole).substr(0, size)).has_value()) << size;
    }
}

// Gives each test its own folder to fill with drafts, which ScanDrafts then looks through as at a
// program start.
class DraftFolderTest : public ::testing::Test {
protected:
    // The caller picks the full file name, so a test can also place drafts under another program's
    // name.
    void Put(const std::string& name, const SheetDraft& draft) {
        ASSERT_TRUE(WriteDraft(dir.PathOf(name), draft).ok());
    }
    // Lists the draft files alone, leaving out whatever else stands in the folder. The length test
    // must come first: for a shorter name such as "a.ini", size() - 6 would wrap round and substr
    // would throw.
    std::vector<std::string> Drafts() const {
        std::vector<std::string> names = dir.Names();
        names.erase(std::remove_if(names.begin(), names.end(),
                                   [](const std::string& name) {
                                       return name.size() < 6 ||
                                              name.substr(name.size() - 6) != ".draft";
                                   }),
                    names.end());
        return names;
    }

    TempFolder dir;
    // Built from dir, so it has to stay declared after it: members are initialised in the order of
    // their declaration.
    ProgramFolder folder = dir.Folder("Brevalo");
};

// Of the five drafts, two are newer than b-2 and belong to this program, but c-3 is already saved
// and own-4 is the caller's own. That leaves b-2 ahead of a-1, which is a day older.
TEST_F(DraftFolderTest, OffersTheNewestUnsavedAndRemovesSavedOnes) {
    Put("Brevalo.a-1.draft", DraftAt("2004/11/29 10:00:00"));
    Put("Brevalo.b-2.draft", DraftAt("2004/11/30 09:00:00"));
    Put("Brevalo.c-3.draft", DraftAt("2004/11/30 11:00:00", DraftState::Saved));
    Put("Brevalo.own-4.draft", DraftAt("2004/11/30 12:00:00"));
    Put("Other.d-5.draft", DraftAt("2004/11/30 13:00:00"));  // another program's
    // The second argument is the path of the running copy's own draft, which must be neither
    // offered nor removed.
    const DraftScan scan = ScanDrafts(folder, dir.PathOf("Brevalo.own-4.draft"));
    ASSERT_TRUE(scan.offer.has_value());
    EXPECT_EQ(scan.offer->path, dir.PathOf("Brevalo.b-2.draft"));
    EXPECT_EQ(scan.offer->draft.sheet.txtSoftName, "下書き 2004/11/30 09:00:00");
    EXPECT_TRUE(scan.unreadable.empty());
    // The older unsaved draft a-1 stays although it was not offered; the saved c-3 is the one that
    // goes.
    EXPECT_EQ(Drafts(), (std::vector<std::string>{"Brevalo.a-1.draft", "Brevalo.b-2.draft",
                                                  "Brevalo.own-4.draft", "Other.d-5.draft"}));
}

TEST_F(DraftFolderTest, ADeclinedDraftIsNeverOfferedAndOnlyTheNewestThreeAreKept) {
    // Four drafts already declined, for the 21st to the 24th. With the one of the 30th declined
    // below there are five, and the newest three, 30, 24 and 23, remain.
    for (int day = 21; day <= 24; ++day) {
        Put("Brevalo." + std::to_string(day) + "-1.draft",
            DraftAt("2004/11/" + std::to_string(day) + " 10:00:00", DraftState::Declined));
    }
    Put("Brevalo.30-1.draft", DraftAt("2004/11/30 10:00:00"));
    DraftScan scan = ScanDrafts(folder, "");
    ASSERT_TRUE(scan.offer.has_value());
    // The offer is moved out of the scan, so scan.offer is not used again afterwards.
    ASSERT_TRUE(DeclineDraft(folder, std::move(*scan.offer)).ok());
    EXPECT_FALSE(ScanDrafts(folder, "").offer.has_value());
    EXPECT_EQ(Drafts(), (std::vector<std::string>{"Brevalo.23-1.draft", "Brevalo.24-1.draft",
                                                  "Brevalo.30-1.draft"}));
    // Declining changes the state but keeps the text, so the user's work can still be found in the
    // file.
    const auto kept = ParseDraft(dir.Read("Brevalo.30-1.draft"));
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->state, DraftState::Declined);
    EXPECT_EQ(kept->sheet.txtSoftName, "下書き 2004/11/30 10:00:00");
}

TEST_F(DraftFolderTest, DamagedAndForeignDraftsAreReportedAndLeftAsTheyAre) {
    std::string cut = DraftText(DraftAt("2004/11/30 10:00:00"));
    // Half a draft has no end line, as after a write that broke off.
    cut.resize(cut.size() / 2);
    dir.Write("Brevalo.cut-1.draft", cut);
    dir.Write("Brevalo.foreign-2.draft", "[DEFAULT]\r\nMAKER=x\r\n");
    Put("Brevalo.good-3.draft", DraftAt("2004/11/29 10:00:00"));
    const DraftScan scan = ScanDrafts(folder, "");
    // The entries are expected in the order of the file names, cut-1 before foreign-2. Each gives
    // a reason of its own: one file is cut short, the other is no draft at all.
    ASSERT_EQ(scan.unreadable.size(), 2u);
    EXPECT_NE(scan.unreadable[0].find("Brevalo.cut-1.draft"), std::string::npos);
    EXPECT_NE(scan.unreadable[0].find("途中で切れています"), std::string::npos);
    EXPECT_NE(scan.unreadable[1].find("Brevaloの下書きではありません"), std::string::npos);
    // Two unreadable files beside it must not keep the good draft from being offered.
    ASSERT_TRUE(scan.offer.has_value());
    EXPECT_EQ(scan.offer->path, dir.PathOf("Brevalo.good-3.draft"));
    // Both files must still hold exactly their old bytes, since the notice below promises that
    // they are kept.
    EXPECT_EQ(dir.Read("Brevalo.cut-1.draft"), cut);
    EXPECT_EQ(dir.Read("Brevalo.foreign-2.draft"), "[DEFAULT]\r\nMAKER=x\r\n");
    const Notice notice = UnreadableDraftsNotice(scan.unreadable);
    EXPECT_NE(notice.text.find("そのまま残します"), std::string::npos);
    EXPECT_NE(notice.text.find("Brevalo.foreign-2.draft"), std::string::npos);
}

TEST_F(DraftFolderTest, TemporariesOfKilledDraftWritesAreClearedOnceAMinuteOld) {
    // Writes first and sets the time afterwards, since writing would make the file new again.
    const auto age = [&](const std::string& name, std::chrono::seconds howOld) {
        dir.Write(name, "half written");
        std::filesystem::last_write_time(std::filesystem::path(dir.PathOf(name)),
                                         std::filesystem::file_time_type::clock::now() - howOld);
    };
    using std::chrono::seconds;
    // The writer's temporaries: ".<name>.XXXXXX" on POSIX, "~<name>.<digits>.tmp" on Windows.
    // The first stale one is of a first write: its draft never came to stand there.
#ifdef _WIN32
    const std::string stale[] = {"~Brevalo.20041130-101010001-42.draft.123456.tmp",
                                 "~Brevalo.b-2.draft.7.tmp"};
    const std::string kept[] = {"~Brevalo.c-3.draft.777.tmp", "~Other.d-4.draft.12.tmp",
                                "~Brevalo.ini.5.tmp", "~Brevalo.e-5.draft.x1.tmp"};
#else
    const std::string stale[] = {".Brevalo.20041130-101010001-42.draft.zA9dYa",
                                 ".Brevalo.b-2.draft.Qw3rTy"};
    // Each name misses one condition for removal: age, program, being a draft's temporary, or the
    // pattern. The last ends in eight characters where the writer uses six.
    const std::string kept[] = {".Brevalo.c-3.draft.abcdef", ".Other.d-4.draft.abcdef",
                                ".Brevalo.ini.abcdef", ".Brevalo.e-5.draft.toolong7"};
#endif
    // The second stale temporary belongs to this draft, which must outlive the clearing and still
    // be offered.
    Put("Brevalo.b-2.draft", DraftAt("2004/11/30 09:00:00"));
    age(stale[0], seconds(120));
    age(stale[1], seconds(3600));
    age(kept[0], seconds(10));    // a write under way in another copy
    age(kept[1], seconds(3600));  // another program's draft
    age(kept[2], seconds(3600));  // the settings file's, cleaned by the settings' own start
    age(kept[3], seconds(3600));  // not the writer's pattern

    const DraftScan scan = ScanDrafts(folder, "");

    for (const std::string& name : stale) {
        EXPECT_FALSE(dir.Exists(name)) << name;
    }
    for (const std::string& name : kept) {
        EXPECT_TRUE(dir.Exists(name)) << name;
    }
    ASSERT_TRUE(scan.offer.has_value());
    EXPECT_EQ(scan.offer->path, dir.PathOf("Brevalo.b-2.draft"));
    // The temporaries that stay are not mistaken for damaged drafts either.
    EXPECT_TRUE(scan.unreadable.empty());
}

}  // namespace
}  // namespace brevalo
