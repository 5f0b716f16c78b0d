#pragma once
// The drafts in the program's folder: one file per running copy of the program,
// "<base>.<session>.draft" beside the settings file, so two copies never write the same
// draft; a start offers the newest that holds unsaved work.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/IoStatus.h"
#include "common/UserPrompts.h"
#include "fileutil/ProgramDir.h"
#include "readme/SheetDraft.h"

namespace brevalo {

// Declined drafts kept as files; older ones are removed.
inline constexpr std::size_t kDeclinedDraftsKept = 3;

// stamp: the start's local time as "yyyymmdd-hhmmss"; pid: the process.
std::string DraftPath(const ProgramFolder& folder, std::string_view stamp, long long pid);

struct DraftOnDisk {
    std::string path;
    SheetDraft draft;
};

struct DraftScan {
    std::optional<DraftOnDisk> offer;  // the newest unsaved draft
    // Files named as drafts that could not be read or are no drafts; left as they are.
    std::vector<std::string> unreadable;  // one line each: the file and why
};

// Reads the folder's drafts other than ownPath. Drafts marked saved hold nothing to restore
// and are removed; so are declined ones beyond the newest kDeclinedDraftsKept, and the
// temporaries killed writes of drafts left (older than a minute).
DraftScan ScanDrafts(const ProgramFolder& folder, const std::string& ownPath);

IoStatus WriteDraft(const std::string& path, const SheetDraft& draft);

// After a No to the question: the draft stays, marked declined, and is never offered again.
IoStatus DeclineDraft(const ProgramFolder& folder, DraftOnDisk draft);

// The question of a start that found a draft, and the notice of unreadable ones.
Question RecoveryQuestion(const SheetDraft& draft);
Notice UnreadableDraftsNotice(const std::vector<std::string>& unreadable);

}  // namespace brevalo
