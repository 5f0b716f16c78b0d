#pragma once
// The questions and notices about the stored defaults (the settings file and the templates),
// in one place, so their wording is tested on its own and changes in one spot.

#include <string>
#include <string_view>
#include <vector>

#include "common/IoError.h"
#include "common/UserPrompts.h"
#include "settings/TemplateFile.h"

namespace brevalo::ui {

// Files of the defaults that exist but could not be read; each with its path and reason.
Notice UnreadableDefaultsNotice(const std::vector<IoError>& failures);

// Whether the settings file exists could not be told: the sheet takes no stored defaults,
// and nothing is written.
Notice SettingsUncheckedNotice(const IoError& error);

// OK would replace templates that could not be read (the user typed into their areas);
// No is the default.
Question ReplaceUnreadableQuestion(const std::vector<std::string>& paths);

// OK would write characters CP932 cannot hold; No is the default and writes nothing.
Question DefaultsUnmappableQuestion(const std::vector<char32_t>& characters);

// OK refuses a separator count that is no whole number from 0 to 999; field is the
// caption of its box, typed what the box holds.
Notice CountRefusedNotice(std::string_view field, std::string_view typed);

// OK could not store the defaults. No file was changed, except those of leftChanged: each
// replaced and not put back (Store's leftChanged).
Notice StoreFailureNotice(const IoError& error, const std::vector<std::string>& leftChanged = {});

// The start found a store of the defaults cut off by a crash and could not settle it.
Notice InterruptedStoreNotice(const IoError& error);

// More characters than the field holds were pasted into it; nothing of them went in.
Notice TooLongNotice(std::string_view field, int limit);

// The program's folder is unknown: the program runs without stored defaults.
Notice ProgramFolderUnknownNotice(const IoError& error);

}  // namespace brevalo::ui
