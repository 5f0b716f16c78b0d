#pragma once
// The Save command: asks for a path, asks before replacing a file, and writes the ReadMe
// crash-safely in CP932 with CR LF line ends. Reports every failure through the prompts.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "codepage/Cp932.h"
#include "common/Expected.h"
#include "common/UserPrompts.h"
#include "fileutil/ProgramDir.h"
#include "readme/ReadMeFile.h"
#include "readme/ReadMeLayout.h"
#include "readme/ReadMeSheet.h"

namespace brevalo {

inline constexpr std::string_view kSaveFilter = "テキストファイル(*.txt)|*.txt";

struct SaveContext {
    ProgramFolder folder;  // where the settings file with CUTLINE1/2 lives
    UserPrompts& prompts;
    // The sheet as the window holds it now, or why it cannot be had whole (a template it
    // holds unread can no longer be read as it was at the reset).
    std::function<Expected<ReadMeSheet, IoError>()> takeSheet;
    std::string& lastPath;  // the path the dialog offers; updated on each choice
    // Opens 標準設定 in the middle of the Save, keeping the sheet as it is; true when its OK
    // stored the defaults. Without it an unusable count only stops the Save with a notice.
    std::function<bool()> openDefaults = {};
    // A template the sheet held as its file, at this path, could not be read while the
    // ReadMe was composed: its field is to be emptied, as the notice tells the user.
    std::function<void(const std::string& path)> forgetTemplate = {};
};

// Result for tests and callers; the window itself needs none of it.
enum class SaveOutcome { Cancelled, Saved, Failed };

SaveOutcome SaveReadMe(SaveContext& context);

}  // namespace brevalo
