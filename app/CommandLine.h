#pragma once
// What the program is started with: nothing, the one ReadMe to open (how "open with" and a
// file dragged onto the program pass it), or --help / --version.

#include <optional>
#include <string>
#include <vector>

#include "common/UserPrompts.h"

namespace brevalo::app {

// What --version tells of the program.
struct ProgramIdentity {
    std::string version;    // "1.2.1"
    std::string copyright;  // "Copyright (C) <year> <holder>"
};

struct CommandLine {
    std::optional<std::string> readMePath;  // opened once the window is up
    std::optional<Notice> refusal;          // the program does not start; tell this instead
    // --help or --version: write this to the standard output and end with status 0, as GNU
    // programs do; the first of the two given wins, whatever else is given.
    std::optional<std::string> printed;
};

// arguments: as given, without the program's own name.
CommandLine ReadCommandLine(const std::vector<std::string>& arguments,
                            const ProgramIdentity& identity);

}  // namespace brevalo::app
