// The fault sweep of the Windows file layer, through its table of file calls
// (FileCallFaultsWin32 stands in for it): every call of each command failed in turn with
// each error code, a short or zero-byte transfer, and the process ended at the call (in a
// child, this program started again on one path and one call). After each run and the next
// start (a minute later): every file holds its old bytes and marks or its new ones, the six
// defaults files are all old or all new, no temporary is left, a failure is told with a
// Japanese reason and a success is only reported when the result is the undisturbed one.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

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
#include "windows/FileCallFaultsWin32.h"
#include "windows/WinTempFolder.h"

namespace brevalo {
namespace {

using winfaults::Fault;

std::string ReadBytes(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return "<unreadable>";
    }
    std::string bytes;
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) != FALSE && got > 0) {
        bytes.append(buffer, got);
    }
    CloseHandle(file);
    return bytes;
}

void WriteBytes(const std::wstring& path, const std::string& bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(file);
    }
}

std::vector<std::wstring> Entries(const std::wstring& dir) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((dir + L"*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name != L"." && name != L"..") {
                names.push_back(name);
            }
        } while (FindNextFileW(search, &found) != FALSE);
        FindClose(search);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A file as the user would find it: its bytes, the marks a replacement must carry, and its
// number of names.
struct FileState {
    std::string bytes;
    DWORD marks = 0;
    DWORD links = 0;
    bool operator==(const FileState&) const = default;
};
using FolderState = std::map<std::string, FileState>;

constexpr DWORD kMarks = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                         FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

FolderState Snapshot(const std::wstring& dir) {
    FolderState state;
    for (const std::wstring& name : Entries(dir)) {
        const std::wstring path = dir + name;
        const DWORD attributes = GetFileAttributesW(path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            continue;
        }
        FileState file{ReadBytes(path), attributes & kMarks, 0};
        HANDLE handle =
            CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, 7, nullptr, OPEN_EXISTING, 0, nullptr);
        BY_HANDLE_FILE_INFORMATION info{};
        if (handle != INVALID_HANDLE_VALUE) {
            if (GetFileInformationByHandle(handle, &info) != FALSE) {
                file.links = info.nNumberOfLinks;
            }
            CloseHandle(handle);
        }
        state[test::Utf8(name)] = file;
    }
    return state;
}

