// Start-up of the real program against its yardsticks, on a virtual X display: a plain Qt
// program that builds the same window and does nothing else, once with its boxes as they
// were ("same window": two of them hold "http://") and once showing the texts Brevalo's
// boxes show with this settings file ("same, filled": the same text to draw in the first
// frame), and a minimal Qt Widgets window.
//
// Each program is copied into a temporary program folder that holds a settings file and five
// template files of 1 MB of Japanese text each, so brevalo starts straight into its main
// window and loads all five templates. Both programs run alternately, several times each.
//
// Time: from just before fork() until the X server maps the program's top-level window
// with the expected caption (a MapNotify seen on the root window; Xvfb runs without a
// window manager, so the window is mapped as a direct child of the root), and until the
// first frame: the first drawing into that window, which the DAMAGE extension reports
// (a damage object is made on every top-level window as it is created, before it is
// mapped). What the user waits for is the first frame; the mapped window is still blank.
// Memory: the peak resident set (VmHWM of /proc/<pid>/status) read at the first frame, and
// the child's lifetime peak (ru_maxrss from wait4) after its window was asked to close.
// Processor time: what the threads alive at the first frame have run so far (schedstat), to
// tell running from waiting.
//
// Ratios are medians of the per-run ratios (each brevalo run against the yardstick runs that
// follow it). With "callgrind", each program also runs once under valgrind's callgrind and
// the instructions it executed until its window was mapped and until its first frame are
// compared, figures free of timing noise.
//
// Usage: bench_startup [runs [template bytes [callgrind]]]    (default 7 runs of 1 MB;
// needs Xvfb, and valgrind for callgrind). With BENCH_STARTUP_PROFILES=<folder>, the callgrind
// dumps (.1 to the map, .2 from there to the first frame) are kept there. With
// BENCH_STARTUP_BREVALO=<program>, that build of brevalo is measured instead of this one's.

// Before Xlib, which defines Status as a macro.
#include "bench/common/BenchFolder.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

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
#include "bench/startup/StartupArguments.h"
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
    double mappedMs = 0;
    double ms = 0;     // to the first frame
    long shownKb = 0;  // VmHWM at the first frame
    long peakKb = 0;   // ru_maxrss over the whole run
    double cpuMs = 0;  // time its threads ran on a processor, until the first frame
};

// The time all threads of a process have run on a processor so far (schedstat, in ns).
double ProcessorMs(pid_t pid) {
    double ns = 0;
    std::error_code error;
    for (const auto& task :
         fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream in(task.path() / "schedstat");
        double ran = 0;
        if (in >> ran) {
            ns += ran;
        }
    }
    return ns / 1e6;
}

void PrepareFolder(const fs::path& dir, std::size_t templateBytes) {
    brevalo::bench::PrepareProgramFolder(
        dir,
        brevalo::cp932::Encode("[DEFAULT]\r\nMAKER=山田　太郎\r\nDEVE=Windows XP\r\n"
                               "chkWWW=1\r\nWWW=http://example.jp/\r\nchkSUPPORT=1\r\n"
                               "SUPPORT=http://example.jp/bbs/\r\nchkMAIL=1\r\n"
                               "MAIL=taro@example.jp\r\nchkRESPONS=0\r\nCUTLINE1=40\r\n"
                               "CUTLINE2=80\r\n")
            .bytes,
        templateBytes);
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

// The X connection the programs are watched through, with the DAMAGE extension.
struct Watch {
    Display* display = nullptr;
    int damageEvent = 0;
};

int IgnoreXErrors(Display*, XErrorEvent*) {
    return 0;  // a window may be gone before its damage object is made
}

std::optional<Watch> OpenWatch(const std::string& displayName) {
    Display* display = XOpenDisplay(displayName.c_str());
    if (display == nullptr) {
        return std::nullopt;
    }
    int damageEvent = 0;
    int damageError = 0;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError)) {
        XCloseDisplay(display);
        return std::nullopt;
    }
    XSetErrorHandler(IgnoreXErrors);
    fcntl(ConnectionNumber(display), F_SETFD, FD_CLOEXEC);
    XSelectInput(display, XDefaultRootWindow(display), SubstructureNotifyMask);
    XFlush(display);
    return Watch{display, damageEvent};
}

