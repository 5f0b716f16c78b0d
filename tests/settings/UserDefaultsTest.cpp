// The user defaults' typed home on real files: what Load reads and reports, and Store as one
// transaction that leaves alone what did not change.
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "codepage/Cp932.h"
#include "fileutil/IoReasons.h"
#include "fileutil/TempFolder.h"
#include "settings/UserDefaults.h"
#include "settings/mdl_INI.h"
#include "support/StoredSetting.h"
#include "support/Unprivileged.h"

namespace brevalo {
namespace {

using test::TempFolder;
namespace fs = std::filesystem;

// Runs Load, Store and their helper functions against real files, with a new TempFolder for each
// test, table row or unknown folder. The usual path is WriteAll, then damage to one or two
// entries, then Load, then Store with a changed copy of the loaded values. The untouched
// LoadedDefaults goes to Store as the baseline that tells a changed file from an unchanged one, so
// it must be taken after the damage and before the change. Results are read back as raw bytes,
// because a comparison of decoded text would miss a file that was merely re-encoded.
const std::string kIni = cp932::Encode(
                             "; by hand\r\n[DEFAULT]\r\nMAKER=山田\r\nDEVE=Debian\r\nchkWWW=1\r\n"
                             "WWW=http://a.example/\r\nchkSUPPORT=0\r\nSUPPORT=\r\nchkMAIL=1\r\n"
                             "MAIL=a@example.jp\r\nchkRESPONS=1\r\nCUTLINE1=40\r\nCUTLINE2=80\r\n")
                             .bytes;

std::string Name(TemplateFile file) {
    return std::string(TemplateFileName(file));
}

// A settings file and five templates, each with its own text.
void WriteAll(const TempFolder& folder) {
    // kIni must hold a line for every entry of kSettingKeys, since the first test expects each key
    // to be reported as stored. A key added to that table needs a line here too.
    folder.Write("Brevalo.ini", kIni);
    for (TemplateFile file : kTemplateOrder) {
        // The file's own name is part of its text, so a template loaded into or stored from the
        // wrong slot shows up as a wrong string.
        folder.Write(Name(file), cp932::Encode("旧 " + Name(file) + "\r\n").bytes);
    }
}

// Every entry of the folder with its bytes (links as links), to show what changed.
std::vector<std::pair<std::string, std::string>> Snapshot(const TempFolder& folder) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const std::string& name : folder.Names()) {
        const fs::path path = folder.Path() / name;
        // Links are asked about first because is_regular_file follows them: a link would be listed
        // with its target's bytes, and replacing the link by a plain file would go unnoticed. A
        // link that leads to itself would even make is_regular_file throw.
        if (fs::is_symlink(path)) {
            files.emplace_back(name, "-> " + fs::read_symlink(path).string());
        } else if (fs::is_regular_file(path)) {
            files.emplace_back(name, folder.Read(name));
        } else {
            // Folders, pipes and the like are only marked, not opened; reading a pipe that has no
            // writer would block.
            files.emplace_back(name, "<not a file>");
        }
    }
    return files;
}

TEST(UserDefaults, LoadMapsEveryKeyThroughTheOneTable) {
    TempFolder folder;
    WriteAll(folder);
    const LoadedDefaults loaded = Load(folder.Folder());
    ASSERT_TRUE(loaded.settingsFileExists);
    EXPECT_EQ(loaded.settings.state, FileRead::State::Read);
    EXPECT_EQ(loaded.values.maker, "山田");
    EXPECT_EQ(loaded.values.chkSupport, CheckState::Unchecked);
    // SUPPORT stands in the file with nothing after the equals sign. The value is empty, yet the
    // loop below still expects the key to count as stored, so an empty value and an absent key are
    // different things.
    EXPECT_EQ(loaded.values.support, "");
    EXPECT_EQ(loaded.values.cutLine2, "80");
    // Walks the table itself instead of a list of names kept here, so a new key is covered without
    // a change to this loop. Each value is compared with what StoredSetting finds under the same
    // name, which catches two keys mapped to each other's fields.
    for (std::size_t k = 0; k < kSettingKeys.size(); ++k) {
        EXPECT_TRUE(loaded.keyStored[k]) << kSettingKeys[k].name;
        EXPECT_EQ(SettingText(loaded.values, kSettingKeys[k]),
                  test::StoredSetting(folder.Folder(), kSettingKeys[k].name));
    }
    // The file holds CP932 bytes while this literal is UTF-8, so equality shows that the text was
    // decoded. The line end stays CR LF.
    EXPECT_EQ(loaded.values.Template(TemplateFile::Remit), "旧 strFurikomi.sav\r\n");
    EXPECT_TRUE(loaded.ReadFailures().empty());
}