void Clear(const std::wstring& dir) {
    for (const std::wstring& name : Entries(dir)) {
        SetFileAttributesW((dir + name).c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW((dir + name).c_str());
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

ProgramFolder FolderAt(const std::wstring& dir) {
    return ProgramFolder::At(test::Utf8(dir), "brevalo");
}

const std::string kIni =
    "[DEFAULT]\r\nMAKER=\x8c\xc3\x82\xa2\x8d\xec\x8e\xd2\r\nDEVE=Windows\r\nchkWWW=1\r\n"
    "WWW=http://old.example/\r\nchkSUPPORT=0\r\nSUPPORT=\r\nchkMAIL=1\r\nMAIL=old@example\r\n"
    "chkRESPONS=1\r\nCUTLINE1=40\r\nCUTLINE2=80\r\n";

std::wstring Name(std::string_view utf8) {
    return test::Wide(std::string(utf8));
}

void WriteDefaults(const std::wstring& dir) {
    WriteBytes(dir + L"brevalo.ini", kIni);
    for (TemplateFile file : kTemplateOrder) {
        WriteBytes(dir + Name(TemplateFileName(file)),
                   "old " + std::string(TemplateFileName(file)) + "\r\n\x8c\xc3\x82\xa2\r\n");
    }
    // A mark on the one template every OK changes, which its replacement must carry.
    SetFileAttributesW((dir + Name(TemplateFileName(TemplateFile::Remit))).c_str(),
                       FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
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

Outcome RunSave(const std::wstring& dir, bool unreadTemplate) {
    const ProgramFolder folder = FolderAt(dir);
    RecordingPrompts prompts(test::Utf8(dir + L"ReadMe.txt"));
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
        values.deve = "Windows 11";
        values.chkWWW = CheckState::Unchecked;
        values.www = "http://new.example/";
        values.cutLine1 = "50";
        for (std::size_t i = 0; i < values.templates.size(); ++i) {
            values.templates[i] = "新しいひな形 " + std::to_string(i) + "\r\n";
        }
    }
    return values;
}

// Every file's last change set back two minutes.
void AgeEverything(const std::wstring& dir) {
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER ticks{};
    ticks.LowPart = now.dwLowDateTime;
    ticks.HighPart = now.dwHighDateTime;
    ticks.QuadPart -= 120ull * 10000000ull;  // 100-nanosecond steps
    const FILETIME longAgo{ticks.LowPart, ticks.HighPart};
    for (const std::wstring& name : Entries(dir)) {
        HANDLE file = CreateFileW((dir + name).c_str(), FILE_WRITE_ATTRIBUTES, 7, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            SetFileTime(file, nullptr, nullptr, &longAgo);
            CloseHandle(file);
        }
    }
}

using Arm = std::function<void()>;

// One command of the program, as the sweep runs it.
struct SweepPath {
    const char* name;
    std::function<void(const std::wstring& dir)> prepare;
    // Runs the command on what prepare made, with the injector armed once `arm` is called.
    std::function<Outcome(const std::wstring& dir, const Arm& arm)> run;
    bool changesDefaults = false;
    bool savesReadMe = false;
    // Only tidies, telling nothing: what it could not remove waits for the next start.
    bool tidiesOnly = false;
};

std::vector<SweepPath> Paths() {
    std::vector<SweepPath> paths;
    const auto save = [](bool unreadTemplate) {
        return [unreadTemplate](const std::wstring& dir, const Arm& arm) {
            arm();
            return RunSave(dir, unreadTemplate);
        };
    };
    const auto withReadMe = [](const std::wstring& dir) {
        WriteDefaults(dir);
        WriteBytes(dir + L"ReadMe.txt", "old ReadMe\r\n");
    };
    paths.push_back({"save_new", WriteDefaults, save(false), false, true});
    paths.push_back({"save_replacing", withReadMe, save(false), false, true});
    paths.push_back({"save_replacing_linked",
                     [withReadMe](const std::wstring& dir) {
                         withReadMe(dir);
                         CreateHardLinkW((dir + L"ReadMe-link.txt").c_str(),
                                         (dir + L"ReadMe.txt").c_str(), nullptr);
                         SetFileAttributesW((dir + L"ReadMe.txt").c_str(),
                                            FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
                     },
                     save(false), false, true});
    paths.push_back({"save_unread_template", withReadMe, save(true), false, true});
    const auto store = [](bool all) {
        return [all](const std::wstring& dir, const Arm& arm) {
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
    paths.push_back({"ok_first_start", [](const std::wstring&) {}, store(true), true});
    paths.push_back({"ok_one_changed", WriteDefaults, store(false), true});
    paths.push_back({"ok_all_six_changed", WriteDefaults, store(true), true});
    paths.push_back({"reset_load", WriteDefaults, [](const std::wstring& dir, const Arm& arm) {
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
    paths.push_back({"dialog_load", WriteDefaults, [](const std::wstring& dir, const Arm& arm) {
                         arm();
                         const LoadedDefaults loaded = Load(FolderAt(dir));
                         Outcome outcome;
                         AddLoadReasons(loaded, outcome);
                         outcome.produced = Describe(loaded);
                         outcome.success = outcome.reasons.empty();
                         return outcome;
                     }});
    paths.push_back({"open",
                     [](const std::wstring& dir) {
                         (void)test::SaveReadMeAt(test::Utf8(dir + L"ReadMe.txt"), SheetToSave(),
                                                  "40", "80");
                     },
                     [](const std::wstring& dir, const Arm& arm) {
                         RecordingPrompts prompts(test::Utf8(dir + L"ReadMe.txt"));
                         arm();
                         const auto fields = LoadReadMe(test::Utf8(dir + L"ReadMe.txt"), prompts);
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
                     [](const std::wstring& dir) {
                         WriteDefaults(dir);
                         WriteBytes(dir + L"~brevalo.ini.123456.tmp", "half");
                         WriteBytes(dir + L"~strINSTALL.sav.654321.tmp", "half");
                         AgeEverything(dir);  // left by a write killed long ago
                     },
                     [](const std::wstring& dir, const Arm& arm) {
                         arm();
                         RemoveStaleTemporaries(FolderAt(dir));
                         Outcome outcome;
                         outcome.success = true;  // nothing to tell: it only tidies
                         return outcome;
                     },
                     false, false, true});
    return paths;
}

// The next start, a minute or more after the run: what the run left is that old by then.
void NextStart(const std::wstring& dir) {
    AgeEverything(dir);
    (void)RecoverInterruptedStore(FolderAt(dir));
    RemoveStaleTemporaries(FolderAt(dir));
}

// The run itself, in this process: the injector armed at call n (0: counting only).
Outcome RunHere(const SweepPath& path, const std::wstring& dir, std::size_t n, Fault fault) {
    const Outcome outcome = path.run(dir, [&] {
        winfaults::Watch(dir);
        winfaults::FailAt(n, fault);
    });
    winfaults::StopWatching();
    return outcome;
}

// This program started again to run the path with the process ended at call n.
constexpr const char* kChildFlag = "--sweep-killed-at";

void RunKilled(std::size_t pathIndex, const std::wstring& dir, std::size_t n) {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring folder = dir;
    folder.pop_back();  // a final "\" would escape the closing quotation mark
    std::wstring command = L"\"" + std::wstring(self) + L"\" " + test::Wide(kChildFlag) + L" " +
                           std::to_wstring(pathIndex) + L" " + std::to_wstring(n) + L" \"" +
                           folder + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_NE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &startup, &process),
              FALSE);
    CloseHandle(process.hThread);
    EXPECT_EQ(WaitForSingleObject(process.hProcess, 120000), WAIT_OBJECT_0);
    CloseHandle(process.hProcess);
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

void ExpectNone(const std::string& path, const std::string& kind, std::size_t found) {
    if (const AwaitedFix* fix = Awaited(path, kind)) {
        std::printf("  awaiting a fix: %s=%zu (%s)\n", kind.c_str(), found, fix->cause);
        EXPECT_GT(found, 0u) << kind << " is fixed for " << path
                             << ": remove its entry from kAwaitedFixes";
        return;
    }
    EXPECT_EQ(found, 0u) << kind << " for " << path;
}

class FaultSweepWin32 : public testing::TestWithParam<std::size_t> {
protected:
    test::WinTempFolder folder;
    std::wstring dir = folder.WideDir();
};

TEST_P(FaultSweepWin32, EveryCallFailedInTurnLosesNothingAndSaysSoInJapanese) {
    const SweepPath path = Paths()[GetParam()];
    path.prepare(dir);
    const FolderState before = Snapshot(dir);

    const Outcome baseline = RunHere(path, dir, 0, Fault::Eio);
    const std::vector<winfaults::Op> calls = winfaults::Seen();
    ASSERT_TRUE(baseline.success) << "the undisturbed run failed";
    ASSERT_FALSE(calls.empty()) << "no file call was seen";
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
    for (std::size_t n = 1; n <= calls.size(); ++n) {
        const winfaults::Op op = calls[n - 1];
        for (Fault fault : winfaults::kAllFaults) {
            if (!winfaults::Applies(fault, op)) {
                continue;
            }
            Clear(dir);
            path.prepare(dir);
            std::optional<Outcome> run;
            if (fault == Fault::Kill) {
                RunKilled(GetParam(), dir, n);
            } else {
                run = RunHere(path, dir, n, fault);
            }
            const std::string trial = std::string(winfaults::FaultName(fault)) + " at call " +
                                      std::to_string(n) + " (" +
                                      std::string(winfaults::OpName(op)) + ")";
            ++totals.trials;
            const FolderState result = Snapshot(dir);
            NextStart(dir);
            const FolderState restarted = Snapshot(dir);
            // After a Save, the next Save into the folder too, which clears what is left
            // beside the ReadMe.
            if (path.savesReadMe) {
                (void)RunSave(dir, false);
            }
            const FolderState settled = Snapshot(dir);

            // Every file old or new, bytes and marks; for a run cut off, once the next
            // start has put back what it left.
            const FolderState& judged = fault == Fault::Kill ? restarted : result;
            bool allOld = true, allNew = true, damaged = false;
            std::set<std::string> names;
            for (const auto* state : {&before, &after, &judged}) {
                for (const auto& entry : *state) {
                    names.insert(entry.first);
                }
            }
            for (const std::string& name : names) {
                const auto now = judged.find(name);
                const auto old = before.find(name);
                const auto fresh = after.find(name);
                if (old == before.end() && fresh == after.end()) {
                    continue;  // a temporary; counted after the next start
                }
                const bool isOld = (now == judged.end()) == (old == before.end()) &&
                                   (now == judged.end() || now->second == old->second);
                const bool isNew = (now == judged.end()) == (fresh == after.end()) &&
                                   (now == judged.end() || now->second == fresh->second);
                allOld = allOld && isOld;
                allNew = allNew && isNew;
                if (!isOld && !isNew) {
                    damaged = true;
                    const bool sameBytes =
                        now != judged.end() &&
                        ((old != before.end() && now->second.bytes == old->second.bytes) ||
                         (fresh != after.end() && now->second.bytes == fresh->second.bytes));
                    note(sameBytes ? totals.damagedIdentity : totals.damaged,
                         "damaged " + name + " after " + trial);
                }
            }
            if (path.changesDefaults) {
                std::size_t oldCount = 0, newCount = 0;
                for (const std::string& name : defaults) {
                    const auto now = judged.find(name);
                    const auto old = before.find(name);
                    const auto fresh = after.find(name);
                    const bool same = (old == before.end()) == (fresh == after.end()) &&
                                      (old == before.end() || old->second == fresh->second);
                    if (same) {
                        continue;
                    }
                    if ((now != judged.end() && old != before.end() &&
                         now->second == old->second) ||
                        (now == judged.end() && old == before.end())) {
                        ++oldCount;
                    } else if (now != judged.end() && fresh != after.end() &&
                               now->second == fresh->second) {
                        ++newCount;
                    }
                }
                if (oldCount > 0 && newCount > 0) {
                    note(totals.mixed, "mixed defaults after " + trial);
                }
            }
            for (const auto& entry : settled) {
                if (before.count(entry.first) == 0 && after.count(entry.first) == 0) {
                    note(totals.leftoverTemps, "left " + entry.first + " after " + trial);
                }
            }

            if (!run) {
                ++totals.kills;
                continue;
            }
            std::vector<std::string> reasons = run->reasons;
            for (const std::string& notice : run->notices) {
                AddReasons(notice, reasons);
            }
            for (const std::string& reason : reasons) {
                if (HasEnglish(reason)) {
                    note(totals.english, "English reason \"" + reason + "\" after " + trial);
                }
            }
            if (run->success && run->notices.empty()) {
                if ((allNew || (path.tidiesOnly && !damaged)) &&
                    run->produced == baseline.produced) {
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
        "faults: system=win32 path=%s calls=%zu trials=%zu kills=%zu clean-failures=%zu "
        "correct-successes=%zu silent-successes=%zu damaged=%zu damaged-identity=%zu mixed=%zu "
        "english=%zu untold=%zu failed-but-changed=%zu leftover-temps=%zu\n",
        path.name, calls.size(), totals.trials, totals.kills, totals.cleanFailures,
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

INSTANTIATE_TEST_SUITE_P(Paths, FaultSweepWin32, testing::Range<std::size_t>(0, Paths().size()),
                         [](const testing::TestParamInfo<std::size_t>& param) {
                             return std::string(Paths()[param.param].name);
                         });

}  // namespace
}  // namespace brevalo

// Started by the sweep with the path, the call and the folder: runs the path, which ends
// at that call. Otherwise the tests.
int main(int argc, char** argv) {
    if (argc == 5 && std::string(argv[1]) == brevalo::kChildFlag) {
        const std::size_t path = std::strtoul(argv[2], nullptr, 10);
        const std::size_t n = std::strtoul(argv[3], nullptr, 10);
        const std::wstring dir = brevalo::test::Wide(argv[4]) + L"\\";
        (void)brevalo::RunHere(brevalo::Paths()[path], dir, n, brevalo::Fault::Kill);
        return 0;
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
