// Writes a ReadMe from a sheet kept as a Brevalo ReadMe, through the program's own 開く and
// 保存: the sheet is opened as 開く reads a file, takes the release's version, archive name,
// date and author, and is saved by the Save command with the cut lines of the brevalo.ini in
// the settings folder. Used at build time for the ReadMe.txt of the Windows zip.
// Usage: brevalo_readme_from_sheet <settings folder> <sheet> <output> <version> <archive name>
//        <yyyy-mm-dd> <author>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "common/UserPrompts.h"
#include "fileutil/ProgramDir.h"
#include "readme/OpenReadMe.h"
#include "readme/ReadMeSheet.h"
#include "readme/SaveMessages.h"
#include "readme/SaveReadMe.h"

namespace {

// Answers as a user who saves to the given path, replaces an older output and writes
// nothing that CP932 cannot hold; every message is a failure.
class BuildPrompts final : public brevalo::UserPrompts {
public:
    explicit BuildPrompts(std::string output) : m_output(std::move(output)) {}

    brevalo::Answer Ask(const brevalo::Question& question) override {
        if (question.caption == brevalo::OverwriteQuestion().caption &&
            question.text == brevalo::OverwriteQuestion().text) {
            return brevalo::Answer::Yes;
        }
        std::fprintf(stderr, "%s\n", question.text.c_str());
        return brevalo::Answer::No;
    }
    std::optional<std::string> ChooseSaveFile(const brevalo::SaveFileRequest&) override {
        return m_output;
    }
    std::optional<std::string> ChooseOpenFile(const brevalo::OpenFileRequest&) override {
        return std::nullopt;
    }
    void Tell(const brevalo::Notice& notice) override {
        std::fprintf(stderr, "%s: %s\n", notice.caption.c_str(), notice.text.c_str());
    }

private:
    std::string m_output;
};

std::optional<brevalo::LocalDate> ReadDate(const std::string& text) {
    brevalo::LocalDate date;
    char dash1 = 0;
    char dash2 = 0;
    if (std::sscanf(text.c_str(), "%4d%c%2d%c%2d", &date.year, &dash1, &date.month, &dash2,
                    &date.day) != 5 ||
        dash1 != '-' || dash2 != '-') {
        return std::nullopt;
    }
    return date;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 8) {
        std::fprintf(stderr,
                     "usage: %s <settings folder> <sheet> <output> <version> <archive name> "
                     "<yyyy-mm-dd> <author>\n",
                     argv[0]);
        return 2;
    }
    const std::optional<brevalo::LocalDate> date = ReadDate(argv[6]);
    if (!date) {
        std::fprintf(stderr, "not a date: %s\n", argv[6]);
        return 2;
    }
    BuildPrompts prompts(argv[3]);
    const std::optional<brevalo::ReadMeFields> fields = brevalo::LoadReadMe(argv[2], prompts);
    if (!fields) {
        return 1;
    }
    brevalo::ReadMeSheet sheet = fields->Over(brevalo::BlankSheet(*date));
    sheet.txtVersion = argv[4];
    sheet.txtArcName = argv[5];
    sheet.txtLastUpdate = brevalo::FormatSheetDate(*date);
    sheet.txtMaker = argv[7];

    std::string lastPath;
    brevalo::SaveContext context{
        brevalo::ProgramFolder::At(brevalo::WithTrailingSeparator(argv[1]), "brevalo"), prompts,
        [&sheet] { return sheet; }, lastPath};
    return brevalo::SaveReadMe(context) == brevalo::SaveOutcome::Saved ? 0 : 1;
}
