#pragma once
// How the fault sweeps judge a run: every file old or new, the six defaults files all old or
// all new, no temporary left, a failure told with a Japanese reason, a success only when the
// result is the undisturbed one. The totals come out as one "faults:" line a path.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "support/FaultSweepPaths.h"

namespace brevalo::test {

// A file as the user would find it: its bytes, its permission bits or attribute marks, its
// number of names and its extended attributes.
struct SweptFile {
    std::string bytes;
    unsigned long marks = 0;
    unsigned long links = 0;
    std::string attributes;
    bool operator==(const SweptFile&) const = default;
};
using FolderState = std::map<std::string, SweptFile>;

// The reasons in a notice: the text after "理由: " on each line.
inline void AddReasons(const std::string& text, std::vector<std::string>& reasons) {
    const std::string mark = "理由: ";
    std::size_t at = 0;
    while ((at = text.find(mark, at)) != std::string::npos) {
        at += mark.size();
        const std::size_t end = text.find("\r\n", at);
        reasons.push_back(text.substr(at, end == std::string::npos ? end : end - at));
    }
}

// A reason in English: ASCII letters outside the full-width brackets that carry the code.
inline bool HasEnglish(const std::string& reason) {
    const std::string open = "（", close = "）";
    int depth = 0;
    for (std::size_t i = 0; i < reason.size(); ++i) {
        if (reason.compare(i, open.size(), open) == 0) {
            ++depth;
        } else if (reason.compare(i, close.size(), close) == 0) {
            depth = std::max(0, depth - 1);
        } else if (depth == 0 && std::isalpha(static_cast<unsigned char>(reason[i]))) {
            return true;
        }
    }
    return false;
}

// The faults the sweep still finds and that are being fixed elsewhere, by path and by kind,
// with what causes them. Each is reported and tolerated; one that is no longer found fails
// the test, so that the entry is removed with the fix.
struct AwaitedFix {
    const char* path;
    const char* kind;
    const char* cause;
};
inline constexpr std::array<AwaitedFix, 0> kAwaitedFixes{};

class SweepJudge {
public:
    // `before` and `after`: the folder before the command and after its undisturbed run.
    SweepJudge(const SweepPath& path, FolderState before, FolderState after,
               std::string producedUndisturbed)
        : m_path(path),
          m_before(std::move(before)),
          m_after(std::move(after)),
          m_produced(std::move(producedUndisturbed)) {}

    // One trial: the files are judged in each of `judged`; `settled` is the folder once the
    // next start (and, after a Save, the next Save) is done; `run` is none when killed.
    void Judge(const std::string& trial, const std::vector<const FolderState*>& judged,
               const FolderState& settled, const std::optional<SweepOutcome>& run) {
        ++m_totals.trials;
        bool allOld = true, allNew = true, damaged = false, mixed = false;
        std::set<std::string> damagedNames;
        for (const FolderState* state : judged) {
            std::set<std::string> names;
            for (const FolderState* known :
                 std::initializer_list<const FolderState*>{&m_before, &m_after, state}) {
                for (const auto& entry : *known) {
                    names.insert(entry.first);
                }
            }
            for (const std::string& name : names) {
                const auto now = state->find(name);
                const auto old = m_before.find(name);
                const auto fresh = m_after.find(name);
                if (old == m_before.end() && fresh == m_after.end()) {
                    continue;  // a temporary; counted after the next start
                }
                const bool isOld = (now == state->end()) == (old == m_before.end()) &&
                                   (now == state->end() || now->second == old->second);
                const bool isNew = (now == state->end()) == (fresh == m_after.end()) &&
                                   (now == state->end() || now->second == fresh->second);
                allOld = allOld && isOld;
                allNew = allNew && isNew;
                if (!isOld && !isNew) {
                    damaged = true;
                    if (!damagedNames.insert(name).second) {
                        continue;
                    }
                    const bool sameBytes =
                        now != state->end() &&
                        ((old != m_before.end() && now->second.bytes == old->second.bytes) ||
                         (fresh != m_after.end() && now->second.bytes == fresh->second.bytes));
                    Note(sameBytes ? m_totals.damagedIdentity : m_totals.damaged,
                         "damaged " + name + " after " + trial);
                }
            }
            if (m_path.changesDefaults) {
                mixed = mixed || MixedDefaults(*state);
            }
        }
        if (mixed) {
            Note(m_totals.mixed, "mixed defaults after " + trial);
        }
        for (const auto& entry : settled) {
            if (m_before.count(entry.first) == 0 && m_after.count(entry.first) == 0) {
                Note(m_totals.leftoverTemps, "left " + entry.first + " after " + trial);
            }
        }

        if (!run) {
            ++m_totals.kills;
            return;
        }
        std::vector<std::string> reasons = run->reasons;
        for (const std::string& notice : run->notices) {
            AddReasons(notice, reasons);
        }
        for (const std::string& reason : reasons) {
            if (HasEnglish(reason)) {
                Note(m_totals.english, "English reason \"" + reason + "\" after " + trial);
            }
        }
        if (run->success && run->notices.empty()) {
            if ((allNew || (m_path.tidiesOnly && !damaged)) && run->produced == m_produced) {
                ++m_totals.correctSuccesses;
            } else {
                Note(m_totals.silentSuccesses, "success reported wrongly after " + trial);
            }
        } else if (reasons.empty()) {
            Note(m_totals.untold, "failure without a reason after " + trial);
        } else if (!allOld && !damaged) {
            Note(m_totals.failedButChanged, "failure told, yet files changed, after " + trial);
        } else {
            ++m_totals.cleanFailures;
        }
    }