TEST(UserDefaults, WithoutSettingsFileNothingIsReadAndStoreCreatesEveryFile) {
    TempFolder folder;
    // A template is put there on purpose: without it, an empty value could just as well come from
    // a missing file as from one that was left unread.
    folder.Write(Name(TemplateFile::Install), "ignored");
    const LoadedDefaults loaded = Load(folder.Folder());
    EXPECT_FALSE(loaded.settingsFileExists);
    EXPECT_EQ(loaded.templates[0].state, FileRead::State::NotRead);
    EXPECT_EQ(loaded.values.Template(TemplateFile::Install), "");

    UserDefaults values;
    values.maker = "taro";
    values.chkWWW = CheckState::Checked;
    values.chkSupport = CheckState::Checked;
    values.chkMail = CheckState::Checked;
    values.chkResponsibility = CheckState::Checked;
    values.cutLine1 = "40";
    // The loaded state is passed although nothing was read. It tells Store that no settings file
    // existed, and all six files are then expected to be written.
    ASSERT_TRUE(Store(folder.Folder(), values, &loaded).ok());
    // The whole file is compared, so the section head, the key order and the CR LF ends are fixed
    // as well. Empty values such as DEVE and CUTLINE2 still get their line.
    EXPECT_EQ(folder.Read("Brevalo.ini"),
              "[DEFAULT]\r\nMAKER=taro\r\nDEVE=\r\nchkWWW=1\r\nWWW=\r\nchkSUPPORT=1\r\nSUPPORT=\r\n"
              "chkMAIL=1\r\nMAIL=\r\nchkRESPONS=1\r\nCUTLINE1=40\r\nCUTLINE2=\r\n");
    // Includes the Install template, which held "ignored" before. Its loaded and its stored text
    // are both empty, yet the file ends up empty: a template in state NotRead is not spared as
    // unchanged.
    for (TemplateFile file : kTemplateOrder) {
        EXPECT_EQ(folder.Read(Name(file)), "") << Name(file);
    }
}

// Each row prepares the folder (a settings file and five templates already stand), then
// Store writes the loaded values with the changes of the row.
struct StoreCase {
    const char* name;
    // Runs after WriteAll and before Load, so whatever it does to the folder is what Load sees.
    std::function<void(const TempFolder&)> prepare;
    // Gets a copy of the loaded values; what it leaves alone equals the baseline and must not be
    // written over an existing file.
    std::function<void(UserDefaults&)> change;
    // Runs after Store: the folder is in its new state, while the LoadedDefaults still describes
    // the old one.
    std::function<void(const TempFolder&, const LoadedDefaults&, const IoStatus&)> check;
};

// Written to disk without cp932::Encode, so the file really is UTF-8 and Load has to recognise it.
const std::string kUtf8Japanese = "解凍して、フォルダーごと置いてください。\r\n";
const std::string kForeign = std::string("\x82\xA0 \xFF\xFE \x85\x40 end\r\n");  // no CP932

