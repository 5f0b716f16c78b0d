// Start-up of the real program against a minimal Qt Widgets window, on a virtual X display.
//
// Each program is copied into a temporary program folder that holds a settings file and five
// template files of 1 MB of Japanese text each, so brevalo starts straight into its main
// window and loads all five templates. Both programs run alternately, several times each.
//
// Time: from just before fork() until the X server maps the program's top-level window
// with the expected caption (a MapNotify seen on the root window; Xvfb runs without a
// window manager, so the window is mapped as a direct child of the root).
// Memory: the peak resident set (VmHWM of /proc/<pid>/status) read at that moment, and the
// child's lifetime peak (ru_maxrss from wait4) after its window was asked to close.
//
// Ratios are medians of the per-pair ratios (each brevalo run against the yardstick run that
// follows it). With "callgrind", each program also runs once under valgrind's callgrind and
// the instructions it executed until its window was mapped are compared, a figure free of
// timing noise.
//
// Usage: bench_startup [runs [template bytes [callgrind]]]    (default 7 runs of 1 MB;
// needs Xvfb, and valgrind for callgrind)
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "bench/common/BenchFigures.h"
#include "codepage/Cp932.h"
#include "common/Version.h"

namespace {

using brevalo::bench::CallgrindInstructions;
using brevalo::bench::Median;
using brevalo::bench::StatusKb;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Program {
    std::string label;
    fs::path path;
    std::string caption;
};

struct Sample {
    double ms = 0;
    long shownKb = 0;  // VmHWM when the window was mapped
    long peakKb = 0;   // ru_maxrss over the whole run
};

void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// About 1 MB of CP932 text: kanji, kana and half-width katakana lines with CR LF.
std::string JapaneseTemplate(const char* topic, std::size_t size) {
    std::string utf8;
    std::string bytes;
    for (int line = 1; bytes.size() < size; ++line) {
        utf8 = std::string(topic) + "　第" + std::to_string(line) +
               "行：解凍してできたフォルダをお好きな場所に置いてください。ｾｯﾄｱｯﾌﾟ不要です。\r\n";
        bytes += brevalo::cp932::Encode(utf8).bytes;
    }
    return bytes;
}

void PrepareFolder(const fs::path& dir, std::size_t templateBytes) {
    WriteBytes(dir / "brevalo.ini",
               brevalo::cp932::Encode("[DEFAULT]\r\nMAKER=山田　太郎\r\nDEVE=Windows XP\r\n"
                                      "chkWWW=1\r\nWWW=http://example.jp/\r\nchkSUPPORT=1\r\n"
                                      "SUPPORT=http://example.jp/bbs/\r\nchkMAIL=1\r\n"
                                      "MAIL=taro@example.jp\r\nchkRESPONS=0\r\nCUTLINE1=40\r\n"
                                      "CUTLINE2=80\r\n")
                   .bytes);
    const char* names[] = {"strINSTALL.sav", "strUNINSTALL.sav", "strRESPONS.sav",
                           "strFurikomi.sav", "strKakitome.sav"};
    const char* topics[] = {"インストール", "アンインストール", "著作権", "振込先", "現金書留"};
    for (int i = 0; i < 5; ++i) {
        WriteBytes(dir / names[i], JapaneseTemplate(topics[i], templateBytes));
    }
}

// Starts Xvfb on a free display; returns its pid and the display name.
std::optional<std::pair<pid_t, std::string>> StartXvfb() {
    int fds[2];
    if (pipe(fds) != 0) {
        return std::nullopt;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, STDERR_FILENO);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
               "-nolisten", "tcp", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n') {
        number += c;
    }
    close(fds[0]);
    if (pid < 0 || number.empty()) {
        return std::nullopt;
    }
    return std::make_pair(pid, ":" + number);
}

std::string WindowCaption(Display* display, Window window) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const Atom netWmName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    std::string caption;
    if (XGetWindowProperty(display, window, netWmName, 0, 1024, False, utf8, &type, &format, &count,
                           &after, &data) == Success &&
        data != nullptr) {
        caption.assign(reinterpret_cast<const char*>(data), count);
    }
    if (data != nullptr) {
        XFree(data);
    }
    return caption;
}

