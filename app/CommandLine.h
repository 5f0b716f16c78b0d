#pragma once
// What the program is started with: nothing, or the one ReadMe to open (how "open with" and
// a file dragged onto the program pass it).

#include <optional>
#include <string>
#include <vector>

#include "common/UserPrompts.h"

namespace brevalo::app {

struct CommandLine {
    std::optional<std::string> readMePath;  // opened once the window is up
    std::optional<Notice> refusal;          // the program does not start; tell this instead
};

// arguments: as given, without the program's own name.
CommandLine ReadCommandLine(const std::vector<std::string>& arguments);

}  // namespace brevalo::app
