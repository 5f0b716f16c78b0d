#pragma once
// The commands the fault sweeps fail call by call (tests/faults/FaultSweepTest.cpp on POSIX,
// tests/windows/FaultSweepWin32Test.cpp on Windows), with what each starts from. The few
// things a folder holds that only a system's own calls make come through SweepSystem.

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/UserPrompts.h"
#include "fileutil/ProgramDir.h"
#include "readme/OpenReadMe.h"
#include "readme/ReadMeSheet.h"
#include "readme/SaveReadMe.h"
#include "settings/StoreJournal.h"
#include "settings/TemplateFile.h"
#include "settings/TemplateSource.h"
#include "settings/UserDefaults.h"
#include "support/SavedReadMe.h"

namespace brevalo::test {

// What a command reported: success or not, every reason it gave, and what it produced
// besides files (the values a load handed over), as text to compare.
struct SweepOutcome {
    bool success = false;
    std::vector<std::string> reasons;
    std::vector<std::string> notices;
    std::string produced;
};

// Prompts that answer Yes, choose the one path once, and keep every notice.
class RecordingPrompts : public UserPrompts {
public:
    explicit RecordingPrompts(std::string path) : m_path(std::move(path)) {}
    Answer Ask(const Question&) override { return Answer::Yes; }
    std::optional<std::string> ChooseSaveFile(const SaveFileRequest&) override {
        return std::exchange(m_path, std::string());
    }
    std::optional<std::string> ChooseOpenFile(const OpenFileRequest&) override {
        return std::exchange(m_path, std::string());
    }
    void Tell(const Notice& notice) override { notices.push_back(notice.text); }
    std::vector<std::string> notices;

private:
    std::string m_path;
};

// The system's own part of a folder. Paths are UTF-8; `dir` ends in the separator.
struct SweepSystem {
    std::function<void(const std::string& path, const std::string& bytes)> write;
    // A mark of the user's that a replacement must carry (an extended attribute on POSIX, a
    // file attribute on Windows).
    std::function<void(const std::string& path)> mark;
    // A narrower mode than a new file gets, where the system has modes.
    std::function<void(const std::string& path)> narrow;
    std::function<void(const std::string& existing, const std::string& second)> link;
    // What writes killed long ago left beside the defaults files, named as this system's
    // writers name their temporaries.
    std::function<void(const std::string& dir)> leaveStaleTemporaries;
    std::string deve;     // the settings file's 開発環境
    std::string newDeve;  // and what OK stores instead
};

// Runs in the child (or the process the sweep fails), on what prepare made, with the
// injector armed once `arm` is called.
using SweepRun =
    std::function<SweepOutcome(const std::string& dir, const std::function<void()>& arm)>;

// One command of the program, as the sweep runs it.
struct SweepPath {
    const char* name;
    std::function<void(const std::string& dir)> prepare;
    SweepRun run;
    bool changesDefaults = false;
    bool savesReadMe = false;
    // Only tidies, telling nothing: what it could not remove waits for the next start.
    bool tidiesOnly = false;
};

inline ProgramFolder SweepFolder(const std::string& dir) {
    return ProgramFolder::At(dir, "brevalo");
}

// The names of the six defaults files, which OK changes together.
inline std::vector<std::string> DefaultsNames() {
    std::vector<std::string> names{"brevalo.ini"};
    for (TemplateFile file : kTemplateOrder) {
        names.emplace_back(TemplateFileName(file));
    }
    return names;
}

inline void WriteDefaults(const SweepSystem& system, const std::string& dir) {
    system.write(dir + "brevalo.ini",
                 "[DEFAULT]\r\nMAKER=\x8c\xc3\x82\xa2\x8d\xec\x8e\xd2\r\nDEVE=" + system.deve +
                     "\r\nchkWWW=1\r\nWWW=http://old.example/\r\nchkSUPPORT=0\r\nSUPPORT=\r\n"
                     "chkMAIL=1\r\nMAIL=old@example\r\nchkRESPONS=1\r\nCUTLINE1=40\r\n"
                     "CUTLINE2=80\r\n");
    for (TemplateFile file : kTemplateOrder) {
        system.write(dir + std::string(TemplateFileName(file)),
                     "old " + std::string(TemplateFileName(file)) + "\r\n\x8c\xc3\x82\xa2\r\n");
    }
    // A mark and a narrower mode on the one template every OK changes.
    const std::string remit = dir + std::string(TemplateFileName(TemplateFile::Remit));
    system.mark(remit);
    system.narrow(remit);
}

inline ReadMeSheet SweepSheetToSave() {
    ReadMeSheet sheet = BlankSheet(LocalDate{2004, 1, 5});
    sheet.txtSoftName = "ブレバロ";
    sheet.txtVersion = "1.02";
    sheet.chkIntro = CheckState::Checked;
    sheet.txtIntro = "新しい紹介文\r\n二行目\r\n";
    return sheet;
}

inline std::string Describe(const LoadedDefaults& loaded) {
    std::string text = loaded.settingsFileExists ? "ini\n" : "no ini\n";
    for (const SettingKey& key : kSettingKeys) {
        text += std::string(key.name) + "=" + SettingText(loaded.values, key) + "\n";
    }
    for (const std::string& t : loaded.values.templates) {
        text += "template " + t + "\n";
    }
    return text;
}

inline void AddLoadReasons(const LoadedDefaults& loaded, SweepOutcome& outcome) {
    for (const IoError& error : loaded.ReadFailures()) {
        outcome.reasons.push_back(error.reason);
    }
}

// Save of the sheet to dir's ReadMe.txt, as the main window's Save runs it.
inline SweepOutcome RunSave(const std::string& dir, bool unreadTemplate) {
    const ProgramFolder folder = SweepFolder(dir);
    RecordingPrompts prompts(dir + "ReadMe.txt");
    std::string lastPath;
    SaveContext context{folder, prompts,
                        [&]() -> Expected<ReadMeSheet, IoError> {
                            ReadMeSheet sheet = SweepSheetToSave();
                            if (unreadTemplate) {
                                // As a template area hands over a file it has not shown yet, which
                                // Save reads while composing: one it cannot read stops Save.
                                TemplateHandle checked(folder, TemplateFile::Install);
                                if (IoStatus status = checked.Check(); status.failed()) {
                                    return MakeUnexpected(std::move(status).error());
                                }
                                sheet.waiting.txtInstall =
                                    TemplateSource::OfFile(std::move(checked));
                            }
                            return sheet;
                        },
                        lastPath};
    SweepOutcome outcome;
    outcome.success = SaveReadMe(context) == SaveOutcome::Saved;
    outcome.notices = prompts.notices;
    return outcome;
}

inline UserDefaults Changed(UserDefaults values, bool all, const std::string& newDeve) {
    values.Template(TemplateFile::Remit) = "新しい送金の案内\r\n";
    if (all) {
        values.maker = "新しい作者";
        values.deve = newDeve;
        values.chkWWW = CheckState::Unchecked;
        values.www = "http://new.example/";
        values.cutLine1 = "50";
        for (std::size_t i = 0; i < values.templates.size(); ++i) {
            values.templates[i] = "新しいひな形 " + std::to_string(i) + "\r\n";
        }
    }
    return values;
}

inline std::vector<SweepPath> SweepPaths(const SweepSystem& system) {
    std::vector<SweepPath> paths;
    const auto defaults = [system](const std::string& dir) { WriteDefaults(system, dir); };
    const auto withReadMe = [system](const std::string& dir) {
        WriteDefaults(system, dir);
        system.write(dir + "ReadMe.txt", "old ReadMe\r\n");
    };
    const auto save = [](bool unreadTemplate) -> SweepRun {
        return [unreadTemplate](const std::string& dir, const std::function<void()>& arm) {
            arm();
            return RunSave(dir, unreadTemplate);
        };
    };
    paths.push_back({"save_new", defaults, save(false), false, true});
    paths.push_back({"save_replacing", withReadMe, save(false), false, true});
    paths.push_back({"save_replacing_linked",
                     [system, withReadMe](const std::string& dir) {
                         withReadMe(dir);
                         system.link(dir + "ReadMe.txt", dir + "ReadMe-link.txt");
                         system.mark(dir + "ReadMe.txt");
                     },
                     save(false), false, true});
    paths.push_back({"save_unread_template", withReadMe, save(true), false, true});
    const auto store = [newDeve = system.newDeve](bool all) -> SweepRun {
        return [all, newDeve](const std::string& dir, const std::function<void()>& arm) {
            const ProgramFolder folder = SweepFolder(dir);
            const LoadedDefaults loaded = Load(folder);
            UserDefaults values = loaded.values;
            if (!loaded.settingsFileExists) {
                values.maker = "初めての作者";
                values.cutLine1 = "40";
                values.cutLine2 = "80";
            }
            values = Changed(values, all, newDeve);
            arm();
            SweepOutcome outcome;
            const IoStatus status = Store(folder, values, &loaded);
            outcome.success = status.ok();
            if (status.failed()) {
                outcome.reasons.push_back(status.error().reason);
            }
            return outcome;
        };
    };
    paths.push_back({"ok_first_start", [](const std::string&) {}, store(true), true});
    paths.push_back({"ok_one_changed", defaults, store(false), true});
    paths.push_back({"ok_all_six_changed", defaults, store(true), true});
    paths.push_back(
        {"reset_load", defaults, [](const std::string& dir, const std::function<void()>& arm) {
             const ProgramFolder folder = SweepFolder(dir);
             arm();
             const LoadedDefaults loaded = Load(folder, TemplateForm::Checked);
             SweepOutcome outcome;
             AddLoadReasons(loaded, outcome);
             outcome.produced = Describe(loaded);
             // Each checked template is read when its area first needs it.
             for (std::size_t i = 0; i < kTemplateOrder.size(); ++i) {
                 if (loaded.templates[i].state != FileRead::State::Read) {
                     continue;
                 }
                 auto bytes = loaded.checkedTemplates[i]->ReadWhenNeeded();
                 if (bytes) {
                     outcome.produced += *bytes;
                 } else {
                     outcome.reasons.push_back(bytes.error().reason);
                 }
             }
             outcome.success = outcome.reasons.empty();
             return outcome;
         }});
    paths.push_back(
        {"dialog_load", defaults, [](const std::string& dir, const std::function<void()>& arm) {
             arm();
             const LoadedDefaults loaded = Load(SweepFolder(dir));
             SweepOutcome outcome;
             AddLoadReasons(loaded, outcome);
             outcome.produced = Describe(loaded);
             outcome.success = outcome.reasons.empty();
             return outcome;
         }});
    paths.push_back({"open",
                     [](const std::string& dir) {
                         (void)SaveReadMeAt(dir + "ReadMe.txt", SweepSheetToSave(), "40", "80");
                     },
                     [](const std::string& dir, const std::function<void()>& arm) {
                         RecordingPrompts prompts(dir + "ReadMe.txt");
                         arm();
                         const auto fields = LoadReadMe(dir + "ReadMe.txt", prompts);
                         SweepOutcome outcome;
                         outcome.success = fields.has_value();
                         outcome.notices = prompts.notices;
                         if (fields) {
                             const ReadMeSheet sheet = fields->Over(BlankSheet({2004, 1, 5}));
                             outcome.produced = sheet.txtSoftName + "\n" + sheet.txtVersion + "\n" +
                                                sheet.txtIntro + "\n" + sheet.txtMaker;
                         }
                         return outcome;
                     }});
    paths.push_back({"startup_cleaning",
                     [system](const std::string& dir) {
                         WriteDefaults(system, dir);
                         system.leaveStaleTemporaries(dir);
                     },
                     [](const std::string& dir, const std::function<void()>& arm) {
                         arm();
                         RemoveStaleTemporaries(SweepFolder(dir));
                         SweepOutcome outcome;
                         outcome.success = true;  // nothing to tell: it only tidies
                         return outcome;
                     },
                     false, false, true});
    return paths;
}

}  // namespace brevalo::test