// Waits for the MapNotify of a top-level window with the caption; the window, or None.
Window WaitForMappedWindow(Display* display, const std::string& caption, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < deadline) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && WindowCaption(display, event.xmap.window) == caption) {
                return event.xmap.window;
            }
        }
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, 5);
    }
    return None;
}

void AskToClose(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

// Reaps the child, killing it when it does not end within a few seconds.
rusage Reap(pid_t pid) {
    rusage usage{};
    int status = 0;
    for (int i = 0; i < 500; ++i) {
        if (wait4(pid, &status, WNOHANG, &usage) == pid) {
            return usage;
        }
        usleep(10000);
    }
    kill(pid, SIGKILL);
    wait4(pid, &status, 0, &usage);
    return usage;
}

std::optional<Sample> RunOnce(Display* display, const std::string& displayName,
                              const Program& program) {
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("DISPLAY", displayName.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, STDERR_FILENO);
        const std::string path = program.path.string();
        execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    if (pid < 0) {
        return std::nullopt;
    }
    const Window window = WaitForMappedWindow(display, program.caption, 30000);
    const auto shown = Clock::now();
    Sample sample;
    sample.ms = std::chrono::duration<double, std::milli>(shown - start).count();
    sample.shownKb = StatusKb("/proc/" + std::to_string(pid) + "/status", "VmHWM");
    if (window != None) {
        AskToClose(display, window);
    } else {
        kill(pid, SIGTERM);
    }
    const rusage usage = Reap(pid);
    sample.peakKb = usage.ru_maxrss;
    if (window == None) {
        std::fprintf(stderr, "%s: no window \"%s\" within 30 s\n", program.label.c_str(),
                     program.caption.c_str());
        return std::nullopt;
    }
    return sample;
}

template <typename F>
double Median(const std::vector<Sample>& samples, F field) {
    std::vector<double> values;
    for (const Sample& s : samples) {
        values.push_back(static_cast<double>(field(s)));
    }
    return brevalo::bench::Median(std::move(values));
}

// Runs the program under callgrind and returns the instructions it ran until its window
// was mapped (0 when that could not be measured).
long long InstructionsToShown(Display* display, const std::string& displayName,
                              const Program& program, const fs::path& dir) {
    const std::string outName = "callgrind." + program.path.filename().string();
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("DISPLAY", displayName.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, STDERR_FILENO);
        dup2(devNull, STDOUT_FILENO);
        const std::string outFile = "--callgrind-out-file=" + (dir / outName).string();
        const std::string path = program.path.string();
        execlp("valgrind", "valgrind", "--tool=callgrind", outFile.c_str(), path.c_str(),
               static_cast<char*>(nullptr));
        _exit(127);
    }
    const Window window = WaitForMappedWindow(display, program.caption, 300000);
    long long instructions = 0;
    if (window != None) {
        const std::string dump = "callgrind_control -d " + std::to_string(pid) + " >/dev/null";
        if (std::system(dump.c_str()) == 0) {
            // The dump made on request is a numbered file beside the final one.
            for (const auto& entry : fs::directory_iterator(dir)) {
                const std::string name = entry.path().filename().string();
                if (name.rfind(outName + ".", 0) != 0) {
                    continue;
                }
                instructions = std::max(instructions, CallgrindInstructions(entry.path()));
            }
        }
        AskToClose(display, window);
    } else {
        kill(pid, SIGTERM);
    }
    Reap(pid);
    return instructions;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const std::size_t templateBytes =
        argc > 2 ? static_cast<std::size_t>(std::max(0L, std::atol(argv[2]))) : (1u << 20);
    const bool withCallgrind = argc > 3 && std::string(argv[3]) == "callgrind";

    char pattern[] = "/tmp/bench_startup.XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path dir = pattern;
    std::vector<Program> programs = {
        {"brevalo", dir / "brevalo", std::string("Brevalo\u3000Ver.") + brevalo::kVersionText},
        {"minimal window", dir / "bench_minimal_window", "bench_minimal_window"},
    };
    fs::copy_file(BENCH_BREVALO, programs[0].path);
    fs::copy_file(BENCH_MINIMAL_WINDOW, programs[1].path);
    PrepareFolder(dir, templateBytes);

    const auto xvfb = StartXvfb();
    if (!xvfb) {
        std::fprintf(stderr, "Xvfb could not be started\n");
        fs::remove_all(dir);
        return 1;
    }
    Display* display = XOpenDisplay(xvfb->second.c_str());
    if (display == nullptr) {
        std::fprintf(stderr, "cannot open display %s\n", xvfb->second.c_str());
        kill(xvfb->first, SIGTERM);
        fs::remove_all(dir);
        return 1;
    }
    fcntl(ConnectionNumber(display), F_SETFD, FD_CLOEXEC);
    XSelectInput(display, XDefaultRootWindow(display), SubstructureNotifyMask);
    XFlush(display);

    std::printf("program folder %s: settings file and five templates of %zu bytes each\n",
                dir.c_str(), static_cast<std::size_t>(fs::file_size(dir / "strINSTALL.sav")));
    std::vector<std::vector<Sample>> samples(programs.size());
    bool failed = false;
    for (int run = 0; run < runs && !failed; ++run) {
        for (std::size_t p = 0; p < programs.size(); ++p) {
            const auto sample = RunOnce(display, xvfb->second, programs[p]);
            if (!sample) {
                failed = true;
                break;
            }
            std::printf("run %d %-15s %8.1f ms  VmHWM at shown %7ld kB  ru_maxrss %7ld kB\n",
                        run + 1, programs[p].label.c_str(), sample->ms, sample->shownKb,
                        sample->peakKb);
            samples[p].push_back(*sample);
        }
    }
    XCloseDisplay(display);
    kill(xvfb->first, SIGTERM);
    waitpid(xvfb->first, nullptr, 0);
    if (failed) {
        fs::remove_all(dir);
        return 1;
    }

    // Each run of brevalo is paired with the yardstick run right after it.
    std::vector<double> timeRatios, shownRatios, peakRatios;
    for (std::size_t i = 0; i < samples[0].size(); ++i) {
        const Sample& x = samples[0][i];
        const Sample& y = samples[1][i];
        timeRatios.push_back(x.ms / y.ms);
        shownRatios.push_back(static_cast<double>(x.shownKb) / static_cast<double>(y.shownKb));
        peakRatios.push_back(static_cast<double>(x.peakKb) / static_cast<double>(y.peakKb));
    }
    const auto ms = [](const Sample& s) { return s.ms; };
    const auto shown = [](const Sample& s) { return s.shownKb; };
    const auto peak = [](const Sample& s) { return s.peakKb; };
    std::printf(
        "\nmedian of %d runs          brevalo   minimal window   ratio: median of per-pair "
        "ratios\n",
        runs);
    std::printf("time to window shown  %9.1f ms  %9.1f ms  %12.2f\n", Median(samples[0], ms),
                Median(samples[1], ms), Median(timeRatios));
    std::printf("peak memory at shown  %9.0f kB  %9.0f kB  %12.2f\n", Median(samples[0], shown),
                Median(samples[1], shown), Median(shownRatios));
    std::printf("peak memory, lifetime %9.0f kB  %9.0f kB  %12.2f\n", Median(samples[0], peak),
                Median(samples[1], peak), Median(peakRatios));

    if (withCallgrind) {
        // Instructions are free of timing noise: each program once under callgrind, its
        // counters dumped the moment its window is mapped.
        const auto second = StartXvfb();
        Display* d = second ? XOpenDisplay(second->second.c_str()) : nullptr;
        if (d != nullptr) {
            fcntl(ConnectionNumber(d), F_SETFD, FD_CLOEXEC);
            XSelectInput(d, XDefaultRootWindow(d), SubstructureNotifyMask);
            XFlush(d);
            double instructions[2] = {0, 0};
            for (std::size_t p = 0; p < programs.size(); ++p) {
                instructions[p] =
                    static_cast<double>(InstructionsToShown(d, second->second, programs[p], dir));
            }
            XCloseDisplay(d);
            std::printf("instructions to shown %9.0fM    %9.0fM    %12.2f   (callgrind)\n",
                        instructions[0] / 1e6, instructions[1] / 1e6,
                        instructions[1] > 0 ? instructions[0] / instructions[1] : 0.0);
        } else {
            std::fprintf(stderr, "no second display for callgrind\n");
        }
        if (second) {
            kill(second->first, SIGTERM);
            waitpid(second->first, nullptr, 0);
        }
    }
    fs::remove_all(dir);
    return 0;
}