TEST(UserDefaults, StoreLeavesAloneWhatDidNotChange) {
    const StoreCase cases[] = {
        {"a UTF-8 template reads as UTF-8 and stays byte for byte",
         [](const TempFolder& f) { f.Write(Name(TemplateFile::Install), kUtf8Japanese); },
         [](UserDefaults& v) { v.maker = "変更"; },
         [](const TempFolder& f, const LoadedDefaults& loaded, const IoStatus& status) {
             EXPECT_TRUE(status.ok());
             EXPECT_EQ(loaded.values.Template(TemplateFile::Install), kUtf8Japanese);
             // Storing this text anew would turn it into CP932 bytes, so equality here means the
             // file was not rewritten although the settings file was.
             EXPECT_EQ(f.Read(Name(TemplateFile::Install)), kUtf8Japanese);
             EXPECT_EQ(test::StoredSetting(f.Folder(), "MAKER"), "変更");
         }},
        {"bytes that are no CP932 stay byte for byte",
         [](const TempFolder& f) { f.Write(Name(TemplateFile::Responsibility), kForeign); },
         [](UserDefaults& v) { v.Template(TemplateFile::Install) = "new"; },
         [](const TempFolder& f, const LoadedDefaults&, const IoStatus& status) {
             EXPECT_TRUE(status.ok());
             // Such bytes cannot be rebuilt from decoded text. They survive only because Store
             // skips a template whose text equals the loaded one, even while it writes another
             // template in the same call.
             EXPECT_EQ(f.Read(Name(TemplateFile::Responsibility)), kForeign);
             EXPECT_EQ(f.Read(Name(TemplateFile::Install)), "new");
         }},
        {"a settings value cut at 1023 bytes on reading keeps its line",
         [](const TempFolder& f) {
             f.Write("Brevalo.ini", "[DEFAULT]\r\nMAKER=" + std::string(1500, 'm') + "\r\n");
         },
         [](UserDefaults& v) { v.deve = "Debian"; },
         [](const TempFolder& f, const LoadedDefaults& loaded, const IoStatus& status) {
             EXPECT_TRUE(status.ok());
             EXPECT_EQ(loaded.values.maker.size(), 1023u);
             // The head "[DEFAULT]" and its CR LF take 9 + 2 = 11 bytes, so position 11 means the
             // line still comes first in the section. All 1500 letters are there although only
             // 1023 were loaded: writing the loaded value back would have cut the line for good.
             EXPECT_EQ(f.Read("Brevalo.ini").find("MAKER=" + std::string(1500, 'm') + "\r\n"), 11u);
             EXPECT_EQ(test::StoredSetting(f.Folder(), "DEVE"), "Debian");
         }},
        {"a template that is a folder is reported and left alone",
         [](const TempFolder& f) {
             fs::remove(f.Path() / Name(TemplateFile::UnInstall));
             fs::create_directory(f.Path() / Name(TemplateFile::UnInstall));
         },
         [](UserDefaults& v) { v.maker = "x"; },
         [](const TempFolder& f, const LoadedDefaults& loaded, const IoStatus& status) {
             EXPECT_TRUE(status.ok());
             // The assertion ends only this lambda, which is enough to keep the index below from
             // reaching into an empty list.
             ASSERT_EQ(loaded.ReadFailures().size(), 1u);
             EXPECT_EQ(loaded.ReadFailures()[0].path, f.PathOf(Name(TemplateFile::UnInstall)));
             EXPECT_EQ(loaded.ReadFailures()[0].reason, NotRegularFileReason());
             EXPECT_TRUE(fs::is_directory(f.Path() / Name(TemplateFile::UnInstall)));
         }},
        {"a template above 16 MiB is refused by name and left alone",
         [](const TempFolder& f) {
             // One byte over the limit is the smallest size that must be refused, so a check that
             // is off by one fails here.
             fs::resize_file(f.Path() / Name(TemplateFile::Letter), kMaxTemplateBytes + 1);
         },
         [](UserDefaults& v) { v.maker = "x"; },
         [](const TempFolder& f, const LoadedDefaults& loaded, const IoStatus& status) {
             EXPECT_TRUE(status.ok());
             ASSERT_EQ(loaded.ReadFailures().size(), 1u);
             EXPECT_EQ(loaded.ReadFailures()[0].path, f.PathOf(Name(TemplateFile::Letter)));
             EXPECT_EQ(loaded.ReadFailures()[0].reason, TooLargeReason(kMaxTemplateBytes));
             EXPECT_EQ(fs::file_size(f.Path() / Name(TemplateFile::Letter)), kMaxTemplateBytes + 1);
         }},
        {"a missing template is created",
         [](const TempFolder& f) { fs::remove(f.Path() / Name(TemplateFile::Remit)); },
         [](UserDefaults&) {},
         [](const TempFolder& f, const LoadedDefaults& loaded, const IoStatus& status) {
             EXPECT_TRUE(status.ok());
             // Slot 3 is the Remit template; the slots follow kTemplateOrder, and a reordering
             // there must be followed here. Missing is a state of its own and not a read failure,
             // hence the empty list below.
             EXPECT_EQ(loaded.templates[3].state, FileRead::State::Missing);
             EXPECT_TRUE(loaded.ReadFailures().empty());
             // The row changes no value, so the file is created because it was missing and not
             // because its text differs.
             EXPECT_EQ(f.Read(Name(TemplateFile::Remit)), "");
         }},
    };
    for (const StoreCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each row, so one row's damage cannot reach the next.
        TempFolder folder;
        WriteAll(folder);
        c.prepare(folder);
        const LoadedDefaults loaded = Load(folder.Folder());
        // Checking the templates without reading them finds what reading them finds.
        const LoadedDefaults checked = Load(folder.Folder(), TemplateForm::Checked);
        for (std::size_t i = 0; i < kTemplateOrder.size(); ++i) {
            EXPECT_EQ(checked.templates[i].state, loaded.templates[i].state) << i;
            EXPECT_EQ(checked.templates[i].error.path, loaded.templates[i].error.path) << i;
            EXPECT_EQ(checked.templates[i].error.reason, loaded.templates[i].error.reason) << i;
        }
        // Changing a copy matters: if loaded.values itself were altered, Store would compare the
        // new values with themselves and find nothing to write.
        UserDefaults values = loaded.values;
        c.change(values);
        const IoStatus status = Store(folder.Folder(), values, &loaded);
        c.check(folder, loaded, status);
    }
}

