#pragma once
// The tests' fault injector for the Windows file layer. Linked into a test program, it is
// the table of file calls that fileutil/FileCallsWin32.h names (its Calls() stands in for
// the system's): once told to watch a folder it counts every call on a path inside it and
// on the handles those calls opened, and makes the Nth of them fail the way a disk can: an
// error code, a short or zero-byte transfer, or the process ended at that very call. Calls
// elsewhere pass untouched and uncounted.
//
//     winfaults::Watch(dir);
//     winfaults::FailAt(7, winfaults::Fault::Eio);
//     RunTheCommand();   // its 7th call on a file of dir fails with ERROR_IO_DEVICE

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace brevalo::winfaults {

enum class Fault {
    Eio,       // the disk or the device failed (ERROR_IO_DEVICE)
    DiskFull,  // ERROR_DISK_FULL
    Denied,    // ERROR_ACCESS_DENIED: permission taken away meanwhile
    Sharing,   // ERROR_SHARING_VIOLATION: another program holds the file
    Short,     // a read or write moves only part of what was asked (half, at least a byte)
    Zero,      // a write moves nothing and reports no error
    Kill,      // the process ends at the call, before it is made
};

inline constexpr std::array<Fault, 7> kAllFaults = {Fault::Eio,     Fault::DiskFull, Fault::Denied,
                                                    Fault::Sharing, Fault::Short,    Fault::Zero,
                                                    Fault::Kill};

std::string_view FaultName(Fault fault);

// The kinds of call counted.
enum class Op : unsigned char {
    Open,
    Stat,
    Read,
    Seek,
    Write,
    Truncate,
    Sync,
    Close,
    Move,
    Replace,
    Delete,
    FindFirst,
    FindNext,
    FindClose,
};

std::string_view OpName(Op op);

// Whether the fault means anything for that kind of call: a short transfer only for reads
// and writes, a zero-byte one only for writes; error codes and kills for every call.
bool Applies(Fault fault, Op op);

// From now on counts the calls on dir (a folder path ending in "\") and what is inside it.
void Watch(const std::wstring& dir);
// The nth call counted since Watch (from 1) fails with fault; 0 disarms.
void FailAt(std::size_t n, Fault fault);
// The kinds of the calls counted since Watch, in order.
std::vector<Op> Seen();
// Whether the armed fault has been made.
bool Injected();
// Stops counting and disarms.
void StopWatching();

}  // namespace brevalo::winfaults
