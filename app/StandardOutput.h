#pragma once
// The standard output of a program that is a windowed one on Windows.

#include <string>

namespace brevalo::app {

// Writes UTF-8 text (lines ending in "\n") to the standard output: as it is on POSIX; on
// Windows to the console of the caller if there is one, else in the ANSI code page with
// CR LF. False if it could not be written all.
bool WriteStandardOutput(const std::string& text);

}  // namespace brevalo::app
