#pragma once
// The tests' file-system fault injector. Linked into a test program, it stands in front of
// the C library's file calls (open, stat, read, write, fsync, rename, mkstemp, opendir, ...):
// once told to watch a folder it counts every call on a path inside it and on what those
// calls opened, and makes the Nth of them fail the way a disk can: an errno, a short or
// zero-byte write, or the process killed at that very call. Calls elsewhere (the test's own
// pipes, the loader, /proc) pass untouched and uncounted.
//
// Meant for a forked child: arm it there, run one command, report back through a pipe.
//
//     faults::Watch(dir);
//     faults::FailAt(7, faults::Fault::Eio);
//     RunTheCommand();   // its 7th call on a file of dir fails with EIO

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

namespace brevalo::faults {

enum class Fault {
    Eio,     // the disk or the device failed
    Enospc,  // the disk is full
    Eacces,  // permission taken away meanwhile
    Eintr,   // a signal interrupted the call; trying again succeeds
    Short,   // a read or write moves only part of what was asked (half, at least a byte)
    Zero,    // a write moves nothing and reports no error
    Kill,    // the process dies with SIGKILL at the call, before it is made
};

inline constexpr std::array<Fault, 7> kAllFaults = {
    Fault::Eio, Fault::Enospc, Fault::Eacces, Fault::Eintr, Fault::Short, Fault::Zero, Fault::Kill};

std::string_view FaultName(Fault fault);

// The kinds of call counted.
enum class Op : unsigned char {
    Open,
    Stat,
    Access,
    Read,
    Write,
    Sync,
    Close,
    Rename,
    Unlink,
    MakeTemp,
    SetMode,
    SetOwner,
    ReadLink,
    OpenDir,
    ReadDir,
    CloseDir,
    Link,
    Truncate,
    Xattr,
};

std::string_view OpName(Op op);

// Whether the fault means anything for that kind of call: a short transfer only for reads
// and writes, a zero-byte one only for writes; errno values and kills for every call.
bool Applies(Fault fault, Op op);

// From now on counts the calls on dir (an absolute path) and what is inside it.
void Watch(std::string_view dir);
// The nth call counted since Watch (from 1) fails with fault; 0 disarms.
void FailAt(std::size_t n, Fault fault);
// The kinds of the calls counted since Watch, in order.
std::vector<Op> Seen();
// Whether the armed fault has been made.
bool Injected();
// Stops counting and disarms.
void StopWatching();

}  // namespace brevalo::faults