struct Shown {
    Window window = None;
    Clock::time_point mapped;
    Clock::time_point frame;
};

// Waits for the program's top-level window with the caption to be mapped and then first
// drawn into. `onMapped` runs once, when that window is known to be mapped. A program may
// map its window before its caption is final (Brevalo shows its window, then the reset
// names it), so a mapped window whose caption does not match yet is watched for a new one.
template <typename OnMapped>
Shown WaitForFirstFrame(const Watch& watch, const std::string& caption, int timeoutMs,
                        OnMapped onMapped) {
    Display* display = watch.display;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    const Atom netWmName = XInternAtom(display, "_NET_WM_NAME", False);
    std::vector<Damage> damages;
    std::vector<std::pair<Window, Clock::time_point>> mappedOthers;
    // Damage is reported once, when a window's damage first becomes non-empty: a window drawn
    // before its caption is seen to match keeps the time of that drawing here.
    std::vector<std::pair<Window, Clock::time_point>> drawnEarly;
    Shown shown;
    bool done = false;
    const auto found = [&](Window window, Clock::time_point mapped) {
        shown.window = window;
        shown.mapped = mapped;
        onMapped();
        for (const auto& [drawn, at] : drawnEarly) {
            if (drawn == window) {
                shown.frame = at;
                done = true;
            }
        }
    };
    while (!done && Clock::now() < deadline) {
        while (!done && XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == CreateNotify &&
                event.xcreatewindow.parent == XDefaultRootWindow(display)) {
                damages.push_back(
                    XDamageCreate(display, event.xcreatewindow.window, XDamageReportNonEmpty));
                XSelectInput(display, event.xcreatewindow.window, PropertyChangeMask);
                XFlush(display);
            } else if (event.type == MapNotify && shown.window == None) {
                if (WindowCaption(display, event.xmap.window) == caption) {
                    found(event.xmap.window, Clock::now());
                } else {
                    mappedOthers.emplace_back(event.xmap.window, Clock::now());
                }
            } else if (event.type == PropertyNotify && shown.window == None &&
                       event.xproperty.atom == netWmName) {
                for (const auto& [window, mapped] : mappedOthers) {
                    if (window == event.xproperty.window &&
                        WindowCaption(display, window) == caption) {
                        found(window, mapped);
                        break;
                    }
                }
            } else if (event.type == watch.damageEvent + XDamageNotify) {
                const Drawable drawn = reinterpret_cast<XDamageNotifyEvent&>(event).drawable;
                if (shown.window != None && drawn == shown.window) {
                    shown.frame = Clock::now();
                    done = true;
                } else if (shown.window == None) {
                    drawnEarly.emplace_back(drawn, Clock::now());
                }
            }
        }
        if (!done) {
            pollfd fd{ConnectionNumber(display), POLLIN, 0};
            poll(&fd, 1, 5);
        }
    }
    for (Damage damage : damages) {
        XDamageDestroy(display, damage);
    }
    XSync(display, True);  // what is left of this run's events goes
    if (!done) {
        shown.window = None;
    }
    return shown;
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

