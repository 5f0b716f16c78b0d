// Every file-system call of each command failed in turn. A command runs once undisturbed in a
// child process to learn its calls and its result; then once more per call and per fault
// the call can take (an errno, a short or zero-byte transfer, a kill), with the fault
// injector failing exactly that call. After each run and the next start (a minute later):
// every file holds its old bytes and mode or its new ones, the six defaults files are all
// old or all new, no temporary is left, a failure is told with a Japanese reason and a
// success is only reported when the result is the undisturbed one.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "faults/FaultInjector.h"
#include "fileutil/FileIo.h"
#include "fileutil/ProgramDir.h"
#include "readme/OpenReadMe.h"
#include "readme/ReadMeFile.h"
#include "readme/ReadMeSheet.h"
#include "readme/SaveReadMe.h"
#include "settings/StoreJournal.h"
#include "settings/TemplateFile.h"
#include "settings/TemplateSource.h"
#include "settings/UserDefaults.h"
#include "support/SavedReadMe.h"

namespace brevalo {
namespace {

using faults::Fault;

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> Entries(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (const dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..") {
                names.push_back(name);
            }
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A file as the user would find it: its bytes, its permission bits, its number of links
// and its extended attributes.
struct FileState {
    std::string bytes;
    mode_t mode = 0;
    nlink_t links = 0;
    std::string attributes;
    bool operator==(const FileState&) const = default;
};

std::string AttributesOf(const std::string& path) {
    std::vector<char> names(65536);
    const ssize_t size = listxattr(path.c_str(), names.data(), names.size());
    std::string text;
    for (ssize_t at = 0; at < size;) {
        const std::string name(names.data() + at);
        at += static_cast<ssize_t>(name.size()) + 1;
        std::vector<char> value(65536);
        const ssize_t length = getxattr(path.c_str(), name.c_str(), value.data(), value.size());
        text += name + "=" +
                std::string(value.data(), static_cast<std::size_t>(std::max<ssize_t>(length, 0))) +
                "\n";
    }
    return text;
}
using FolderState = std::map<std::string, FileState>;

FolderState Snapshot(const std::string& dir) {
    FolderState state;
    for (const std::string& name : Entries(dir)) {
        struct stat st {};
        if (lstat((dir + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            state[name] = FileState{ReadBytes(dir + "/" + name), st.st_mode & 07777, st.st_nlink,
                                    AttributesOf(dir + "/" + name)};
        }
    }
    return state;
}

void Clear(const std::string& dir) {
    for (const std::string& name : Entries(dir)) {
        std::remove((dir + "/" + name).c_str());
    }
}

// What a command reported: success or not, every reason it gave, and what it produced
// besides files (the values a load handed over), as text to compare.
struct Outcome {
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

// The reasons in a notice: the text after "理由: " on each line.
void AddReasons(const std::string& text, std::vector<std::string>& reasons) {
    const std::string mark = "理由: ";
    std::size_t at = 0;
    while ((at = text.find(mark, at)) != std::string::npos) {
        at += mark.size();
        const std::size_t end = text.find("\r\n", at);
        reasons.push_back(text.substr(at, end == std::string::npos ? end : end - at));
    }
}

// A reason in English: ASCII letters outside the full-width brackets that carry the code.
bool HasEnglish(const std::string& reason) {
    const std::string open = "（", close = "）";
    int depth = 0;
    for (std::size_t i = 0; i < reason.size(); ++i) {
        if (reason.compare(i, open.size(), open) == 0) {
            ++depth;
        } else if (reason.compare(i, close.size(), close) == 0) {
            depth = std::max(0, depth - 1);
        } else if (depth == 0 && std::isalpha(static_cast<unsigned char>(reason[i]))) {
            return true;
        }
    }
    return false;
}

ProgramFolder FolderAt(const std::string& dir) {
    return ProgramFolder::At(dir + "/", "brevalo");
}

const std::string kIni =
    "[DEFAULT]\r\nMAKER=\x8c\xc3\x82\xa2\x8d\xec\x8e\xd2\r\nDEVE=Debian\r\nchkWWW=1\r\n"
    "WWW=http://old.example/\r\nchkSUPPORT=0\r\nSUPPORT=\r\nchkMAIL=1\r\nMAIL=old@example\r\n"
    "chkRESPONS=1\r\nCUTLINE1=40\r\nCUTLINE2=80\r\n";

void WriteDefaults(const std::string& dir) {
    WriteBytes(dir + "/brevalo.ini", kIni);
    for (TemplateFile file : kTemplateOrder) {
        WriteBytes(dir + "/" + std::string(TemplateFileName(file)),
                   "old " + std::string(TemplateFileName(file)) + "\r\n\x8c\xc3\x82\xa2\r\n");
    }
    // An attribute and a narrower mode on the one template every OK changes.
    const std::string remit = dir + "/" + std::string(TemplateFileName(TemplateFile::Remit));
    setxattr(remit.c_str(), "user.origin", "x", 1, 0);
    chmod(remit.c_str(), 0640);
}

// The names of the six defaults files, which OK changes together.
std::vector<std::string> DefaultsNames() {
    std::vector<std::string> names{"brevalo.ini"};
    for (TemplateFile file : kTemplateOrder) {
        names.emplace_back(TemplateFileName(file));
    }
    return names;
}

ReadMeSheet SheetToSave() {
    ReadMeSheet sheet = BlankSheet(LocalDate{2004, 1, 5});
    sheet.txtSoftName = "ブレバロ";
    sheet.txtVersion = "1.02";
    sheet.chkIntro = CheckState::Checked;
    sheet.txtIntro = "新しい紹介文\r\n二行目\r\n";
    return sheet;
}

std::string Describe(const LoadedDefaults& loaded) {
    std::string text = loaded.settingsFileExists ? "ini\n" : "no ini\n";
    for (const SettingKey& key : kSettingKeys) {
        text += std::string(key.name) + "=" + SettingText(loaded.values, key) + "\n";
    }
    for (const std::string& t : loaded.values.templates) {
        text += "template " + t + "\n";
    }
    return text;
}

void AddLoadReasons(const LoadedDefaults& loaded, Outcome& outcome) {
    for (const IoError& error : loaded.ReadFailures()) {
        outcome.reasons.push_back(error.reason);
    }
}

Outcome RunSave(const std::string& dir, bool unreadTemplate) {
    const ProgramFolder folder = FolderAt(dir);
    RecordingPrompts prompts(dir + "/ReadMe.txt");
    std::string lastPath;
    SaveContext context{folder, prompts,
                        [&]() -> Expected<ReadMeSheet, IoError> {
                            ReadMeSheet sheet = SheetToSave();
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
    Outcome outcome;
    outcome.success = SaveReadMe(context) == SaveOutcome::Saved;
    outcome.notices = prompts.notices;
    return outcome;
}

UserDefaults Changed(UserDefaults values, bool all) {
    values.Template(TemplateFile::Remit) = "新しい送金の案内\r\n";
    if (all) {
        values.maker = "新しい作者";
        values.deve = "Debian 12";
        values.chkWWW = CheckState::Unchecked;
        values.www = "http://new.example/";
        values.cutLine1 = "50";
        for (std::size_t i = 0; i < values.templates.size(); ++i) {
            values.templates[i] = "新しいひな形 " + std::to_string(i) + "\r\n";
        }
    }
    return values;
}

// One command of the program, as the sweep runs it.
struct SweepPath {
    const char* name;
    std::function<void(const std::string& dir)> prepare;
    // Runs in the child, after what the command needs from before (prepare), with the
    // injector armed once `arm` is called.
    std::function<Outcome(const std::string& dir, const std::function<void()>& arm)> run;
    bool changesDefaults = false;
    bool savesReadMe = false;
};

std::vector<SweepPath> Paths() {
    std::vector<SweepPath> paths;
    paths.push_back({"save_new", [](const std::string& dir) { WriteDefaults(dir); },
                     [](const std::string& dir, const std::function<void()>& arm) {
                         arm();
                         return RunSave(dir, false);
                     },
                     false, true});
    paths.push_back({"save_replacing",
                     [](const std::string& dir) {
                         WriteDefaults(dir);
                         WriteBytes(dir + "/ReadMe.txt", "old ReadMe\r\n");
                     },
                     [](const std::string& dir, const std::function<void()>& arm) {
                         arm();
                         return RunSave(dir, false);
                     },
                     false, true});
    paths.push_back({"save_replacing_linked",
                     [](const std::string& dir) {
                         WriteDefaults(dir);
                         WriteBytes(dir + "/ReadMe.txt", "old ReadMe\r\n");
                         link((dir + "/ReadMe.txt").c_str(), (dir + "/ReadMe-link.txt").c_str());
                         setxattr((dir + "/ReadMe.txt").c_str(), "user.origin", "x", 1, 0);
                     },
                     [](const std::string& dir, const std::function<void()>& arm) {
                         arm();
                         return RunSave(dir, false);
                     },
                     false, true});
    paths.push_back({"save_unread_template",
                     [](const std::string& dir) {
                         WriteDefaults(dir);
                         WriteBytes(dir + "/ReadMe.txt", "old ReadMe\r\n");
                     },
                     [](const std::string& dir, const std::function<void()>& arm) {
                         arm();
                         return RunSave(dir, true);
                     },
                     false, true});
    const auto store = [](bool all) {
        return [all](const std::string& dir, const std::function<void()>& arm) {
            const ProgramFolder folder = FolderAt(dir);
            const LoadedDefaults loaded = Load(folder);
            UserDefaults values = loaded.values;
            if (!loaded.settingsFileExists) {
                values.maker = "初めての作者";
                values.cutLine1 = "40";
                values.cutLine2 = "80";
            }
            values = Changed(values, all);
            arm();
            Outcome outcome;
            const IoStatus status = Store(folder, values, &loaded);
            outcome.success = status.ok();
            if (status.failed()) {
                outcome.reasons.push_back(status.error().reason);
            }
            return outcome;
        };
    };
    paths.push_back({"ok_first_start", [](const std::string&) {}, store(true), true});
    paths.push_back({"ok_one_changed", WriteDefaults, store(false), true});
    paths.push_back({"ok_all_six_changed", WriteDefaults, store(true), true});
    paths.push_back(
        {"reset_load", WriteDefaults, [](const std::string& dir, const std::function<void()>& arm) {
             const ProgramFolder folder = FolderAt(dir);
             arm();
             const LoadedDefaults loaded = Load(folder, TemplateForm::Checked);
             Outcome outcome;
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
    paths.push_back({"dialog_load", WriteDefaults,
                     [](const std::string& dir, const std::function<void()>& arm) {
                         arm();
                         const LoadedDefaults loaded = Load(FolderAt(dir));
                         Outcome outcome;
                         AddLoadReasons(loaded, outcome);
                         outcome.produced = Describe(loaded);
                         outcome.success = outcome.reasons.empty();
                         return outcome;
                     }});
    paths.push_back({"open",
                     [](const std::string& dir) {
                         (void)test::SaveReadMeAt(dir + "/ReadMe.txt", SheetToSave(), "40", "80");
                     },
                     [](const std::string& dir, const std::function<void()>& arm) {
                         RecordingPrompts prompts(dir + "/ReadMe.txt");
                         arm();
                         const auto fields = LoadReadMe(dir + "/ReadMe.txt", prompts);
                         Outcome outcome;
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
                     [](const std::string& dir) {
                         WriteDefaults(dir);
                         WriteBytes(dir + "/.brevalo.ini.a1B2c3", "half");
                         WriteBytes(dir + "/.strINSTALL.sav.d4E5f6", "half");
                     },
                     [](const std::string& dir, const std::function<void()>& arm) {
                         arm();
                         RemoveStaleTemporaries(FolderAt(dir));
                         Outcome outcome;
                         outcome.success = true;  // nothing to tell: it only tidies
                         return outcome;
                     }});
    return paths;
}

// Sends an outcome through a pipe as length-prefixed strings.
void Put(int fd, const std::string& text) {
    const std::size_t size = text.size();
    (void)!write(fd, &size, sizeof size);
    (void)!write(fd, text.data(), size);
}

std::optional<std::string> Get(FILE* in) {
    std::size_t size = 0;
    if (std::fread(&size, sizeof size, 1, in) != 1) {
        return std::nullopt;
    }
    std::string text(size, '\0');
    if (size > 0 && std::fread(text.data(), 1, size, in) != size) {
        return std::nullopt;
    }
    return text;
}

struct ChildResult {
    std::optional<Outcome> outcome;  // none when the child was killed
    std::vector<faults::Op> calls;
    bool injected = false;
};

// Runs the path in a child with the nth call failing (0: none).
ChildResult RunChild(const SweepPath& path, const std::string& dir, std::size_t n, Fault fault) {
    int fds[2];
    if (pipe(fds) != 0) {
        return {};
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const auto arm = [&] {
            faults::Watch(dir);
            faults::FailAt(n, fault);
        };
        const Outcome outcome = path.run(dir, arm);
        const std::vector<faults::Op> calls = faults::Seen();
        const bool injected = faults::Injected();
        faults::StopWatching();
        Put(fds[1], outcome.success ? "1" : "0");
        Put(fds[1], injected ? "1" : "0");
        Put(fds[1], std::string(reinterpret_cast<const char*>(calls.data()), calls.size()));
        Put(fds[1], outcome.produced);
        Put(fds[1], std::to_string(outcome.reasons.size()));
        for (const std::string& r : outcome.reasons) {
            Put(fds[1], r);
        }
        Put(fds[1], std::to_string(outcome.notices.size()));
        for (const std::string& r : outcome.notices) {
            Put(fds[1], r);
        }
        close(fds[1]);
        _exit(0);
    }
    close(fds[1]);
    FILE* in = fdopen(fds[0], "rb");
    ChildResult result;
    Outcome outcome;
    auto success = Get(in);
    auto injected = Get(in);
    auto calls = Get(in);
    auto produced = Get(in);
    bool complete = success && injected && calls && produced;
    if (complete) {
        outcome.success = *success == "1";
        result.injected = *injected == "1";
        for (char c : *calls) {
            result.calls.push_back(static_cast<faults::Op>(c));
        }
        outcome.produced = *produced;
        for (auto* list : {&outcome.reasons, &outcome.notices}) {
            auto count = Get(in);
            complete = complete && count.has_value();
            for (std::size_t i = 0; complete && i < std::stoul(*count); ++i) {
                auto text = Get(in);
                complete = text.has_value();
                if (text) {
                    list->push_back(*text);
                }
            }
        }
    }
    std::fclose(in);
    int status = 0;
    waitpid(pid, &status, 0);
    if (complete && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        result.outcome = outcome;
    }
    return result;
}

// The next start, a minute or more after the run: what the run left is that old by then.
// After a Save, the next Save into the folder too.
void NextStart(const std::string& dir, bool savesReadMe) {
    const timeval longAgo[2] = {{time(nullptr) - 120, 0}, {time(nullptr) - 120, 0}};
    for (const std::string& name : Entries(dir)) {
        utimes((dir + "/" + name).c_str(), longAgo);
    }
    const pid_t pid = fork();
    if (pid == 0) {
        // As Form1's start-up: a store cut off is settled before anything is read.
        (void)RecoverInterruptedStore(FolderAt(dir));
        RemoveStaleTemporaries(FolderAt(dir));
        if (savesReadMe) {
            (void)RunSave(dir, false);
        }
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
}

struct Totals {
    std::size_t trials = 0, kills = 0, cleanFailures = 0, correctSuccesses = 0;
    std::size_t silentSuccesses = 0, damaged = 0, damagedIdentity = 0, mixed = 0, english = 0;
    std::size_t untold = 0, failedButChanged = 0, leftoverTemps = 0;
};

// The faults the sweep still finds and that are being fixed elsewhere, by path and by kind,
// with what causes them. Each is reported and tolerated; one that is no longer found fails
// the test, so that the entry is removed with the fix.
struct AwaitedFix {
    const char* path;
    const char* kind;
    const char* cause;
};
constexpr std::array<AwaitedFix, 0> kAwaitedFixes{};

const AwaitedFix* Awaited(const std::string& path, const std::string& kind) {
    for (const AwaitedFix& fix : kAwaitedFixes) {
        if (path == fix.path && kind == fix.kind) {
            return &fix;
        }
    }
    return nullptr;
}

// A kind of fault the sweep must not find, unless its fix is awaited.
void ExpectNone(const std::string& path, const std::string& kind, std::size_t found) {
    if (const AwaitedFix* fix = Awaited(path, kind)) {
        std::printf("  awaiting a fix: %s=%zu (%s)\n", kind.c_str(), found, fix->cause);
        EXPECT_GT(found, 0u) << kind << " is fixed for " << path
                             << ": remove its entry from kAwaitedFixes";
        return;
    }
    EXPECT_EQ(found, 0u) << kind << " for " << path;
}

class FaultSweep : public testing::TestWithParam<std::size_t> {
protected:
    void SetUp() override {
        std::string pattern = testing::TempDir() + "brevalo-sweep-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        ASSERT_NE(mkdtemp(buffer.data()), nullptr);
        dir = buffer.data();
    }
    void TearDown() override {
        for (const std::string& name : Entries(dir)) {
            std::remove((dir + "/" + name).c_str());
        }
        rmdir(dir.c_str());
    }
    std::string dir;
};

TEST_P(FaultSweep, EveryCallFailedInTurnLosesNothingAndSaysSoInJapanese) {
    const SweepPath path = Paths()[GetParam()];
    path.prepare(dir);
    const FolderState before = Snapshot(dir);

    const ChildResult baseline = RunChild(path, dir, 0, Fault::Eio);
    ASSERT_TRUE(baseline.outcome.has_value()) << "the undisturbed run did not finish";
    ASSERT_TRUE(baseline.outcome->success) << "the undisturbed run failed";
    ASSERT_FALSE(baseline.calls.empty()) << "no file-system call was seen";
    const FolderState after = Snapshot(dir);
    const std::vector<std::string> defaults = DefaultsNames();

    Totals totals;
    std::vector<std::string> samples;  // the first few of each fault found, for the log
    const auto note = [&](std::size_t& counter, const std::string& what) {
        ++counter;
        if (samples.size() < 12) {
            samples.push_back(what);
        }
    };
    for (std::size_t n = 1; n <= baseline.calls.size(); ++n) {
        const faults::Op op = baseline.calls[n - 1];
        for (Fault fault : faults::kAllFaults) {
            if (!faults::Applies(fault, op)) {
                continue;
            }
            Clear(dir);
            path.prepare(dir);
            const ChildResult run = RunChild(path, dir, n, fault);
            const std::string trial = std::string(faults::FaultName(fault)) + " at call " +
                                      std::to_string(n) + " (" + std::string(faults::OpName(op)) +
                                      ")";
            ++totals.trials;
            const FolderState result = Snapshot(dir);
            NextStart(dir, path.savesReadMe);
            const FolderState settled = Snapshot(dir);

            // A store cut off is settled by the next start, so OK's kills are judged by what
            // that start leaves; its failures and successes both right after the run and after
            // the next start (a journal left behind must not undo a reported success). A
            // killed Save is judged as it left the folder: the next start saves anew.
            const bool killed = !run.outcome;
            std::vector<const FolderState*> judged;
            if (!killed || !path.changesDefaults) {
                judged.push_back(&result);
            }
            if (path.changesDefaults) {
                judged.push_back(&settled);
            }
            // Every file old or new, bytes and mode.
            bool allOld = true, allNew = true, damaged = false, mixed = false;
            std::set<std::string> damagedNames;
            for (const FolderState* state : judged) {
                std::set<std::string> names;
                for (const auto* known : {&before, &after, state}) {
                    for (const auto& entry : *known) {
                        names.insert(entry.first);
                    }
                }
                for (const std::string& name : names) {
                    const auto now = state->find(name);
                    const auto old = before.find(name);
                    const auto fresh = after.find(name);
                    const bool known = old != before.end() || fresh != after.end();
                    if (!known) {
                        continue;  // a temporary; counted after the next start
                    }
                    const bool isOld = (now == state->end()) == (old == before.end()) &&
                                       (now == state->end() || now->second == old->second);
                    const bool isNew = (now == state->end()) == (fresh == after.end()) &&
                                       (now == state->end() || now->second == fresh->second);
                    allOld = allOld && isOld;
                    allNew = allNew && isNew;
                    if (!isOld && !isNew) {
                        damaged = true;
                        if (!damagedNames.insert(name).second) {
                            continue;
                        }
                        const bool sameBytes =
                            now != state->end() &&
                            ((old != before.end() && now->second.bytes == old->second.bytes) ||
                             (fresh != after.end() && now->second.bytes == fresh->second.bytes));
                        note(sameBytes ? totals.damagedIdentity : totals.damaged,
                             "damaged " + name + " after " + trial);
                    }
                }
                if (!path.changesDefaults) {
                    continue;
                }
                std::size_t oldCount = 0, newCount = 0;
                for (const std::string& name : defaults) {
                    const auto now = state->find(name);
                    const auto old = before.find(name);
                    const auto fresh = after.find(name);
                    const bool same = (old == before.end()) == (fresh == after.end()) &&
                                      (old == before.end() || old->second == fresh->second);
                    if (same) {
                        continue;  // unchanged by the command either way
                    }
                    if (now != state->end() && old != before.end() && now->second == old->second) {
                        ++oldCount;
                    } else if (now == state->end() && old == before.end()) {
                        ++oldCount;
                    } else if (now != state->end() && fresh != after.end() &&
                               now->second == fresh->second) {
                        ++newCount;
                    }
                }
                mixed = mixed || (oldCount > 0 && newCount > 0);
            }
            if (mixed) {
                note(totals.mixed, "mixed defaults after " + trial);
            }
            for (const auto& entry : settled) {
                if (before.count(entry.first) == 0 && after.count(entry.first) == 0) {
                    note(totals.leftoverTemps, "left " + entry.first + " after " + trial);
                }
            }

            if (killed) {
                ++totals.kills;
                continue;
            }
            const Outcome& outcome = *run.outcome;
            std::vector<std::string> reasons = outcome.reasons;
            for (const std::string& notice : outcome.notices) {
                AddReasons(notice, reasons);
            }
            for (const std::string& reason : reasons) {
                if (HasEnglish(reason)) {
                    note(totals.english, "English reason \"" + reason + "\" after " + trial);
                }
            }
            if (outcome.success && outcome.notices.empty()) {
                if (allNew && outcome.produced == baseline.outcome->produced) {
                    ++totals.correctSuccesses;
                } else {
                    note(totals.silentSuccesses, "success reported wrongly after " + trial);
                }
            } else if (reasons.empty()) {
                note(totals.untold, "failure without a reason after " + trial);
            } else if (!allOld && !damaged) {
                note(totals.failedButChanged, "failure told, yet files changed, after " + trial);
            } else {
                ++totals.cleanFailures;
            }
        }
    }
    std::printf(
        "faults: path=%s calls=%zu trials=%zu kills=%zu clean-failures=%zu "
        "correct-successes=%zu silent-successes=%zu damaged=%zu damaged-identity=%zu mixed=%zu "
        "english=%zu untold=%zu failed-but-changed=%zu leftover-temps=%zu\n",
        path.name, baseline.calls.size(), totals.trials, totals.kills, totals.cleanFailures,
        totals.correctSuccesses, totals.silentSuccesses, totals.damaged, totals.damagedIdentity,
        totals.mixed, totals.english, totals.untold, totals.failedButChanged, totals.leftoverTemps);
    for (const std::string& sample : samples) {
        std::printf("  %s\n", sample.c_str());
    }
    const std::string name = path.name;
    ExpectNone(name, "silent-successes", totals.silentSuccesses);
    ExpectNone(name, "damaged", totals.damaged + totals.damagedIdentity);
    ExpectNone(name, "mixed", totals.mixed);
    ExpectNone(name, "english", totals.english);
    ExpectNone(name, "untold", totals.untold);
    ExpectNone(name, "failed-but-changed", totals.failedButChanged);
    ExpectNone(name, "leftover-temps", totals.leftoverTemps);
}

INSTANTIATE_TEST_SUITE_P(Paths, FaultSweep, testing::Range<std::size_t>(0, Paths().size()),
                         [](const testing::TestParamInfo<std::size_t>& param) {
                             return std::string(Paths()[param.param].name);
                         });

}  // namespace
}  // namespace brevalo
