#pragma once
// The drafts in the program's folder: one file per running copy of the program,
// "<base>.<session>.draft" beside the settings file, so two copies never write the same
// draft; a start offers the newest that holds unsaved work and no running copy holds (each
// copy holds the lock "<draft>.lock" of its own draft from its first write while it runs).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/IoStatus.h"
#include "common/UserPrompts.h"
#include "fileutil/FileLock.h"
#include "fileutil/ProgramDir.h"
#include "readme/SheetDraft.h"

namespace brevalo {

// Declined drafts kept as files; older ones are removed.
inline constexpr std::size_t kDeclinedDraftsKept = 3;

// stamp: the start's local time as "yyyymmdd-hhmmss"; pid: the process.
std::string DraftPath(const ProgramFolder& folder, std::string_view stamp, long long pid);

// The lock of a draft, taken by its copy before the draft is first written and held until
// the copy ends. No value: a copy that runs holds it already.
Expected<std::optional<FileLock>, IoError> LockDraft(const std::string& draftPath);

struct DraftOnDisk {
    std::string path;
    SheetDraft draft;
    // Held while the draft is offered, so no other start offers it at the same time.
    std::optional<FileLock> lock;
};

struct DraftScan {
    std::optional<DraftOnDisk> offer;  // the newest unsaved draft
    // Files named as drafts that could not be read or are no drafts; left as they are.
    std::vector<std::string> unreadable;  // one line each: the file and why
};

// Reads the folder's drafts other than ownPath and those a running copy holds. Drafts marked
// saved hold nothing to restore and are removed; so are declined ones beyond the newest
// kDeclinedDraftsKept, the temporaries killed writes of drafts left (older than a minute)
// and the locks killed copies left.
DraftScan ScanDrafts(const ProgramFolder& folder, const std::string& ownPath);

IoStatus WriteDraft(const std::string& path, const SheetDraft& draft);

// After a No to the question: the draft stays, marked declined, and is never offered again.
IoStatus DeclineDraft(const ProgramFolder& folder, DraftOnDisk draft);

// The question of a start that found a draft, and the notice of unreadable ones.
Question RecoveryQuestion(const SheetDraft& draft);
Notice UnreadableDraftsNotice(const std::vector<std::string>& unreadable);

}  // namespace brevalo
