#pragma once
// The draft file: the whole sheet as the user left it, every field also where the ReadMe
// would not print it, kept beside the program so that a crash or a kill loses no typing.
// UTF-8 text in the program's INI manner, one "name=value" line a field, versioned, with an
// end line so a cut-off file is told from a whole one.

#include <string>
#include <string_view>

#include "common/Expected.h"
#include "readme/ReadMeSheet.h"

namespace brevalo {

inline constexpr int kDraftVersion = 1;

// Unsaved: work no ReadMe holds, offered at the next start. Saved: the sheet as the last
// Save wrote it, or nothing typed since the sheet was put. Declined: the user chose not to
// restore it; kept as a file, never offered again.
enum class DraftState { Unsaved, Saved, Declined };

struct SheetDraft {
    DraftState state = DraftState::Unsaved;
    std::string time;   // local time of writing, "yyyy/mm/dd hh:mm:ss"
    ReadMeSheet sheet;  // waiting template bytes already made into text
};

// Why a file is no draft of this program, or a broken one; in Japanese, as the user is told.
struct DraftDamage {
    int line = 0;  // 1-based; 0 for the file as a whole
    std::string reason;
};

// The sheet's texts with every waiting template made into its text (DecodeTemplate), so the
// draft holds what the areas show.
ReadMeSheet WithTemplatesAsText(ReadMeSheet sheet);

std::string DraftText(const SheetDraft& draft);
Expected<SheetDraft, DraftDamage> ParseDraft(std::string_view bytes);

}  // namespace brevalo