    // The "faults:" line (`system` goes first in it, "system=win32 " or nothing), the first
    // faults found, and a failure for each kind found.
    void Report(const std::string& system, std::size_t calls) const {
        const Totals& t = m_totals;
        std::printf(
            "faults: %spath=%s calls=%zu trials=%zu kills=%zu clean-failures=%zu "
            "correct-successes=%zu silent-successes=%zu damaged=%zu damaged-identity=%zu "
            "mixed=%zu english=%zu untold=%zu failed-but-changed=%zu leftover-temps=%zu\n",
            system.c_str(), m_path.name, calls, t.trials, t.kills, t.cleanFailures,
            t.correctSuccesses, t.silentSuccesses, t.damaged, t.damagedIdentity, t.mixed, t.english,
            t.untold, t.failedButChanged, t.leftoverTemps);
        for (const std::string& sample : m_samples) {
            std::printf("  %s\n", sample.c_str());
        }
        ExpectNone("silent-successes", t.silentSuccesses);
        ExpectNone("damaged", t.damaged + t.damagedIdentity);
        ExpectNone("mixed", t.mixed);
        ExpectNone("english", t.english);
        ExpectNone("untold", t.untold);
        ExpectNone("failed-but-changed", t.failedButChanged);
        ExpectNone("leftover-temps", t.leftoverTemps);
    }

private:
    struct Totals {
        std::size_t trials = 0, kills = 0, cleanFailures = 0, correctSuccesses = 0;
        std::size_t silentSuccesses = 0, damaged = 0, damagedIdentity = 0, mixed = 0, english = 0;
        std::size_t untold = 0, failedButChanged = 0, leftoverTemps = 0;
    };

    // Some of the defaults files the command changes old and some new.
    bool MixedDefaults(const FolderState& state) const {
        std::size_t oldCount = 0, newCount = 0;
        for (const std::string& name : DefaultsNames()) {
            const auto now = state.find(name);
            const auto old = m_before.find(name);
            const auto fresh = m_after.find(name);
            const bool same = (old == m_before.end()) == (fresh == m_after.end()) &&
                              (old == m_before.end() || old->second == fresh->second);
            if (same) {
                continue;  // unchanged by the command either way
            }
            if ((now != state.end() && old != m_before.end() && now->second == old->second) ||
                (now == state.end() && old == m_before.end())) {
                ++oldCount;
            } else if (now != state.end() && fresh != m_after.end() &&
                       now->second == fresh->second) {
                ++newCount;
            }
        }
        return oldCount > 0 && newCount > 0;
    }

    // The first few of each fault found, for the log.
    void Note(std::size_t& counter, const std::string& what) {
        ++counter;
        if (m_samples.size() < 12) {
            m_samples.push_back(what);
        }
    }

    // A kind of fault the sweep must not find, unless its fix is awaited.
    void ExpectNone(const std::string& kind, std::size_t found) const {
        const std::string path = m_path.name;
        for (const AwaitedFix& fix : kAwaitedFixes) {
            if (path == fix.path && kind == fix.kind) {
                std::printf("  awaiting a fix: %s=%zu (%s)\n", kind.c_str(), found, fix.cause);
                EXPECT_GT(found, 0u)
                    << kind << " is fixed for " << path << ": remove its entry from kAwaitedFixes";
                return;
            }
        }
        EXPECT_EQ(found, 0u) << kind << " for " << path;
    }

    SweepPath m_path;
    FolderState m_before;
    FolderState m_after;
    std::string m_produced;
    Totals m_totals;
    std::vector<std::string> m_samples;
};

}  // namespace brevalo::test
