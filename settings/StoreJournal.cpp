#include "settings/StoreJournal.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>

#include "fileutil/FileLock.h"
#include "fileutil/FileRelation.h"
#include "fileutil/FileRemoval.h"
#include "fileutil/IoReasons.h"
#include "fileutil/SealedCopy.h"
#include "settings/TemplateFile.h"
#include "settings/mdl_INI.h"

namespace brevalo {

namespace {

constexpr std::string_view kJournalHead = "brevalo store journal 1\n";
constexpr std::size_t kMaxJournalBytes = 64 * 1024;
// A kept copy is of a file the dialog could read, so never larger than these.
constexpr std::size_t kMaxKeptBytes = std::max(kMaxTemplateBytes, kMaxIniBytes);
// Long enough for another copy's store of six large files to end, short enough for a start.
constexpr auto kStoreLockWait = std::chrono::seconds(2);
constexpr auto kStoreLockPoll = std::chrono::milliseconds(20);

// How a file stood before the store: its old content kept beside it, not there at all, or
// there but unreadable, so that no copy could be kept (its identity then tells whether the
// store got as far as replacing it).
enum class Before : char { Kept = 'K', New = 'N', Unkept = 'U' };

std::string JournalName(const ProgramFolder& folder) {
    return "." + IniFileName(folder) + "-journal";
}

std::string KeptCopyName(const ProgramFolder& folder, const std::string& name) {
    return "." + name + "." + folder.baseName + "-keep";
}

struct Entry {
    Before before = Before::New;
    std::string name;
    FileIdentity identity;  // with Unkept
};

std::string JournalText(const std::vector<Entry>& entries) {
    std::string text(kJournalHead);
    for (const Entry& entry : entries) {
        text += static_cast<char>(entry.before);
        if (entry.before == Before::Unkept) {
            const FileIdentity& id = entry.identity;
            text += std::to_string(id.device) + " " + std::to_string(id.file) + " " +
                    std::to_string(id.size) + " " + std::to_string(id.modifiedNs) + " ";
        }
        text += std::to_string(entry.name.size()) + ":" + entry.name + "\n";
    }
    return text;
}

// Takes a number and the one character after it off the front of text.
template <typename Number>
bool TakeNumber(std::string_view& text, Number& number, char after) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc{} || end == text.data() + text.size() || *end != after) {
        return false;
    }
    text.remove_prefix(static_cast<std::size_t>(end - text.data()) + 1);
    return true;
}

