#pragma once
// OK's store as one change, also across a crash, as a rollback journal does it: before the
// first file is put in place, a sealed copy of every file about to be replaced stands beside
// it and a journal names them. A failure at any step puts every replaced file back; a start
// after a crash finds the journal and undoes the store before anything is read. Removing the
// journal is the moment the store counts as done.

#include <string>
#include <vector>

#include "common/Expected.h"
#include "common/IoStatus.h"
#include "fileutil/FileIo.h"
#include "fileutil/FileLock.h"
#include "fileutil/ProgramDir.h"

namespace brevalo {

// One file of the store: its name in the program's folder and its sealed new content.
struct StoredFile {
    std::string name;
    AtomicFileWriter writer;
    // The old file could not be read when editing began and the user agreed to replace it:
    // where no copy can be kept now either, it is put in place after all the others.
    bool unreadable = false;
};

// The files a store may write: the settings file, then the templates in kTemplateOrder.
std::vector<std::string> StoredFileNames(const ProgramFolder& folder);
// The lock a copy of the program holds while it stores, or undoes a store at its start: of
// its folder (FileLock::TryTakeFolder), or where that cannot be locked of the lock file
// ".<base>.ini-lock" in it. Another copy's start never undoes a store under way. No value
// while another copy (or another taking in this one) holds it.
Expected<std::optional<FileLock>, IoError> TryTakeStoreLock(const ProgramFolder& folder);
std::string StoreLockPath(const ProgramFolder& folder);
// The journal of the program's store: ".<base>.ini-journal" in its folder.
std::string StoreJournalPath(const ProgramFolder& folder);
// The sealed copy of name's old content while a store runs: ".<name>.<base>-keep".
std::string KeptCopyPath(const ProgramFolder& folder, const std::string& name);
// The names of the journal and of every kept copy, whose temporaries a killed store leaves.
std::vector<std::string> StoreJournalFileNames(const ProgramFolder& folder);

// Begins a store: takes the store lock, waiting a moment while another copy of the program
// holds it, and under it settles a store that a crash cut off (its journal would otherwise be
// overwritten, or would undo this store at the next start). What the store reads to make its
// files is read after this, so that another copy's store that ended meanwhile is not lost.
// The lock is held for as long as the value lives.
Expected<FileLock, IoError> BeginStore(const ProgramFolder& folder);

// Puts every file in place, all or none, under the lock BeginStore took. On failure,
// leftChanged gets the paths that could not be put back (empty when no file changed); the
// journal then stays for the next start.
IoStatus CommitAsOne(const ProgramFolder& folder, const FileLock& held,
                     std::vector<StoredFile>& files, std::vector<std::string>& leftChanged);

// At start-up, before anything is read: undoes a store that a crash interrupted (or lets it
// stand when nothing but the journal's removal was left), and removes the copies of one that
// ended. A failure leaves the journal for the next start.
IoStatus RecoverInterruptedStore(const ProgramFolder& folder);

// Why a store waited for another copy of the program's store in vain.
std::string StoreBusyReason();
// Why the recovery refuses a journal that is none of the program's.
std::string StoreJournalUnknownReason();
// Why a file replaced by an interrupted store stays as it is: no copy of it could be kept.
std::string StoreNotUndoneReason();

}  // namespace brevalo