TEST(UserDefaults, NothingChangedWritesNothing) {
    TempFolder folder;
    WriteAll(folder);
    const auto before = Snapshot(folder);
    const auto modified = fs::last_write_time(folder.Path() / "Brevalo.ini");
    const LoadedDefaults loaded = Load(folder.Folder());
    ASSERT_TRUE(Store(folder.Folder(), loaded.values, &loaded).ok());
    EXPECT_EQ(Snapshot(folder), before);
    // A rewrite with the same bytes would pass the snapshot comparison but move the modification
    // time, so the time is checked too, here for the settings file alone.
    EXPECT_EQ(fs::last_write_time(folder.Path() / "Brevalo.ini"), modified);
}

#ifndef _WIN32
TEST(UserDefaults, PipesAndDevicesAreRefusedAtOnceNeverWaitedOn) {
    TempFolder folder;
    WriteAll(folder);
    fs::remove(folder.Path() / Name(TemplateFile::Install));
    // The device yields bytes without end, so a reader that trusted the name and read to the end
    // would not return.
    fs::create_symlink("/dev/zero", folder.Path() / Name(TemplateFile::Install));
    fs::remove(folder.Path() / Name(TemplateFile::Responsibility));
    // Opening a pipe for reading normally waits for a writer, and none ever comes here. A missing
    // check on the file type would show as a hanging test rather than a failed expectation.
    ASSERT_EQ(mkfifo(folder.PathOf(Name(TemplateFile::Responsibility)).c_str(), 0600), 0);

    const LoadedDefaults loaded = Load(folder.Folder());
    const std::vector<IoError> failures = loaded.ReadFailures();
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(failures[0].path, folder.PathOf(Name(TemplateFile::Install)));
    EXPECT_EQ(failures[1].path, folder.PathOf(Name(TemplateFile::Responsibility)));
    for (const IoError& failure : failures) {
        EXPECT_EQ(failure.reason, NotRegularFileReason());
    }
    // Typed into: Store refuses to replace a device or a pipe.
    UserDefaults values = loaded.values;
    // Only the pipe gets new text. The template linked to the device keeps its loaded value, so it
    // is not the one Store complains about.
    values.Template(TemplateFile::Responsibility) = "typed";
    const IoStatus status = Store(folder.Folder(), values, &loaded);
    ASSERT_TRUE(status.failed());
    EXPECT_EQ(status.error().path, folder.PathOf(Name(TemplateFile::Responsibility)));

    // A pipe named like the settings file: no hang on reading or on storing.
    fs::remove(folder.Path() / "Brevalo.ini");
    ASSERT_EQ(mkfifo(folder.PathOf("Brevalo.ini").c_str(), 0600), 0);
    EXPECT_EQ(test::StoredSetting(folder.Folder(), "MAKER"), "");
    // Without a baseline nothing can be skipped as unchanged. The two bad templates still stand in
    // the folder, so the path checked below also shows that the settings file is the one reported
    // first.
    const IoStatus iniStatus = Store(folder.Folder(), values, nullptr);
    ASSERT_TRUE(iniStatus.failed());
    EXPECT_EQ(iniStatus.error().path, folder.PathOf("Brevalo.ini"));
    EXPECT_EQ(iniStatus.error().reason, NotRegularFileReason());
}

