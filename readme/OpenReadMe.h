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

// ReadMe files are text files; a file saved without the extension must show as well.
inline constexpr std::string_view kOpenFilter =
    "テキストファイル (*.txt)|*.txt|すべてのファイル (*)|*";

// "Open a saved ReadMe in place of this sheet?"; Yes is the default, as for 新規作成.
Question OpenQuestion();

// The file could not be read at all.
Notice ReadFailureNotice(const IoError& error);
// The file was read but is not a ReadMe of this layout.
Notice ParseFailureNotice(std::string_view path, const ReadMeParseFailure& failure);

// The fields of the ReadMe at path, or nothing after telling the user why it cannot be
// opened.
std::optional<ReadMeFields> LoadReadMe(const std::string& path, UserPrompts& prompts);

}  // namespace brevalo
