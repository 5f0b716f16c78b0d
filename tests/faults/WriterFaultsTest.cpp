// The three writers (ReadMe, settings file, template file) on real files, under faults: the
// writing process killed at a random moment, a file size limit, a directory that refuses new
// files. After every fault the target holds exactly its old bytes or exactly all new ones.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "fileutil/FileIo.h"
#include "fileutil/ProgramDir.h"
#include "readme/DraftFolder.h"
#include "readme/ReadMeSheet.h"
#include "readme/SaveReadMe.h"
#include "settings/StoreJournal.h"
#include "settings/TemplateFile.h"
#include "settings/UserDefaults.h"
#include "settings/mdl_INI.h"
#include "support/FileBytes.h"
#include "support/KillTrialsPosix.h"
#include "support/SavedReadMe.h"
#include "support/Unprivileged.h"

namespace brevalo {
namespace {

// Under the sanitizers every write runs several times slower: fewer kills still reach every
// stage of a write and keep the run well inside its time-out on a small machine.
#ifdef BREVALO_FAULT_TRIALS
constexpr std::size_t kTrials = BREVALO_FAULT_TRIALS;
#else
constexpr std::size_t kTrials = 100;
#endif
constexpr std::size_t kNewTextBytes = 4 * 1024 * 1024;

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

using test::Entries;

// ".<target>.XXXXXX": the writers' temporary beside the target.
bool IsTempOf(const std::string& name, const std::string& target) {
    const std::string prefix = "." + target + ".";
    return name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0;
}

// A text of about `bytes` UTF-8 bytes in CR LF lines: kanji, kana, half-width katakana, ASCII.
std::string LargeText(std::size_t bytes) {
    const std::string line = "漢字かなカナｶﾀｶﾅ ASCII 0123456789 ＡＢＣ、。\r\n";
    std::string text;
    text.reserve(bytes + line.size());
    while (text.size() < bytes) {
        text += line;
    }
    return text;
}

class TempDir {
public:
    TempDir() {
        std::string pattern = testing::TempDir() + "brevalo-faults-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data()) != nullptr) {
            m_path = buffer.data();
            chmod(m_path.c_str(), 0755);
        }
    }
    ~TempDir() {
        if (!m_path.empty()) {
            chmod(m_path.c_str(), 0755);
            for (const std::string& name : Entries(m_path)) {
                std::remove((m_path + "/" + name).c_str());
            }
            rmdir(m_path.c_str());
        }
    }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

// One writer: which file it writes in a folder, and the write of the new content.
struct Writer {
    const char* name;
    const char* fileName;
    std::string oldBytes;
    std::function<bool(const ProgramFolder&)> writeNew;  // true on reported success
    // The other files the folder holds, which the write leaves as they are.
    std::vector<std::pair<std::string, std::string>> beside = {};
    // A file the writer keeps beside them for its own use (Store's lock).
    std::string own = {};
};

std::string StoreLockName() {
    const std::string path = StoreLockPath(ProgramFolder::At("/", "brevalo"));
    return path.substr(path.rfind('/') + 1);
}

// The settings file and the five templates of a folder, without the one named.
std::vector<std::pair<std::string, std::string>> DefaultsBeside(const std::string& target) {
    std::vector<std::pair<std::string, std::string>> files;
    if (target != "brevalo.ini") {
        files.emplace_back("brevalo.ini", "[DEFAULT]\r\nMAKER=old\r\nCUTLINE1=40\r\n");
    }
    for (TemplateFile file : kTemplateOrder) {
        const std::string name(TemplateFileName(file));
        if (name != target) {
            files.emplace_back(name, "old " + name + "\r\n");
        }
    }
    return files;
}

// The defaults dialog's OK with one value changed: Store writes only that file.
bool StoreChanged(const ProgramFolder& folder, const std::function<void(UserDefaults&)>& change) {
    const LoadedDefaults loaded = Load(folder);
    if (!loaded.ReadFailures().empty()) {
        return false;
    }
    UserDefaults values = loaded.values;
    change(values);
    return Store(folder, values, &loaded).ok();
}

std::vector<Writer> Writers() {
    static const std::string bigText = LargeText(kNewTextBytes);
    std::vector<Writer> writers;
    writers.push_back(Writer{
        "readme", "ReadMe.txt", "old ReadMe\r\nsecond line\r\n", [](const ProgramFolder& folder) {
            ReadMeSheet sheet = BlankSheet(LocalDate{2004, 1, 5});
            sheet.txtSoftName = "Brevalo";
            sheet.chkIntro = CheckState::Checked;
            sheet.txtIntro = bigText;
            return test::SaveReadMeAt(folder.dir + "ReadMe.txt", sheet, "40", "80").ok();
        }});
    writers.push_back(Writer{
        "ini", "brevalo.ini", "; kept\r\n[DEFAULT]\r\nMAKER=old\r\nCUTLINE1=40\r\nCUTLINE2=80\r\n",
        [](const ProgramFolder& folder) {
            return StoreChanged(folder, [](UserDefaults& values) { values.maker = bigText; });
        },
        DefaultsBeside("brevalo.ini"), StoreLockName()});
    writers.push_back(Writer{"template", "strINSTALL.sav", "old install text\r\n",
                             [](const ProgramFolder& folder) {
                                 return StoreChanged(folder, [](UserDefaults& values) {
                                     values.Template(TemplateFile::Install) = bigText;
                                 });
                             },
                             DefaultsBeside("strINSTALL.sav"), StoreLockName()});
    // The draft the window keeps while the user types: every kill leaves a whole draft.
    const auto draft = [](std::string text) {
        SheetDraft kept{DraftState::Unsaved, "2004/01/05 12:00:00", BlankSheet({2004, 1, 5})};
        kept.sheet.txtIntro = std::move(text);
        return kept;
    };
    writers.push_back(Writer{
        "draft", "brevalo.20040105-120000000-7.draft", DraftText(draft("old draft")),
        [draft](const ProgramFolder& folder) {
            return WriteDraft(folder.dir + "brevalo.20040105-120000000-7.draft", draft(bigText))
                .ok();
        }});
    return writers;
}

ProgramFolder FolderAt(const std::string& dir) {
    return ProgramFolder::At(dir + "/", "brevalo");
}

class WriterFaults : public testing::TestWithParam<std::size_t> {
protected:
    void SetUp() override {
        writer = Writers()[GetParam()];
        ASSERT_FALSE(dir.path().empty());
        target = dir.path() + "/" + writer.fileName;
        WriteBytes(target, writer.oldBytes);
        for (const auto& [name, bytes] : writer.beside) {
            WriteBytes(dir.path() + "/" + name, bytes);
        }
    }