std::optional<Sample> RunOnce(const Watch& watch, const std::string& displayName,
                              const Program& program) {
    Display* display = watch.display;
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
    const Shown shown = WaitForFirstFrame(watch, program.caption, 30000, [] {});
    const Window window = shown.window;
    Sample sample;
    sample.mappedMs = std::chrono::duration<double, std::milli>(shown.mapped - start).count();
    sample.ms = std::chrono::duration<double, std::milli>(shown.frame - start).count();
    sample.shownKb = StatusKb("/proc/" + std::to_string(pid) + "/status", "VmHWM");
    sample.cpuMs = ProcessorMs(pid);
    if (window != None) {
        AskToClose(display, window);
    } else {
        kill(pid, SIGTERM);
    }
    const rusage usage = Reap(pid);
    sample.peakKb = usage.ru_maxrss;
    if (window == None) {
        std::fprintf(stderr, "%s: no window \"%s\" drawn within 30 s\n", program.label.c_str(),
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

struct Instructions {
    double mapped = 0;
    double frame = 0;
};

// The instructions of the callgrind dumps made so far (each counts from the one before).
double DumpedInstructions(const fs::path& dir, const std::string& outName) {
    long long total = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(outName + ".", 0) == 0) {
            total += CallgrindInstructions(entry.path());
            // Kept for callgrind_annotate where asked for.
            if (const char* keep = std::getenv("BENCH_STARTUP_PROFILES")) {
                fs::copy_file(entry.path(), fs::path(keep) / name,
                              fs::copy_options::overwrite_existing);
            }
            fs::remove(entry.path());
        }
    }
    return static_cast<double>(total);
}

// Runs the program under callgrind and returns the instructions it ran until its window
// was mapped and until its first frame (0 when that could not be measured).
Instructions InstructionsToShown(const Watch& watch, const std::string& displayName,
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
    // A dump made on request is a numbered file beside the final one, and starts the count
    // again.
    const std::string dump = "callgrind_control -d " + std::to_string(pid) + " >/dev/null";
    Instructions counted;
    bool dumped = true;
    const Shown shown = WaitForFirstFrame(watch, program.caption, 300000, [&] {
        dumped = std::system(dump.c_str()) == 0;
        counted.mapped = DumpedInstructions(dir, outName);
    });
    if (shown.window != None && dumped && std::system(dump.c_str()) == 0) {
        counted.frame = counted.mapped + DumpedInstructions(dir, outName);
    } else {
        counted = Instructions{};
    }
    if (shown.window != None) {
        AskToClose(watch.display, shown.window);
    } else {
        kill(pid, SIGTERM);
    }
    Reap(pid);
    return counted;
}

}  // namespace

