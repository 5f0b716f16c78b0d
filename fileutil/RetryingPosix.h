#pragma once
// For the POSIX file calls: a signal that interrupts a call is no failure of the file.

#include <cerrno>

namespace brevalo {

// Makes the call again for as long as a signal interrupts it (-1 with EINTR). Not for
// close(), which on Linux has closed the descriptor even when interrupted.
template <typename Call>
auto Retrying(Call call) {
    for (;;) {
        auto result = call();
        if (result != -1 || errno != EINTR) {
            return result;
        }
    }
}

}  // namespace brevalo
