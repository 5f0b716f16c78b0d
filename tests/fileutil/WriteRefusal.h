#pragma once
// Ways to make the file system refuse the replacement of a file that holds old content.
// Tests may run as root, where a read-only directory does not stop a write, so a second way
// does not rely on permissions: a file size limit on the process, below the new content.

#include <filesystem>
#include <string>

#include "fileutil/TempFolder.h"

#ifndef _WIN32
#include <sys/resource.h>

#include <csignal>
#endif

namespace brevalo::test {

enum class Refusal { ReadOnlyDirectory, FileSizeLimit };

inline const char* Describe(Refusal refusal) {
    return refusal == Refusal::ReadOnlyDirectory ? "read-only directory" : "file size limit";
}

// Arranges the refusal after the old file was written, and lifts a size limit again when it
// goes. Holds() is false when this system lets the write through anyway, so that case cannot
// be shown here.
class ArrangedRefusal {
public:
    // A write of more than kSizeLimit bytes is refused.
    static constexpr unsigned kSizeLimit = 4;

    ArrangedRefusal(const TempFolder& folder, Refusal refusal) {
        if (refusal == Refusal::ReadOnlyDirectory) {
            std::filesystem::permissions(
                folder.Path(),
                std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec,
                std::filesystem::perm_options::replace);
            m_holds = !CanCreateFileIn(folder.Path(), "probe");
            return;
        }
#ifndef _WIN32
        // Beyond the limit a write fails with EFBIG instead of raising SIGXFSZ.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        if (getrlimit(RLIMIT_FSIZE, &m_old) == 0) {
            rlimit limited = m_old;
            limited.rlim_cur = kSizeLimit;
            m_limited = setrlimit(RLIMIT_FSIZE, &limited) == 0;
            m_holds = m_limited;
        }
#endif
    }
    ~ArrangedRefusal() {
#ifndef _WIN32
        if (m_limited) {
            (void)setrlimit(RLIMIT_FSIZE, &m_old);
        }
        if (m_oldHandler != SIG_ERR) {
            std::signal(SIGXFSZ, m_oldHandler);
        }
#endif
    }
    ArrangedRefusal(const ArrangedRefusal&) = delete;
    ArrangedRefusal& operator=(const ArrangedRefusal&) = delete;

    bool Holds() const {
        return m_holds;
    }

private:
    bool m_holds = false;
#ifndef _WIN32
    bool m_limited = false;
    rlimit m_old{};
    void (*m_oldHandler)(int) = SIG_ERR;
#endif
};

}  // namespace brevalo::test
