#include <cstdio>

#include "app/StandardOutput.h"

namespace brevalo::app {

bool WriteStandardOutput(const std::string& text) {
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    // A full disk or a closed pipe shows only on the flush.
    return std::fflush(stdout) == 0 && written;
}

}  // namespace brevalo::app