    bool IsBeside(const std::string& name) const {
        return name == writer.own ||
               std::any_of(writer.beside.begin(), writer.beside.end(),
                           [&](const auto& file) { return file.first == name; });
    }

    bool TempExists() const {
        for (const std::string& name : Entries(dir.path())) {
            if (IsTempOf(name, writer.fileName)) {
                return true;
            }
        }
        return false;
    }

    // Names in the directory other than the target and the files beside it: temporaries are counted
    // and removed, anything else fails the test.
    std::size_t RemoveLeftovers() {
        std::size_t temps = 0;
        for (const std::string& name : Entries(dir.path())) {
            if (name == writer.fileName || IsBeside(name)) {
                continue;
            }
            EXPECT_TRUE(IsTempOf(name, writer.fileName)) << "unexpected file " << name;
            ++temps;
            std::remove((dir.path() + "/" + name).c_str());
        }
        return temps;
    }

    Writer writer;
    TempDir dir;
    std::string target;
};

TEST_P(WriterFaults, KilledWriterLeavesOldOrNewContentNeverPart) {
    // The complete new content, and how long a child takes for it, from undisturbed runs
    // prepared exactly like the trials.
    const auto writeNew = [&] { return writer.writeNew(FolderAt(dir.path())) ? 0 : 1; };
    const long long took =
        test::SlowestUndisturbedUs([&] { WriteBytes(target, writer.oldBytes); }, writeNew);
    ASSERT_GE(took, 0) << "an undisturbed write failed";
    const std::string newBytes = ReadBytes(target);
    ASSERT_NE(newBytes, writer.oldBytes);
    ASSERT_GT(newBytes.size(), kNewTextBytes / 2);
    ASSERT_EQ(RemoveLeftovers(), 0u);

    test::KillMoments moments(took);
    const unsigned seed = moments.seed();
    std::size_t checked = 0, partial = 0, old = 0, complete = 0, temps = 0;
    for (std::size_t trial = 0; trial < kTrials; ++trial) {
        WriteBytes(target, writer.oldBytes);
        const test::KilledRun killed =
            test::KillPartWay(writeNew, moments, trial, [&] { return TempExists(); });
        ASSERT_TRUE(killed.ran);
        const long long waitUs = killed.waitUs;
        if (killed.exitStatus) {
            EXPECT_EQ(*killed.exitStatus, 0) << "the writer reported a failure, trial " << trial;
        }

        const std::string now = ReadBytes(target);
        ++checked;
        if (now == writer.oldBytes) {
            ++old;
        } else if (now == newBytes) {
            ++complete;
        } else {
            ++partial;
            ADD_FAILURE() << "partial content (" << now.size() << " bytes) after a kill at "
                          << waitUs << " us, trial " << trial << ", seed " << seed;
        }
        temps += RemoveLeftovers();
    }
    std::printf(
        "faults: writer=%s seed=%u write-us=%lld trials=%zu checked=%zu partial=%zu old=%zu "
        "new=%zu leftover-temps=%zu\n",
        writer.name, seed, static_cast<long long>(took), kTrials, checked, partial, old, complete,
        temps);
    EXPECT_EQ(partial, 0u);
}

TEST_P(WriterFaults, FileSizeLimitFailsTheWriteAndKeepsTheOldFile) {
    const int result = test::RunInChild([&] {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{64 * 1024, 64 * 1024};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            return 3;
        }
        return writer.writeNew(FolderAt(dir.path())) ? 1 : 0;
    });
    ASSERT_NE(result, 3) << "setrlimit refused";
    EXPECT_EQ(result, 0) << "the writer did not report the failed write";
    EXPECT_EQ(ReadBytes(target), writer.oldBytes);
    EXPECT_EQ(RemoveLeftovers(), 0u) << "the failed write left its temporary behind";
}

TEST_P(WriterFaults, ReadOnlyDirectoryFailsTheWriteAndKeepsTheOldFile) {
    ASSERT_EQ(chmod(target.c_str(), 0644), 0);
    ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);
    // chmod does not stop root; the child then writes as an unprivileged user.
    const auto run = test::RunInChildWithoutRoot(dir.path(), [&] {
        return test::ChildValues{writer.writeNew(FolderAt(dir.path())) ? "written" : "refused"};
    });
    chmod(dir.path().c_str(), 0755);
    if (!run) {
        GTEST_SKIP() << run.error();
    }
    ASSERT_EQ(run->size(), 1u);
    EXPECT_EQ((*run)[0], "refused") << "the writer did not report the refused write";
    EXPECT_EQ(ReadBytes(target), writer.oldBytes);
    EXPECT_EQ(RemoveLeftovers(), 0u);
}

