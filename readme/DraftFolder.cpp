#include "readme/DraftFolder.h"

#include <algorithm>
#include <chrono>

#include "fileutil/FileIo.h"
#include "fileutil/FolderFiles.h"

namespace brevalo {

namespace {

constexpr std::string_view kDraftExtension = ".draft";
constexpr std::string_view kLockExtension = ".lock";

bool IsDraftName(std::string_view name, std::string_view baseName) {
    return name.size() > baseName.size() + 1 + kDraftExtension.size() &&
           name.substr(0, baseName.size()) == baseName && name[baseName.size()] == '.' &&
           name.substr(name.size() - kDraftExtension.size()) == kDraftExtension;
}

std::string LockPathOf(std::string_view draftPath) {
    return std::string(draftPath) + std::string(kLockExtension);
}

// Newest first; the time text sorts as the time does.
void SortNewestFirst(std::vector<DraftOnDisk>& drafts) {
    std::sort(drafts.begin(), drafts.end(), [](const DraftOnDisk& a, const DraftOnDisk& b) {
        return a.draft.time != b.draft.time ? a.draft.time > b.draft.time : a.path > b.path;
    });
}

}  // namespace

std::string DraftPath(const ProgramFolder& folder, std::string_view stamp, long long pid) {
    return folder.dir + folder.baseName + "." + std::string(stamp) + "-" + std::to_string(pid) +
           std::string(kDraftExtension);
}

Expected<std::optional<FileLock>, IoError> LockDraft(const std::string& draftPath) {
    return FileLock::TryTake(LockPathOf(draftPath));
}

DraftScan ScanDrafts(const ProgramFolder& folder, const std::string& ownPath) {
    DraftScan scan;
    if (!folder.found) {
        return scan;
    }
    std::vector<DraftOnDisk> unsaved;
    std::vector<DraftOnDisk> declined;
    // What a write killed on its way left of a draft, the first write's too, when no draft
    // stands there yet; a younger one may be a write of another copy that is under way.
    RemoveStaleTemporariesMatching(
        folder.dir, [&](std::string_view name) { return IsDraftName(name, folder.baseName); },
        std::chrono::minutes(1));
    std::vector<std::string> names = RegularFileNames(folder.dir);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        // The lock of a copy killed before its first draft: taken, it goes.
        const std::string_view lockName(name);
        if (lockName.ends_with(kLockExtension)) {
            const std::string_view draftName =
                lockName.substr(0, lockName.size() - kLockExtension.size());
            if (IsDraftName(draftName, folder.baseName) &&
                !std::binary_search(names.begin(), names.end(), draftName)) {
                (void)LockDraft(folder.dir + std::string(draftName));
            }
        }
    }
    for (const std::string& name : names) {
        const std::string path = folder.dir + name;
        if (!IsDraftName(name, folder.baseName) || path == ownPath) {
            continue;
        }
        // A draft whose copy still runs is that copy's work, not one to restore. One whose
        // lock cannot even be tried is offered: better asked once too often than lost.
        Expected<std::optional<FileLock>, IoError> lock = LockDraft(path);
        if (lock && !lock->has_value()) {
            continue;
        }
        Expected<std::string, IoError> bytes = ReadWholeFile(path);
        if (!bytes) {
            scan.unreadable.push_back(name + "：" + bytes.error().reason);
            continue;
        }
        Expected<SheetDraft, DraftDamage> draft = ParseDraft(*bytes);
        if (!draft) {
            const DraftDamage& damage = draft.error();
            scan.unreadable.push_back(
                name + "：" + (damage.line > 0 ? std::to_string(damage.line) + "行目　" : "") +
                damage.reason);
            continue;
        }
        switch (draft->state) {
            case DraftState::Saved:
                RemoveFileQuietly(path);
                break;
            case DraftState::Unsaved:
                unsaved.push_back(
                    {path, std::move(*draft), lock ? std::move(*lock) : std::nullopt});
                break;
            case DraftState::Declined:
                declined.push_back(
                    {path, std::move(*draft), lock ? std::move(*lock) : std::nullopt});
                break;
        }
    }
    SortNewestFirst(unsaved);
    SortNewestFirst(declined);
    for (std::size_t i = kDeclinedDraftsKept; i < declined.size(); ++i) {
        RemoveFileQuietly(declined[i].path);
    }
    if (!unsaved.empty()) {
        scan.offer = std::move(unsaved.front());
    }
    return scan;
}

IoStatus WriteDraft(const std::string& path, const SheetDraft& draft) {
    return WriteFileAtomically(path, DraftText(draft));
}

IoStatus DeclineDraft(const ProgramFolder& folder, DraftOnDisk draft) {
    draft.draft.state = DraftState::Declined;
    IoStatus status = WriteDraft(draft.path, draft.draft);
    if (status.ok()) {
        (void)ScanDrafts(folder, draft.path);  // leaves only the newest declined ones
    }
    return status;
}

Question RecoveryQuestion(const SheetDraft& draft) {
    return Question{
        "入力の復元",
        "前回、保存せずに終了した入力があります。復元しますか？\r\n（" + draft.time + " の入力）",
        Answer::Yes};
}

Notice UnreadableDraftsNotice(const std::vector<std::string>& unreadable) {
    std::string text = "次の下書きを読めませんでした。ファイルはそのまま残します。";
    for (const std::string& line : unreadable) {
        text += "\r\n" + line;
    }
    return Notice{Notice::Kind::Warning, "下書き", text};
}

}  // namespace brevalo
