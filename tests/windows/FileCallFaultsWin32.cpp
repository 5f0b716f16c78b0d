// The injector stands in for the system's table of file calls: this program's Calls() is
// the one the Windows file layer reaches, so fileutil's own FileCallsWin32.cpp is never
// linked in.

#include "windows/FileCallFaultsWin32.h"

#include <mutex>
#include <set>

#include "fileutil/FileCallsWin32.h"

namespace brevalo::winfaults {

namespace {

// One instance, reached through TheState(), holds everything the wrappers and the control
// functions share. The mutex guards every field and is released before the real system call runs,
// so it covers the bookkeeping and not the file work.
struct State {
    std::mutex mutex;
    std::wstring dir;  // empty: not watching
    // Counted from 1 as a position in seen; 0 means count only and inject nothing.
    std::size_t armedAt = 0;
    Fault fault = Fault::Eio;
    std::vector<Op> seen;
    bool injected = false;
    // Search handles are kept here too. The system reuses handle values, so an entry must go when
    // its handle is closed.
    std::set<HANDLE> handles;  // opened from a watched path
};

State& TheState() {
    static State state;
    return state;
}

// Tests by prefix, ignoring case, with the caller holding the mutex. The folder needs its final
// backslash: without it, C:\T\a would also take in C:\T\ab. The path must be spelled as the folder
// was, since nothing is resolved here.
bool Inside(const State& state, LPCWSTR path) {
    if (state.dir.empty() || path == nullptr) {
        return false;
    }
    const std::wstring_view text(path);
    return text.size() >= state.dir.size() &&
           CompareStringOrdinal(text.data(), static_cast<int>(state.dir.size()), state.dir.data(),
                                static_cast<int>(state.dir.size()), TRUE) == CSTR_EQUAL;
}

// What the counted call is to do.
enum class Verdict { Pass, Fail, ShortTransfer, ZeroTransfer };

// Count asks only for the faults it has no case of its own for; Kill, Short and Zero are dealt
// with before this is reached.
DWORD CodeOf(Fault fault) {
    switch (fault) {
        case Fault::Eio:
            return ERROR_IO_DEVICE;
        case Fault::DiskFull:
            return ERROR_DISK_FULL;
        case Fault::Denied:
            return ERROR_ACCESS_DENIED;
        case Fault::Sharing:
            return ERROR_SHARING_VIOLATION;
        default:
            return ERROR_WRITE_FAULT;
    }
}

// Counts a call that concerns the watched folder and says what becomes of it; a kill ends
// the process here.
Verdict Count(bool watched, Op op) {
    State& state = TheState();
    std::unique_lock lock(state.mutex);
    if (!watched || state.dir.empty()) {
        return Verdict::Pass;
    }
    // Recorded before the comparison, so the size is this call's own number. With armedAt 3, the
    // third counted call finds size 3 and is hit; the fourth finds 4 and passes, so a fault
    // strikes once per watch.
    state.seen.push_back(op);
    // If the fault does not fit the operation at that position, the call passes and the fault does
    // not move on to a later one.
    if (state.armedAt == 0 || state.seen.size() != state.armedAt || !Applies(state.fault, op)) {
        return Verdict::Pass;
    }
    state.injected = true;
    switch (state.fault) {
        case Fault::Kill:
            // Ends the process without running destructors, and before the wrapper reaches the
            // system: the folder stays as call n - 1 left it, with no cleanup by the program.
            TerminateProcess(GetCurrentProcess(), 9);
            return Verdict::Fail;  // not reached
        case Fault::Short:
            return Verdict::ShortTransfer;
        case Fault::Zero:
            return Verdict::ZeroTransfer;
        default:
            // The wrappers return straight after this verdict, so the code set here is what the
            // file layer reads with GetLastError.
            SetLastError(CodeOf(state.fault));
            return Verdict::Fail;
    }
}

// Takes and releases the lock by itself. The mutex is not recursive, so this must finish before
// Count locks, which holds where it is evaluated as Count's argument.
bool IsWatchedPath(LPCWSTR path) {
    State& state = TheState();
    std::lock_guard lock(state.mutex);
    return Inside(state, path);
}

bool IsWatchedHandle(HANDLE handle) {
    State& state = TheState();
    std::lock_guard lock(state.mutex);
    return !state.dir.empty() && state.handles.count(handle) != 0;
}

void Remember(HANDLE handle, bool watched) {
    // A failed open leaves here before the lock is touched, with the system's error code still in
    // place for the caller.
    if (!watched || handle == INVALID_HANDLE_VALUE) {
        return;
    }
    State& state = TheState();
    std::lock_guard lock(state.mutex);
    state.handles.insert(handle);
}

void Forget(HANDLE handle) {
    State& state = TheState();
    std::lock_guard lock(state.mutex);
    state.handles.erase(handle);
}

HANDLE WINAPI CreateFileCall(LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES sa,
                             DWORD disposition, DWORD flags, HANDLE templateFile) {
    // Decided once from the path, since later calls bring only the handle. A failed open never
    // reaches the system, so even a creating disposition neither makes nor empties a file.
    const bool watched = IsWatchedPath(path);
    if (Count(watched, Op::Open) == Verdict::Fail) {
        return INVALID_HANDLE_VALUE;
    }
    HANDLE file = ::CreateFileW(path, access, share, sa, disposition, flags, templateFile);
    Remember(file, watched);
    return file;
}

DWORD WINAPI GetFileAttributesCall(LPCWSTR path) {
    if (Count(IsWatchedPath(path), Op::Stat) == Verdict::Fail) {
        return INVALID_FILE_ATTRIBUTES;
    }
    return ::GetFileAttributesW(path);
}

DWORD WINAPI GetFileTypeCall(HANDLE file) {
    if (Count(IsWatchedHandle(file), Op::Stat) == Verdict::Fail) {
        // This value can also be a genuine answer; the last error set by Count is what marks it as
        // a failure.
        return FILE_TYPE_UNKNOWN;
    }
    return ::GetFileType(file);
}

BOOL WINAPI GetFileSizeCall(HANDLE file, PLARGE_INTEGER size) {
    if (Count(IsWatchedHandle(file), Op::Stat) == Verdict::Fail) {
        return FALSE;
    }
    return ::GetFileSizeEx(file, size);
}

BOOL WINAPI GetFileInformationCall(HANDLE file, LPBY_HANDLE_FILE_INFORMATION info) {
    if (Count(IsWatchedHandle(file), Op::Stat) == Verdict::Fail) {
        return FALSE;
    }
    return ::GetFileInformationByHandle(file, info);
}

DWORD WINAPI GetFinalPathNameCall(HANDLE file, LPWSTR path, DWORD size, DWORD flags) {
    if (Count(IsWatchedHandle(file), Op::Stat) == Verdict::Fail) {
        return 0;
    }
    return ::GetFinalPathNameByHandleW(file, path, size, flags);
}

BOOL WINAPI ReadFileCall(HANDLE file, LPVOID buffer, DWORD size, LPDWORD got,
                         LPOVERLAPPED overlapped) {
    switch (Count(IsWatchedHandle(file), Op::Read)) {
        case Verdict::Fail:
            return FALSE;
        case Verdict::ShortTransfer:
            // Half is really read: 10 bytes become 5, and 5 become 2. A request for 1 stays 1,
            // because a successful read of 0 bytes would look like the end of the file.
            size = size > 1 ? size / 2 : size;
            break;
        default:
            break;
    }
    return ::ReadFile(file, buffer, size, got, overlapped);
}

BOOL WINAPI SetFilePointerCall(HANDLE file, LARGE_INTEGER distance, PLARGE_INTEGER position,
                               DWORD method) {
    if (Count(IsWatchedHandle(file), Op::Seek) == Verdict::Fail) {
        return FALSE;
    }
    return ::SetFilePointerEx(file, distance, position, method);
}

BOOL WINAPI WriteFileCall(HANDLE file, LPCVOID buffer, DWORD size, LPDWORD written,
                          LPOVERLAPPED overlapped) {
    switch (Count(IsWatchedHandle(file), Op::Write)) {
        case Verdict::Fail:
            return FALSE;
        case Verdict::ShortTransfer:
            // The first half does reach the file and the call succeeds, so only the count in
            // written shows that bytes are missing.
            size = size > 1 ? size / 2 : size;
            break;
        // Success with nothing written and no error code set: a caller that looks only at the
        // return value would take the data as stored.
        case Verdict::ZeroTransfer:
            if (written != nullptr) {
                *written = 0;
            }
            return TRUE;
        default:
            break;
    }
    return ::WriteFile(file, buffer, size, written, overlapped);
}

BOOL WINAPI SetEndOfFileCall(HANDLE file) {
    if (Count(IsWatchedHandle(file), Op::Truncate) == Verdict::Fail) {
        return FALSE;
    }
    return ::SetEndOfFile(file);
}

BOOL WINAPI FlushFileBuffersCall(HANDLE file) {
    if (Count(IsWatchedHandle(file), Op::Sync) == Verdict::Fail) {
        return FALSE;
    }
    return ::FlushFileBuffers(file);
}

// A failed close still closes, as the system's does with a valid handle.
BOOL WINAPI CloseHandleCall(HANDLE file) {
    // Counted while the handle is still remembered; after Forget it would no longer pass as
    // watched.
    const Verdict verdict = Count(IsWatchedHandle(file), Op::Close);
    // Before the real close, because another thread may be given the same value once it is free,
    // and a later erase would drop that new entry.
    Forget(file);
    const BOOL closed = ::CloseHandle(file);
    if (verdict == Verdict::Fail) {
        // Set again because the real close ran after Count and may have changed the last error. A
        // close therefore reports this code whichever error fault was armed.
        SetLastError(ERROR_IO_DEVICE);
        return FALSE;
    }
    return closed;
}

BOOL WINAPI MoveFileCall(LPCWSTR from, LPCWSTR to, DWORD flags) {
    // One call is counted even when both ends lie in the folder. A null path counts as outside.
    if (Count(IsWatchedPath(from) || IsWatchedPath(to), Op::Move) == Verdict::Fail) {
        return FALSE;
    }
    return ::MoveFileExW(from, to, flags);
}

BOOL WINAPI ReplaceFileCall(LPCWSTR replaced, LPCWSTR replacement, LPCWSTR backup, DWORD flags,
                            LPVOID exclude, LPVOID reserved) {
    // The backup path plays no part in the decision. A failure comes before the system call, so
    // both files keep their names and contents.
    if (Count(IsWatchedPath(replaced) || IsWatchedPath(replacement), Op::Replace) ==
        Verdict::Fail) {
        return FALSE;
    }
    return ::ReplaceFileW(replaced, replacement, backup, flags, exclude, reserved);
}

BOOL WINAPI DeleteFileCall(LPCWSTR path) {
    if (Count(IsWatchedPath(path), Op::Delete) == Verdict::Fail) {
        return FALSE;
    }
    return ::DeleteFileW(path);
}

HANDLE WINAPI FindFirstFileCall(LPCWSTR pattern, LPWIN32_FIND_DATAW found) {
    // A pattern such as the folder followed by * matches, as only the prefix is compared.
    const bool watched = IsWatchedPath(pattern);
    if (Count(watched, Op::FindFirst) == Verdict::Fail) {
        return INVALID_HANDLE_VALUE;
    }
    HANDLE search = ::FindFirstFileW(pattern, found);
    Remember(search, watched);
    return search;
}

BOOL WINAPI FindNextFileCall(HANDLE search, LPWIN32_FIND_DATAW found) {
    if (Count(IsWatchedHandle(search), Op::FindNext) == Verdict::Fail) {
        // FALSE also ends a normal listing, with ERROR_NO_MORE_FILES; the injected code is what
        // tells a fault from the end.
        return FALSE;
    }
    return ::FindNextFileW(search, found);
}

BOOL WINAPI FindCloseCall(HANDLE search) {
    // Same order as in CloseHandleCall, for the same reasons; the search is really closed even
    // when failure is reported.
    const Verdict verdict = Count(IsWatchedHandle(search), Op::FindClose);
    Forget(search);
    const BOOL closed = ::FindClose(search);
    if (verdict == Verdict::Fail) {
        SetLastError(ERROR_IO_DEVICE);
        return FALSE;
    }
    return closed;
}

}  // namespace

std::string_view FaultName(Fault fault) {
    switch (fault) {
        case Fault::Eio:
            return "EIO";
        case Fault::DiskFull:
            return "DISK_FULL";
        case Fault::Denied:
            return "ACCESS_DENIED";
        case Fault::Sharing:
            return "SHARING_VIOLATION";
        case Fault::Short:
            return "short";
        case Fault::Zero:
            return "zero";
        case Fault::Kill:
            return "kill";
    }
    return "?";
}

std::string_view OpName(Op op) {
    // Indexed by the value of Op without a range check, so the names must stay in the order of its
    // enumerators. "attributes" stands for Stat, which five wrappers share.
    static constexpr std::string_view kNames[] = {
        "CreateFileW",  "attributes",       "ReadFile",      "SetFilePointerEx", "WriteFile",
        "SetEndOfFile", "FlushFileBuffers", "CloseHandle",   "MoveFileExW",      "ReplaceFileW",
        "DeleteFileW",  "FindFirstFileW",   "FindNextFileW", "FindClose"};
    return kNames[static_cast<std::size_t>(op)];
}

// Used by the sweep to skip pointless trials and by Count as a guard. A read, for instance, can be
// short but not zero, while the error codes and the kill fit every operation.
bool Applies(Fault fault, Op op) {
    switch (fault) {
        case Fault::Short:
            return op == Op::Read || op == Op::Write;
        case Fault::Zero:
            return op == Op::Write;
        default:
            return true;
    }
}

// Starts a new count and disarms, so FailAt has to come after it. Handles opened earlier are
// forgotten and their calls go uncounted, even for files in the folder.
void Watch(const std::wstring& dir) {
    State& state = TheState();
    std::lock_guard lock(state.mutex);
    state.dir = dir;
    state.armedAt = 0;
    state.seen.clear();
    state.injected = false;
    state.handles.clear();
}

// n counts from the last Watch, not from here: a position already passed is never hit.
void FailAt(std::size_t n, Fault fault) {
    State& state = TheState();
    std::lock_guard lock(state.mutex);
    state.armedAt = n;
    state.fault = fault;
}

// A copy, in call order, so call n is element n - 1.
std::vector<Op> Seen() {
    State& state = TheState();
    std::lock_guard lock(state.mutex);
    return state.seen;
}

bool Injected() {
    State& state = TheState();
    std::lock_guard lock(state.mutex);
    return state.injected;
}

// Leaves seen and injected as they are, so the results can be read after the run, until the next
// Watch.
void StopWatching() {
    State& state = TheState();
    std::lock_guard lock(state.mutex);
    state.dir.clear();
    state.armedAt = 0;
    state.handles.clear();
}

}  // namespace brevalo::winfaults

namespace brevalo::win32 {

// The table is filled by position and must follow the member order of FileCalls. SetEndOfFileCall,
// FlushFileBuffersCall, CloseHandleCall and FindCloseCall share one signature, so the compiler
// would not notice two of them swapped.
const FileCalls& Calls() {
    static const FileCalls kInjecting{
        winfaults::CreateFileCall,         winfaults::GetFileAttributesCall,
        winfaults::GetFileTypeCall,        winfaults::GetFileSizeCall,
        winfaults::GetFileInformationCall, winfaults::GetFinalPathNameCall,
        winfaults::ReadFileCall,           winfaults::SetFilePointerCall,
        winfaults::WriteFileCall,          winfaults::SetEndOfFileCall,
        winfaults::FlushFileBuffersCall,   winfaults::CloseHandleCall,
        winfaults::MoveFileCall,           winfaults::ReplaceFileCall,
        winfaults::DeleteFileCall,         winfaults::FindFirstFileCall,
        winfaults::FindNextFileCall,       winfaults::FindCloseCall};
    return kInjecting;
}

}  // namespace brevalo::win32
