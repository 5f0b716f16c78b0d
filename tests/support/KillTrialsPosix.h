#pragma once
// A writer run in a child process and killed with SIGKILL part-way, for the fault tests.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include "support/KillMoments.h"

namespace brevalo::test {

// Runs fn in a child process; its exit status, or -1 when it did not exit.
inline int RunInChild(const std::function<int()>& fn) {
    const pid_t pid = fork();
    if (pid == 0) {
        _exit(fn());
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

// The longest of `runs` undisturbed runs of `command` in a child, each after `prepare`, in
// microseconds; -1 when a run did not exit with 0.
inline long long SlowestUndisturbedUs(const std::function<void()>& prepare,
                                      const std::function<int()>& command, int runs = 3) {
    long long took = 0;
    for (int run = 0; run < runs; ++run) {
        prepare();
        const auto started = std::chrono::steady_clock::now();
        if (RunInChild(command) != 0) {
            return -1;
        }
        took = std::max<long long>(took, std::chrono::duration_cast<std::chrono::microseconds>(
                                             std::chrono::steady_clock::now() - started)
                                             .count());
    }
    return took;
}

struct KilledRun {
    bool ran = false;               // the child was started and reaped
    long long waitUs = 0;           // how long after the start (or after writing showed)
    std::optional<int> exitStatus;  // when it finished before the kill
};

// One kill trial: `command` in a child, killed after a moment from `moments`. Even trials
// may kill anywhere; odd trials wait until `writing()` holds (or the child is done) first.
inline KilledRun KillPartWay(const std::function<int()>& command, KillMoments& moments,
                             std::size_t trial, const std::function<bool()>& writing) {
    KilledRun killed;
    const bool inWrite = trial % 2 == 1;
    killed.waitUs = inWrite ? moments.InWrite() : moments.Anywhere();
    const pid_t pid = fork();
    if (pid < 0) {
        return killed;
    }
    if (pid == 0) {
        _exit(command());
    }
    int status = 0;
    bool reaped = false;
    if (inWrite) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!writing() && std::chrono::steady_clock::now() < giveUp) {
            if (waitpid(pid, &status, WNOHANG) == pid) {
                reaped = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(20));
        }
    }
    if (!reaped) {
        std::this_thread::sleep_for(std::chrono::microseconds(killed.waitUs));
        kill(pid, SIGKILL);
        if (waitpid(pid, &status, 0) != pid) {
            return killed;
        }
    }
    killed.ran = true;
    if (WIFEXITED(status)) {
        killed.exitStatus = WEXITSTATUS(status);
    }
    return killed;
}

}  // namespace brevalo::test