// What a killed draft write leaves is cleared at the next start once it is a minute old; a
// younger one may be another copy's write under way.
// Drafts are written from a second thread: a writer making a fresh file must leave the
// process's file mask alone, or a file another thread creates meanwhile gets the bits the
// mask was to take away.
TEST(WriterMask, AFreshFileWrittenMeanwhileNeverWidensAnotherThreadsFile) {
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    const mode_t previous = umask(027);
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 0; i < 20000; ++i) {
            // Made and abandoned: its temporary is created as a fresh file would be.
            (void)AtomicFileWriter::Create(dir.path() + "/fresh.txt");
        }
        done = true;
    });
    std::size_t widened = 0, made = 0;
    const std::string other = dir.path() + "/other.txt";
    while (!done) {
        const int fd = open(other.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            struct stat st {};
            ++made;
            if (fstat(fd, &st) == 0 && (st.st_mode & 0777) != 0640) {
                ++widened;
            }
            close(fd);
            unlink(other.c_str());
        }
    }
    writer.join();
    umask(previous);
    EXPECT_GT(made, 0u);
    EXPECT_EQ(widened, 0u) << "of " << made << " files made beside the writer";
    // And the writer's own fresh file follows the mask.
    umask(027);
    const IoStatus written = WriteFileAtomically(dir.path() + "/fresh.txt", "x");
    umask(previous);
    ASSERT_TRUE(written.ok());
    struct stat st {};
    ASSERT_EQ(stat((dir.path() + "/fresh.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(DraftTemporaries, AStartRemovesTheStaleOnesOnly) {
    TempDir dir;
    const ProgramFolder folder = FolderAt(dir.path());
    const std::string name = "brevalo.20040105-120000000-7.draft";
    ASSERT_TRUE(
        WriteDraft(folder.dir + name, {DraftState::Saved, "t", BlankSheet({2004, 1, 5})}).ok());
    const std::string stale = dir.path() + "/." + name + ".a1b2c3";
    const std::string young = dir.path() + "/." + name + ".d4e5f6";
    WriteBytes(stale, "part of a draft");
    WriteBytes(young, "part of a draft");
    const timespec old[2] = {{std::time(nullptr) - 120, 0}, {std::time(nullptr) - 120, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, stale.c_str(), old, 0), 0);
    (void)ScanDrafts(folder, "");
    EXPECT_FALSE(std::ifstream(stale).good());
    EXPECT_TRUE(std::ifstream(young).good());
}

// The defaults dialog's OK as one transaction over six files: killed at any moment, the
// next start (which settles a store cut off before it reads anything) finds the six files
// all old or all new. Never a file with part of its content, never a new settings file with
// an old template, and nothing of the store left behind.
class StoreFaults : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir.path().empty());
        static const std::string bigText = LargeText(kNewTextBytes / 4);
        for (std::size_t i = 0; i < kTemplateOrder.size(); ++i) {
            names.emplace_back(TemplateFileName(kTemplateOrder[i]));
            oldBytes.push_back("old template " + std::to_string(i) + "\r\n");
            newValues.templates[i] = std::to_string(i) + bigText;
        }
        // One larger than the others, for a size limit that stops the fourth file only.
        newValues.templates[3] += bigText + bigText;
        names.emplace_back("brevalo.ini");
        oldBytes.push_back("; kept\r\n[DEFAULT]\r\nMAKER=old\r\nCUTLINE1=40\r\n");
        newValues.maker = "new";
        newValues.chkWWW = newValues.chkSupport = newValues.chkMail = newValues.chkResponsibility =
            CheckState::Checked;
        newValues.cutLine1 = "40";
        newValues.cutLine2 = "80";
    }

    void WriteOld() const {
        for (std::size_t i = 0; i < names.size(); ++i) {
            WriteBytes(dir.path() + "/" + names[i], oldBytes[i]);
        }
    }

    bool Store() const { return brevalo::Store(FolderAt(dir.path()), newValues).ok(); }

    bool IsTemp(const std::string& entry) const {
        return std::any_of(names.begin(), names.end(),
                           [&](const std::string& name) { return IsTempOf(entry, name); });
    }

    bool TempExists() const {
        const auto entries = Entries(dir.path());
        return std::any_of(entries.begin(), entries.end(),
                           [&](const std::string& entry) { return IsTemp(entry); });
    }

    // Temporaries are counted and removed; any other stranger fails the test.
    std::size_t RemoveLeftovers() const {
        std::size_t temps = 0;
        for (const std::string& entry : Entries(dir.path())) {
            if (std::find(names.begin(), names.end(), entry) != names.end()) {
                continue;
            }
            EXPECT_TRUE(IsTemp(entry)) << "unexpected file " << entry;
            ++temps;
            std::remove((dir.path() + "/" + entry).c_str());
        }
        return temps;
    }

    TempDir dir;
    std::vector<std::string> names;  // in the order Store puts them in place
    std::vector<std::string> oldBytes;
    UserDefaults newValues;
};