// The entries, or nothing for a journal that is not one of ours.
std::optional<std::vector<Entry>> ParseJournal(std::string_view text) {
    if (text.substr(0, kJournalHead.size()) != kJournalHead) {
        return std::nullopt;
    }
    text.remove_prefix(kJournalHead.size());
    std::vector<Entry> entries;
    while (!text.empty()) {
        Entry entry;
        const char kind = text.front();
        if (kind != 'K' && kind != 'N' && kind != 'U') {
            return std::nullopt;
        }
        entry.before = static_cast<Before>(kind);
        text.remove_prefix(1);
        FileIdentity& id = entry.identity;
        if (entry.before == Before::Unkept &&
            !(TakeNumber(text, id.device, ' ') && TakeNumber(text, id.file, ' ') &&
              TakeNumber(text, id.size, ' ') && TakeNumber(text, id.modifiedNs, ' '))) {
            return std::nullopt;
        }
        std::size_t length = 0;
        if (!TakeNumber(text, length, ':') || text.size() < length + 1 || text[length] != '\n') {
            return std::nullopt;
        }
        entry.name = std::string(text.substr(0, length));
        // Only plain names in the program's folder, never a path elsewhere.
        if (entry.name.empty() || entry.name == "." || entry.name == ".." ||
            entry.name.find_first_of("/\\:") != std::string::npos) {
            return std::nullopt;
        }
        text.remove_prefix(length + 1);
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Whether the store got as far as replacing a file it could keep no copy of.
Expected<bool, IoError> UnkeptReplaced(const ProgramFolder& folder, const Entry& entry) {
    auto now = IdentityOf(folder.dir + entry.name);
    if (now) {
        return *now != entry.identity;
    }
    const Existence there = AnythingAt(folder.dir + entry.name);
    if (there.unknown()) {
        return MakeUnexpected(there.error());
    }
    if (there.present()) {
        return MakeUnexpected(now.error());
    }
    return true;  // gone: not the file that was there
}

// Puts one file back as it stood before the store. A file that holds its old content
// already (not replaced yet when the store stopped) is left alone, never rewritten.
IoStatus PutBack(const ProgramFolder& folder, const Entry& entry) {
    const std::string target = folder.dir + entry.name;
    switch (entry.before) {
        case Before::Unkept:
            return IoStatus::Success();
        case Before::New:
            return RemoveFile(target);
        case Before::Kept:
            break;
    }
    auto kept = ReadWholeFile(KeptCopyPath(folder, entry.name), kMaxKeptBytes);
    if (!kept) {
        return kept.error();
    }
    if (auto now = ReadWholeFile(target, kMaxKeptBytes); now && *now == *kept) {
        return IoStatus::Success();
    }
    return WriteFileAtomically(target, *kept);
}

void RemoveKeptCopies(const ProgramFolder& folder, const std::vector<Entry>& entries) {
    for (const Entry& entry : entries) {
        if (entry.before == Before::Kept) {
            (void)RemoveFile(KeptCopyPath(folder, entry.name));
        }
    }
}

// Every file the program's store may write.
// Puts back the first `count` entries and then removes the journal and the copies. The
// paths that stay changed go to leftChanged: those that could not be put back (the journal
// then stays, for the next start to try again) and those without a copy that were replaced.
IoStatus Undo(const ProgramFolder& folder, const std::vector<Entry>& entries, std::size_t count,
              std::vector<std::string>& leftChanged) {
    std::optional<IoError> failure;
    std::optional<std::string> unkept;
    for (std::size_t i = 0; i < count; ++i) {
        const Entry& entry = entries[i];
        const std::string target = folder.dir + entry.name;
        if (entry.before == Before::Unkept) {
            auto replaced = UnkeptReplaced(folder, entry);
            if (!replaced) {
                leftChanged.push_back(target);
                failure = failure.value_or(replaced.error());
            } else if (*replaced) {
                leftChanged.push_back(target);
                unkept = unkept.value_or(target);
            }
        } else if (IoStatus back = PutBack(folder, entry); back.failed()) {
            leftChanged.push_back(target);
            failure = failure.value_or(back.error());
        }
    }
    if (failure) {
        return *failure;
    }
    if (IoStatus removed = RemoveFile(StoreJournalPath(folder)); removed.failed()) {
        return removed;
    }
    RemoveKeptCopies(folder, entries);
    if (unkept) {
        return IoError{*unkept, StoreNotUndoneReason()};
    }
    return IoStatus::Success();
}

// What the store will do to each file, in the order it puts them in place: those it could
// keep no copy of last, so that they are replaced only when nothing else can fail. The
// copies are made here.
Expected<std::vector<Entry>, IoError> KeepOldContent(const ProgramFolder& folder,
                                                     std::vector<StoredFile>& files) {
    std::stable_partition(files.begin(), files.end(),
                          [](const StoredFile& file) { return !file.unreadable; });
    std::vector<Entry> entries;
    const auto giveUp = [&](IoError error) {
        RemoveKeptCopies(folder, entries);
        return MakeUnexpected(std::move(error));
    };
    for (const StoredFile& file : files) {
        const std::string target = folder.dir + file.name;
        const Existence there = AnythingAt(target);
        if (there.unknown()) {
            return giveUp(there.error());
        }
        Entry entry{Before::New, file.name, {}};
        if (there.present()) {
            entry.before = Before::Kept;
            IoStatus kept = WriteSealedCopy(target, KeptCopyPath(folder, file.name), kMaxKeptBytes);
            if (kept.failed() && file.unreadable && kept.error().path == target) {
                // Replaced although unreadable, as the user agreed: no copy stands for it.
                auto identity = IdentityOf(target);
                if (!identity) {
                    return giveUp(identity.error());
                }
                entry.before = Before::Unkept;
                entry.identity = *identity;
            } else if (kept.failed()) {
                return giveUp(kept.error());
            }
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

// The store lock, waited for while another copy of the program holds it; no value when it
// still does after the wait.
Expected<std::optional<FileLock>, IoError> TakeStoreLock(const ProgramFolder& folder) {
    const auto until = std::chrono::steady_clock::now() + kStoreLockWait;
    for (;;) {
        auto lock = TryTakeStoreLock(folder);
        if (!lock || *lock || std::chrono::steady_clock::now() >= until) {
            return lock;
        }
        std::this_thread::sleep_for(kStoreLockPoll);
    }
}

// Whether anything of a store stands in the folder: the journal, a kept copy, or the lock
// file a killed store leaves.
Expected<bool, IoError> AnythingOfAStore(const ProgramFolder& folder) {
    std::vector<std::string> paths{StoreJournalPath(folder), StoreLockPath(folder)};
    for (const std::string& name : StoredFileNames(folder)) {
        paths.push_back(KeptCopyPath(folder, name));
    }
    for (const std::string& path : paths) {
        const Existence there = AnythingAt(path);
        if (there.unknown()) {
            return MakeUnexpected(there.error());
        }
        if (there.present()) {
            return true;
        }
    }
    return false;
}

// Under the store lock: undoes a store that a crash cut off (or lets it stand when nothing
// but the journal's removal was left). Without a journal, removeCopies removes the copies of
// a store that ended, or never began to replace anything; a store leaves them to the start,
// since no journal names them.
IoStatus SettleHeld(const ProgramFolder& folder, bool removeCopies) {
    const std::string journal = StoreJournalPath(folder);
    const Existence there = AnythingAt(journal);
    if (there.unknown()) {
        return there.error();
    }
    if (there.absent()) {
        if (removeCopies) {
            for (const std::string& name : StoredFileNames(folder)) {
                (void)RemoveFile(KeptCopyPath(folder, name));
            }
        }
        return IoStatus::Success();
    }
    auto text = ReadWholeFile(journal, kMaxJournalBytes);
    if (!text) {
        return text.error();
    }
    const std::optional<std::vector<Entry>> entries = ParseJournal(*text);
    if (!entries) {
        // Not written whole by us (the journal is put in place in one step): left as it is.
        return IoError{journal, StoreJournalUnknownReason()};
    }
    std::vector<std::string> leftChanged;
    if (!entries->empty() && entries->back().before == Before::Unkept) {
        // The files without a copy come last: the last one replaced means every file was,
        // and only the journal's removal was left. The store then stands as it ended.
        auto replaced = UnkeptReplaced(folder, entries->back());
        if (!replaced) {
            return replaced.error();
        }
        if (*replaced) {
            return Undo(folder, *entries, 0, leftChanged);
        }
    }
    return Undo(folder, *entries, entries->size(), leftChanged);
}

}  // namespace

std::vector<std::string> StoredFileNames(const ProgramFolder& folder) {
    std::vector<std::string> names{IniFileName(folder)};
    for (TemplateFile file : kTemplateOrder) {
        names.emplace_back(TemplateFileName(file));
    }
    return names;
}

Expected<std::optional<FileLock>, IoError> TryTakeStoreLock(const ProgramFolder& folder) {
    return FileLock::TryTakeFolder(folder.dir, StoreLockPath(folder));
}

std::string StoreLockPath(const ProgramFolder& folder) {
    return folder.dir + "." + IniFileName(folder) + "-lock";
}

std::string StoreJournalPath(const ProgramFolder& folder) {
    return folder.dir + JournalName(folder);
}

std::string KeptCopyPath(const ProgramFolder& folder, const std::string& name) {
    return folder.dir + KeptCopyName(folder, name);
}

std::vector<std::string> StoreJournalFileNames(const ProgramFolder& folder) {
    std::vector<std::string> names{JournalName(folder)};
    for (const std::string& name : StoredFileNames(folder)) {
        names.push_back(KeptCopyName(folder, name));
    }
    return names;
}

Expected<FileLock, IoError> BeginStore(const ProgramFolder& folder) {
    if (!folder.found) {
        // No lock file beside whatever the current folder is.
        return MakeUnexpected(IoError{IniPath(folder), ProgramFolderUnknownReason()});
    }
    auto lock = TakeStoreLock(folder);
    if (!lock) {
        return MakeUnexpected(lock.error());
    }
    if (!*lock) {
        return MakeUnexpected(IoError{StoreLockPath(folder), StoreBusyReason()});
    }
    if (IoStatus settled = SettleHeld(folder, false); settled.failed()) {
        return MakeUnexpected(settled.error());
    }
    return std::move(**lock);
}

IoStatus CommitAsOne(const ProgramFolder& folder, const FileLock& /*held*/,
                     std::vector<StoredFile>& files, std::vector<std::string>& leftChanged) {
    leftChanged.clear();
    if (files.empty()) {
        return IoStatus::Success();
    }
    if (files.size() == 1) {
        return files.front().writer.Commit();  // one rename is one change already
    }
    auto entries = KeepOldContent(folder, files);
    if (!entries) {
        return entries.error();
    }
    if (IoStatus journal = WriteFileAtomically(StoreJournalPath(folder), JournalText(*entries));
        journal.failed()) {
        RemoveKeptCopies(folder, *entries);
        return journal;
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (IoStatus status = files[i].writer.Commit(); status.failed()) {
            // The failed one too: a write in place may have changed part of it.
            (void)Undo(folder, *entries, i + 1, leftChanged);
            return status;
        }
    }
    // Done: from here on the new files stand.
    if (IoStatus done = RemoveFile(StoreJournalPath(folder)); done.failed()) {
        (void)Undo(folder, *entries, entries->size(), leftChanged);
        return done;
    }
    RemoveKeptCopies(folder, *entries);
    return IoStatus::Success();
}

IoStatus RecoverInterruptedStore(const ProgramFolder& folder) {
    if (!folder.found) {
        return IoStatus::Success();
    }
    // Most starts find nothing of a store, and take no lock: a folder the user may not write
    // into stays untouched.
    const auto anything = AnythingOfAStore(folder);
    if (!anything) {
        return anything.error();
    }
    if (!*anything) {
        return IoStatus::Success();
    }
    // A store another running copy holds the lock of is under way: that copy ends it or
    // undoes it itself, and its copies are still needed.
    auto lock = TakeStoreLock(folder);
    if (!lock) {
        return lock.error();
    }
    if (!*lock) {
        return IoStatus::Success();
    }
    if ((*lock)->path() != StoreLockPath(folder)) {
        // The folder itself is held: a lock file here is one an earlier copy's kill left.
        (void)RemoveFile(StoreLockPath(folder));
    }
    return SettleHeld(folder, true);
}

std::string StoreJournalUnknownReason() {
    return "中断した保存の記録が読み取れない形です";
}

std::string StoreBusyReason() {
    return "このプログラムがもう一つ起動していて、標準設定を保存している最中です";
}

std::string StoreNotUndoneReason() {
    return "読めなかったファイルのため元の内容を残せず、保存の前に戻せませんでした";
}

}  // namespace brevalo