TEST(UserDefaults, LinksStayLinksAndTheirTargetsGetTheNewContent) {
    TempFolder folder;
    WriteAll(folder);
    fs::create_directory(folder.Path() / "real");
    for (const std::string& name : {std::string("Brevalo.ini"), Name(TemplateFile::Install)}) {
        fs::rename(folder.Path() / name, folder.Path() / "real" / name);
        // The link is relative and is resolved from the folder that holds it, so
        // "real/Brevalo.ini" works wherever the temporary folder lies.
        fs::create_symlink(fs::path("real") / name, folder.Path() / name);
    }
    ::chmod((folder.Path() / "real" / "Brevalo.ini").c_str(), 0640);

    const LoadedDefaults loaded = Load(folder.Folder());
    ASSERT_TRUE(loaded.ReadFailures().empty());
    UserDefaults values = loaded.values;
    values.maker = "新しい名前";
    values.Template(TemplateFile::Install) = "新しい手順";
    ASSERT_TRUE(Store(folder.Folder(), values, &loaded).ok());

    for (const std::string& name : {std::string("Brevalo.ini"), Name(TemplateFile::Install)}) {
        EXPECT_TRUE(fs::is_symlink(folder.Path() / name)) << name;
        EXPECT_EQ(fs::read_symlink(folder.Path() / name), fs::path("real") / name);
    }
    EXPECT_EQ(test::StoredSetting(folder.Folder(), "MAKER"), "新しい名前");
    EXPECT_EQ(folder.Read("real/" + Name(TemplateFile::Install)),
              cp932::Encode("新しい手順").bytes);
    // Mode 0640 reads as owner read and write plus group read. A replacement file that did not
    // take over the old file's mode would show other bits here. The mask drops the special bits
    // above 0777.
    EXPECT_EQ(fs::status(folder.Path() / "real" / "Brevalo.ini").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The temporaries were made beside the targets and are gone.
    EXPECT_EQ(folder.Names().size(), 7u);
    std::vector<std::string> real;
    for (const auto& entry : fs::directory_iterator(folder.Path() / "real")) {
        real.push_back(entry.path().filename().string());
    }
    // A directory iterator gives its entries in no fixed order, so they are sorted before the
    // comparison.
    std::sort(real.begin(), real.end());
    EXPECT_EQ(real, (std::vector<std::string>{"Brevalo.ini", Name(TemplateFile::Install)}));
}

TEST(UserDefaults, ReplacingAFileKeepsItsGroupWhereTheProcessMaySetIt) {
    if (!test::IsRoot()) {
        GTEST_SKIP() << "only root may give a file to another owner to show it";
    }
    TempFolder folder;
    WriteAll(folder);
    const std::string ini = folder.PathOf("Brevalo.ini");
    // A new file made by root would belong to root. Giving the old one to another user and group
    // first makes it visible whether the replacement took both over.
    ASSERT_EQ(::chown(ini.c_str(), test::kUnprivilegedId, test::kUnprivilegedId), 0);
    const LoadedDefaults loaded = Load(folder.Folder());
    UserDefaults values = loaded.values;
    values.maker = "x";
    ASSERT_TRUE(Store(folder.Folder(), values, &loaded).ok());
    struct stat st {};
    ASSERT_EQ(::stat(ini.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, test::kUnprivilegedId);
    EXPECT_EQ(st.st_gid, test::kUnprivilegedId);
}

TEST(UserDefaults, AFailingFifthFileLeavesAllSixAsTheyWere) {
    TempFolder folder;
    WriteAll(folder);
    // The registered-mail template leads into a folder that does not exist: it reads as
    // unreadable, and its new content has nowhere to go.
    fs::remove(folder.Path() / Name(TemplateFile::Letter));
    fs::create_symlink("missing/strKakitome.sav", folder.Path() / Name(TemplateFile::Letter));
    // Taken after the broken link is in place, so the link counts as part of the state that must
    // survive.
    const auto before = Snapshot(folder);
    const LoadedDefaults loaded = Load(folder.Folder());
    UserDefaults values = loaded.values;
    values.maker = "新";
    // All six files get new content, so each of them would differ from the snapshot if it had been
    // replaced before the failure was met. Since the snapshot lists every entry, a leftover
    // temporary would show too.
    for (std::string& text : values.templates) {
        text = "新しい内容";
    }
    const IoStatus status = Store(folder.Folder(), values, &loaded);
    ASSERT_TRUE(status.failed());
    EXPECT_EQ(status.error().path, folder.PathOf(Name(TemplateFile::Letter)));
    EXPECT_EQ(Snapshot(folder), before);
}

TEST(UserDefaults, AnUnreadableTemplateIsReportedAndNotEmptied) {
    TempFolder folder;
    WriteAll(folder);
    const std::string path = folder.PathOf(Name(TemplateFile::Responsibility));
    ::chmod(path.c_str(), 0200);  // write-only
    // Permission bits do not stop root, so the first function passed in tests whether opening the
    // file is really refused. The results come back as strings and are checked outside: the path
    // of the single failure, then "stored" or the reason for the failure.
    const auto run = test::RunWhereAccessIsRefused(
        folder.Dir(), [&] { return !std::ifstream(path).good(); },
        [&] {
            const LoadedDefaults loaded = Load(folder.Folder());
            const std::vector<IoError> failures = loaded.ReadFailures();
            const IoStatus status = Store(folder.Folder(), loaded.values, &loaded);
            return test::ChildValues{failures.size() == 1 ? failures[0].path : "no single failure",
                                     status.ok() ? "stored" : status.error().reason};
        });
    if (!run) {
        // Where refused access cannot be arranged the test proves nothing, so it is skipped with
        // the helper's reason instead of passing.
        GTEST_SKIP() << run.error();
    }
    ASSERT_EQ(run->size(), 2u);
    EXPECT_EQ((*run)[0], path);
    // An unreadable template does not make Store fail as long as its text was not changed.
    EXPECT_EQ((*run)[1], "stored");
    ::chmod(path.c_str(), 0600);
    // Readable again only through the mode set just above. The old bytes show that the empty text
    // loaded in place of the unreadable one was not written over them.
    EXPECT_EQ(folder.Read(Name(TemplateFile::Responsibility)),
              cp932::Encode("旧 strRESPONS.sav\r\n").bytes);
}

#endif  // _WIN32

TEST(UserDefaults, UnmappableAndUnreadableAreNamedBeforeStoring) {
    TempFolder folder;
    WriteAll(folder);
    fs::remove(folder.Path() / Name(TemplateFile::UnInstall));
    fs::create_directory(folder.Path() / Name(TemplateFile::UnInstall));
    folder.Write(Name(TemplateFile::Install), "\xFF\xFE unchanged, no CP932");
    const LoadedDefaults loaded = Load(folder.Folder());
    UserDefaults values = loaded.values;
    // The Install file does hold bytes outside CP932, but its text is unchanged and will not be
    // encoded, so nothing is reported. The same goes for the folder in place of UnInstall in the
    // next check.
    EXPECT_TRUE(Unmappable(values, &loaded).empty());
    EXPECT_TRUE(UnreadableTemplatesToReplace(values, loaded).empty());

    values.maker = "価格€";
    values.Template(TemplateFile::Remit) = "口座 €, ♥";
    values.Template(TemplateFile::UnInstall) = "typed";
    // The euro sign occurs in two values but is listed once. The heart comes second both by first
    // appearance and by code point, so this check does not tell which order applies.
    EXPECT_EQ(Unmappable(values, &loaded), (std::vector<char32_t>{U'€', U'♥'}));
    EXPECT_EQ(UnreadableTemplatesToReplace(values, loaded),
              std::vector<TemplateFile>{TemplateFile::UnInstall});
}

TEST(UserDefaults, StaleTemporariesOfTheDefaultsAreRemovedAtStart) {
    TempFolder folder;
    WriteAll(folder);
    const auto age = [&](const std::string& name, std::chrono::seconds howOld) {
        folder.Write(name, "half written");
        // The time is set after the write, since writing would make the file new again.
        fs::last_write_time(folder.Path() / name, fs::file_time_type::clock::now() - howOld);
    };
    using std::chrono::seconds;
    // The writer's temporaries: ".<name>.XXXXXX" on POSIX, "~<name>.<digits>.tmp" on Windows.
#ifdef _WIN32
    const std::string stale[] = {"~Brevalo.ini.123456.tmp", "~strINSTALL.sav.42.tmp"};
    const std::string kept[] = {"~strKakitome.sav.777.tmp", "~ReadMe.txt.1.tmp",
                                "~strINSTALL.sav.x1.tmp"};
#else
    const std::string stale[] = {".Brevalo.ini.zA9dYa", ".strINSTALL.sav.Qw3rTy"};
    const std::string kept[] = {".strKakitome.sav.abcdef", ".ReadMe.txt.abcdef",
                                ".strINSTALL.sav.toolong7"};
#endif
    // Together with the 10-second file below, this places the age limit somewhere above 10 and
    // below 120 seconds; a limit moved outside that range breaks the test.
    age(stale[0], seconds(120));
    age(stale[1], seconds(3600));
    // Its name fits the pattern and belongs to a template, so its age alone protects it. The two
    // files after it are old enough to go and are kept for their names.
    age(kept[0], seconds(10));    // a write under way elsewhere
    age(kept[1], seconds(3600));  // not a file of the defaults
    age(kept[2], seconds(3600));  // not the writer's pattern

    RemoveStaleTemporaries(folder.Folder());

    for (const std::string& name : stale) {
        EXPECT_FALSE(folder.Exists(name)) << name;
    }
    for (const std::string& name : kept) {
        EXPECT_TRUE(folder.Exists(name)) << name;
    }
    EXPECT_EQ(folder.Read("Brevalo.ini"), kIni);
}

TEST(UserDefaults, AnUnknownProgramFolderReadsAndWritesNothing) {
    // A folder whose executable could not be found, and one nobody said anything about.
    const ProgramFolder unknownFolders[] = {
        ProgramFolder::OfExecutable(MakeUnexpected(IoError{"/proc/self/exe", "no such file"})),
        ProgramFolder{},
    };
    for (const ProgramFolder& unknown : unknownFolders) {
        TempFolder folder;
        EXPECT_FALSE(unknown.found);
        // Not even through the current directory, where "./.ini" would be.
        const fs::path previous = fs::current_path();
        // The current directory belongs to the whole process, so it is set back before the first
        // assertion that could leave the test early, and before the temporary folder is destroyed.
        fs::current_path(folder.Path());
        folder.Write(".ini", kIni);
        const LoadedDefaults loaded = Load(unknown);
        UserDefaults values;
        values.maker = "x";
        const IoStatus status = Store(unknown, values, nullptr);
        RemoveStaleTemporaries(unknown);
        fs::current_path(previous);

        EXPECT_FALSE(loaded.settingsFileExists);
        EXPECT_EQ(loaded.values.maker, "");
        ASSERT_TRUE(status.failed());
        EXPECT_EQ(status.error().reason, ProgramFolderUnknownReason());
        // The bait file is the only entry, so Store created neither a settings file nor templates
        // nor temporaries in the current directory.
        EXPECT_EQ(folder.Names(), std::vector<std::string>{".ini"});
        EXPECT_EQ(folder.Read(".ini"), kIni);
    }
}

#ifndef _WIN32
// Whether the settings file is there cannot be told (a link that leads back to itself fails
// every stat): Load says why and reads no template; Store writes nothing, with or without
// what was loaded.
TEST(UserDefaults, ASettingsFileThatCannotBeCheckedIsNeitherReadNorWritten) {
    TempFolder folder;
    WriteAll(folder);
    fs::remove(folder.Path() / "Brevalo.ini");
    fs::create_symlink("Brevalo.ini", folder.Path() / "Brevalo.ini");
    const auto before = Snapshot(folder);

    const LoadedDefaults loaded = Load(folder.Folder());
    // When it cannot be told whether the file is there, it counts as present. Taking it for absent
    // would lead to the case where Store creates all six files over the existing templates.
    EXPECT_TRUE(loaded.settingsFileExists);
    ASSERT_EQ(loaded.settings.state, FileRead::State::Failed);
    EXPECT_EQ(loaded.settings.error.path, folder.PathOf("Brevalo.ini"));
    // The template on disk is intact and has text, so the empty value shows that it was not read.
    EXPECT_EQ(loaded.values.Template(TemplateFile::Install), "");
    UserDefaults typed;
    typed.maker = "typed";
    // The cast gives both list entries the same pointer type; a bare nullptr beside &loaded would
    // keep the loop's list from having one element type.
    for (const LoadedDefaults* with : {&loaded, static_cast<const LoadedDefaults*>(nullptr)}) {
        const IoStatus status = Store(folder.Folder(), typed, with);
        ASSERT_TRUE(status.failed());
        EXPECT_EQ(status.error().path, folder.PathOf("Brevalo.ini"));
    }
    // Covers the link and all five templates after both attempts.
    EXPECT_EQ(Snapshot(folder), before);
}
#endif

}  // namespace
}  // namespace brevalo
