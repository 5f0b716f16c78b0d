#pragma once
// Opening a saved ReadMe: reading the file, the question before the sheet is replaced, and
// the messages when a file cannot be opened.

#include <optional>
#include <string>
#include <string_view>

#include "common/IoError.h"
#include "common/UserPrompts.h"
#include "readme/ReadMeParse.h"
#include "readme/ReadMeSheet.h"
#include "readme/SaveReadMe.h"

namespace brevalo {

// ReadMe files are text files, whichever way they go.
inline constexpr std::string_view kOpenFilter = kSaveFilter;

// "Open a saved ReadMe in place of this sheet?"; Yes is the default, as for 新規作成.
Question OpenQuestion();

// True when a field that no reset fills (name, version, archive name, dates of
// publication, tested OSes, runtime, introduction, Vector page) holds text: the sheet then
// holds the user's typing, which opening a file would replace.
bool HoldsTypedText(const ReadMeSheet& sheet);

// The file could not be read at all.
Notice ReadFailureNotice(const IoError& error);
// The file was read but is not a ReadMe of this layout.
Notice ParseFailureNotice(std::string_view path, const ReadMeParseFailure& failure);

// The fields of the ReadMe at path, or nothing after telling the user why it cannot be
// opened.
std::optional<ReadMeFields> LoadReadMe(const std::string& path, UserPrompts& prompts);

}  // namespace brevalo