int main(int argc, char** argv) {
    const brevalo::bench::StartupArguments arguments =
        brevalo::bench::ReadStartupArguments(argc, argv, 7);
    const int runs = arguments.runs;
    const std::size_t templateBytes = arguments.templateBytes;
    const bool withCallgrind = arguments.callgrind;
    const std::optional<fs::path> made = brevalo::bench::MakeBenchFolder("bench_startup");
    if (!made) {
        return 1;
    }
    const fs::path dir = *made;
    const std::vector<Program> programs = {
        {"brevalo", dir / "brevalo", std::string("Brevalo\u3000Ver.") + brevalo::kVersionText},
        {"same window", dir / "bench_same_window", "bench_same_window"},
        {"same, filled", dir / "bench_same_window_filled", "bench_same_window_filled"},
        {"minimal window", dir / "bench_minimal_window", "bench_minimal_window"},
    };
    // Another build of the program (an older one, say) where asked for.
    const char* other = std::getenv("BENCH_STARTUP_BREVALO");
    fs::copy_file(other != nullptr ? other : BENCH_BREVALO, programs[0].path);
    fs::copy_file(BENCH_SAME_WINDOW, programs[1].path);
    fs::copy_file(BENCH_SAME_WINDOW, programs[2].path);
    fs::copy_file(BENCH_MINIMAL_WINDOW, programs[3].path);
    PrepareFolder(dir, templateBytes);

    const auto xvfb = StartXvfb();
    if (!xvfb) {
        std::fprintf(stderr, "Xvfb could not be started\n");
        fs::remove_all(dir);
        return 1;
    }
    const std::optional<Watch> watch = OpenWatch(xvfb->second);
    if (!watch) {
        std::fprintf(stderr, "cannot open display %s with DAMAGE\n", xvfb->second.c_str());
        kill(xvfb->first, SIGTERM);
        fs::remove_all(dir);
        return 1;
    }

    std::printf("program folder %s: settings file and five templates of %zu bytes each\n",
                dir.c_str(), static_cast<std::size_t>(fs::file_size(dir / "strINSTALL.sav")));
    std::vector<std::vector<Sample>> samples(programs.size());
    bool failed = false;
    for (int run = 0; run < runs && !failed; ++run) {
        for (std::size_t p = 0; p < programs.size(); ++p) {
            const auto sample = RunOnce(*watch, xvfb->second, programs[p]);
            if (!sample) {
                failed = true;
                break;
            }
            std::printf(
                "run %d %-15s mapped %7.1f ms  first frame %7.1f ms  on a processor %6.1f ms  "
                "VmHWM %7ld kB  ru_maxrss %7ld kB\n",
                run + 1, programs[p].label.c_str(), sample->mappedMs, sample->ms, sample->cpuMs,
                sample->shownKb, sample->peakKb);
            samples[p].push_back(*sample);
        }
    }
    XCloseDisplay(watch->display);
    kill(xvfb->first, SIGTERM);
    waitpid(xvfb->first, nullptr, 0);
    if (failed) {
        fs::remove_all(dir);
        return 1;
    }

    // Each run of brevalo is set against the yardstick runs that follow it in its round.
    const auto ratios = [&samples](std::size_t yardstick, auto field) {
        std::vector<double> values;
        for (std::size_t i = 0; i < samples[0].size(); ++i) {
            values.push_back(static_cast<double>(field(samples[0][i])) /
                             static_cast<double>(field(samples[yardstick][i])));
        }
        return Median(std::move(values));
    };
    const auto mapped = [](const Sample& s) { return s.mappedMs; };
    const auto ms = [](const Sample& s) { return s.ms; };
    const auto cpu = [](const Sample& s) { return s.cpuMs; };
    const auto shown = [](const Sample& s) { return s.shownKb; };
    const auto peak = [](const Sample& s) { return s.peakKb; };
    std::printf(
        "\nmedian of %d runs         brevalo   same window  same, filled  minimal window   ratios "
        "(median of per-run ratios): same, filled, minimal\n",
        runs);
    const auto row = [&](const char* what, const char* unit, auto field) {
        std::printf("%-20s %9.1f %s %9.1f %s %9.1f %s %9.1f %s   %6.2f  %6.2f  %6.2f\n", what,
                    Median(samples[0], field), unit, Median(samples[1], field), unit,
                    Median(samples[2], field), unit, Median(samples[3], field), unit,
                    ratios(1, field), ratios(2, field), ratios(3, field));
    };
    row("time to first frame", "ms", ms);
    row("time to mapped", "ms", mapped);
    row("on a processor", "ms", cpu);
    row("peak memory at frame", "kB", shown);
    row("peak memory, lifetime", "kB", peak);

    if (withCallgrind) {
        // Instructions are free of timing noise: each program once under callgrind, its
        // counters dumped the moment its window is mapped and again at its first frame.
        const auto second = StartXvfb();
        const std::optional<Watch> quiet = second ? OpenWatch(second->second) : std::nullopt;
        if (quiet) {
            std::vector<Instructions> counted;
            for (const Program& program : programs) {
                counted.push_back(InstructionsToShown(*quiet, second->second, program, dir));
            }
            XCloseDisplay(quiet->display);
            const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
            for (auto [what, field] : {std::pair{"to first frame", &Instructions::frame},
                                       std::pair{"to mapped", &Instructions::mapped}}) {
                std::printf(
                    "instructions %-15s %7.1fM   %7.1fM   %7.1fM   %7.1fM        %6.2f  %6.2f  "
                    "%6.2f   (callgrind)\n",
                    what, counted[0].*field / 1e6, counted[1].*field / 1e6, counted[2].*field / 1e6,
                    counted[3].*field / 1e6, ratio(counted[0].*field, counted[1].*field),
                    ratio(counted[0].*field, counted[2].*field),
                    ratio(counted[0].*field, counted[3].*field));
            }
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