// The next start, a minute or more after the kill: what the kill left is that old by then.
void NextStart(const std::string& dir) {
    const timespec longAgo[2] = {{std::time(nullptr) - 120, 0}, {std::time(nullptr) - 120, 0}};
    for (const std::string& name : Entries(dir)) {
        (void)utimensat(AT_FDCWD, (dir + "/" + name).c_str(), longAgo, AT_SYMLINK_NOFOLLOW);
    }
    EXPECT_TRUE(RecoverInterruptedStore(FolderAt(dir)).ok());
    RemoveStaleTemporaries(FolderAt(dir));
}

TEST_F(StoreFaults, KilledOkLeavesAllOldOrAllNewAfterTheNextStart) {
    const auto store = [&] { return Store() ? 0 : 1; };
    const long long took = test::SlowestUndisturbedUs([&] { WriteOld(); }, store);
    ASSERT_GE(took, 0) << "an undisturbed store failed";
    std::vector<std::string> newBytes;
    for (std::size_t i = 0; i < names.size(); ++i) {
        newBytes.push_back(ReadBytes(dir.path() + "/" + names[i]));
        ASSERT_NE(newBytes.back(), oldBytes[i]) << names[i];
    }
    ASSERT_EQ(RemoveLeftovers(), 0u);

    test::KillMoments moments(took);
    const unsigned seed = moments.seed();
    std::size_t allOld = 0, allNew = 0, betweenRenames = 0, broken = 0, temps = 0;
    for (std::size_t trial = 0; trial < kTrials; ++trial) {
        WriteOld();
        const test::KilledRun killed =
            test::KillPartWay(store, moments, trial, [&] { return TempExists(); });
        ASSERT_TRUE(killed.ran);
        const long long waitUs = killed.waitUs;
        if (killed.exitStatus) {
            EXPECT_EQ(*killed.exitStatus, 0) << "Store reported a failure, trial " << trial;
        }

        // How many files, in rename order, are new before the first old one, before the next
        // start settles the store; after it every file must be old or every file new.
        std::size_t newCount = 0;
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (ReadBytes(dir.path() + "/" + names[i]) == newBytes[i] && newCount == i) {
                ++newCount;
            }
        }
        if (newCount > 0 && newCount < names.size()) {
            ++betweenRenames;
        }
        NextStart(dir.path());
        std::size_t oldAfter = 0, newAfter = 0;
        bool valid = true;
        for (std::size_t i = 0; i < names.size(); ++i) {
            const std::string now = ReadBytes(dir.path() + "/" + names[i]);
            if (now == newBytes[i]) {
                ++newAfter;
            } else if (now == oldBytes[i]) {
                ++oldAfter;
            } else {
                valid = false;
                ADD_FAILURE() << names[i] << " holds neither its old content nor its new one ("
                              << now.size() << " bytes) after a kill at " << waitUs
                              << " us and the next start, trial " << trial << ", seed " << seed;
            }
        }
        if (valid && oldAfter > 0 && newAfter > 0) {
            valid = false;
            ADD_FAILURE() << "old and new files mixed after a kill at " << waitUs
                          << " us and the next start, trial " << trial << ", seed " << seed;
        }
        if (!valid) {
            ++broken;
        } else if (newAfter == 0) {
            ++allOld;
        } else {
            ++allNew;
        }
        temps += RemoveLeftovers();
    }
    std::printf(
        "faults: writer=store seed=%u write-us=%lld trials=%zu all-old=%zu all-new=%zu "
        "between-renames=%zu broken=%zu leftover-temps=%zu\n",
        seed, took, kTrials, allOld, allNew, betweenRenames, broken, temps);
    EXPECT_EQ(broken, 0u);
    EXPECT_EQ(temps, 0u) << "the next start left what the killed store wrote";
}

TEST_F(StoreFaults, AWriteRefusedHalfWayChangesNoFileAndLeavesNoTemporary) {
    WriteOld();
    const int result = test::RunInChild([&] {
        signal(SIGXFSZ, SIG_IGN);
        // The first three templates fit under the limit; the fourth does not.
        const rlimit limit{2 * kNewTextBytes / 4 - 1, 2 * kNewTextBytes / 4 - 1};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            return 3;
        }
        return Store() ? 1 : 0;
    });
    ASSERT_NE(result, 3) << "setrlimit refused";
    EXPECT_EQ(result, 0) << "Store did not report the failed write";
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_TRUE(ReadBytes(dir.path() + "/" + names[i]) == oldBytes[i]) << names[i];
    }
    EXPECT_EQ(RemoveLeftovers(), 0u) << "the failed Store left temporaries behind";
}

INSTANTIATE_TEST_SUITE_P(Writers, WriterFaults, testing::Values(0u, 1u, 2u, 3u),
                         [](const testing::TestParamInfo<std::size_t>& param) {
                             return std::string(Writers()[param.param].name);
                         });

}  // namespace
}  // namespace brevalo
