// The largest ReadMe: Save writes none larger than 開く reads, and 開く refuses a larger
// file before reading a byte of it.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "faults/FaultInjector.h"
#include "readme/OpenReadMe.h"
#include "readme/ReadMeFile.h"
#include "readme/ReadMeSheet.h"
#include "support/SavedReadMe.h"

namespace brevalo {
namespace {

// Tests the ReadMe size limit from both sides: loading a file above it, and writing a sheet whose
// text would pass it. The prompts class stands in for the user, answering No, choosing no file and
// keeping each notice so that a test can check the message. The fixture supplies a private folder,
// which the load test watches with the fault injector purely to record calls, with no fault armed.
class RecordingPrompts : public UserPrompts {
public:
    Answer Ask(const Question&) override { return Answer::No; }
    std::optional<std::string> ChooseSaveFile(const SaveFileRequest&) override { return {}; }
    std::optional<std::string> ChooseOpenFile(const OpenFileRequest&) override { return {}; }
    void Tell(const Notice& notice) override { notices.push_back(notice.text); }
    std::vector<std::string> notices;
};

class ReadMeLimit : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = testing::TempDir() + "brevalo-limit-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        ASSERT_NE(mkdtemp(buffer.data()), nullptr);
        dir = buffer.data();
    }
    void TearDown() override {
        faults::StopWatching();
        std::remove((dir + "/ReadMe.txt").c_str());
        rmdir(dir.c_str());
    }
    std::string dir;
};

TEST_F(ReadMeLimit, OpenRefusesALargerFileBeforeReadingIt) {
    // 1 GB without a byte on the disk.
    const std::string path = dir + "/ReadMe.txt";
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    // 1 GiB is eight times the 128 MiB limit named in the notice.
    ASSERT_EQ(ftruncate(fd, 1024L * 1024 * 1024), 0);
    close(fd);

    RecordingPrompts prompts;
    // Watching starts after the file is made, so the recorded calls are those of LoadReadMe alone.
    faults::Watch(dir);
    const auto fields = LoadReadMe(path, prompts);
    const std::vector<faults::Op> calls = faults::Seen();
    faults::StopWatching();
    EXPECT_FALSE(fields.has_value());
    // Checking the notice alone would not do: a loader that read the whole file and then refused
    // it would give the same message.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), faults::Op::Read), 0) << "the file was read";
    ASSERT_EQ(prompts.notices.size(), 1u);
    EXPECT_NE(prompts.notices[0].find("理由: ファイルが大きすぎます（128 MiBまで）"),
              std::string::npos)
        << prompts.notices[0];
}

TEST_F(ReadMeLimit, SaveWritesNoReadMeTooLargeToOpenAndKeepsTheOldFile) {
    const std::string path = dir + "/ReadMe.txt";
    // A small ReadMe is saved first, so that there is an old file to keep.
    ASSERT_TRUE(test::SaveReadMeAt(path, BlankSheet(LocalDate{2004, 1, 5}), "40", "80").ok());
    ReadMeSheet sheet = BlankSheet(LocalDate{2004, 1, 5});
    sheet.chkIntro = CheckState::Checked;
    // The intro alone is as long as the limit, so whatever else the ReadMe holds takes it over.
    sheet.txtIntro.assign(kMaxReadMeBytes, 'x');

    // Save writes beside the path first; the failure comes before anything takes its place.
    const auto written = WriteReadMeBeside(path, sheet, "40", "80");
    ASSERT_FALSE(written.has_value());
    // get_if gives null if the error is of another kind, hence the check before it is used.
    const auto* error = std::get_if<IoError>(&written.error());
    ASSERT_NE(error, nullptr);
    // The error names the path asked for, not that of a file written beside it.
    EXPECT_EQ(error->path, path);
    EXPECT_EQ(error->reason, "ファイルが大きすぎます（128 MiBまで）");
    // The old ReadMe stays and opens.
    RecordingPrompts prompts;
    EXPECT_TRUE(LoadReadMe(path, prompts).has_value());
}

}  // namespace
}  // namespace brevalo
