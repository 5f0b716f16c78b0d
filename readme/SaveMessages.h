#pragma once
// The questions and notices of the Save command, kept apart so their wording is tested on
// its own.

#include <string>
#include <string_view>
#include <vector>

#include "common/IoError.h"
#include "common/UserPrompts.h"
#include "readme/ReadMeLayout.h"

namespace brevalo {

// "Replace the file of that name?"; No is the default.
Question OverwriteQuestion();

// Why a separator count is unusable and where to fix it. countText is the stored text;
// settingsFileExists is false before the defaults were ever stored; settingsReadError is
// set when the settings file is there but could not be read.
Notice CutLineNotice(const CutLineFailure& failure, std::string_view countText,
                     bool settingsFileExists, const IoError* settingsReadError = nullptr);

// The same cause, offering to open 標準設定 so that the Save goes on after its OK; Yes is
// the default.
Question CutLineQuestion(const CutLineFailure& failure, std::string_view countText,
                         bool settingsFileExists);

// Whether a file stands at the chosen path could not be told, so Save stopped before its
// overwrite question; nothing was written.
Notice ExistenceUnknownNotice(const IoError& error);

// A template that the sheet holds unread could not be read at Save (gone, changed since the
// reset, unreadable); Save stopped before anything was written.
Notice TemplateUnreadableAtSaveNotice(const IoError& error);

// The ReadMe could not be written to error.path. oldFileKept: a file the user agreed to
// replace is still there unchanged.
Notice WriteFailureNotice(const IoError& error, bool oldFileKept);

// Lists the characters CP932 cannot hold (at most kListedCharacters of them, with their
// code points) and asks whether to write them as "?"; No is the default.
inline constexpr std::size_t kListedCharacters = 20;
Question UnmappableQuestion(const std::vector<char32_t>& characters);

// The words of that question: cannotWrite (which file cannot take the characters), the
// list, and the question in the singular or plural.
std::string UnmappableQuestionText(std::string_view cannotWrite,
                                   const std::vector<char32_t>& characters);

// The list that question shows: each character in 「」 with its code point, the rest counted.
std::string UnmappableList(const std::vector<char32_t>& characters);

}  // namespace brevalo
