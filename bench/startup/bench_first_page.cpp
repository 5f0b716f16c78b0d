// The first Ctrl+Tab to page 3 (two presses) after the start-up, on the real main window
// (offscreen platform): from the first press until page 3 has been drawn. Twice: straight
// after Startup returns (nothing processed in between: no frame, no idle moment) and after a
// pause of 300 ms with the event loop running after the first frame. Each measurement is a fresh
// process over a program folder with a settings file and five templates.
//
// Runs alternate this build and another one's bench_first_page (BENCH_FIRST_PAGE_OTHER=<it>,
// an older build, say); the ratio is the median of the per-run ratios this / other. With
// "callgrind", each program also measures once under callgrind, counting the instructions of
// the same span only.
//
// Usage: bench_first_page [runs [template bytes [callgrind]]]    (default 11 runs of 1 MB)

#include <QApplication>
#include <QElapsedTimer>
#include <QTabBar>
#include <QTest>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT  // no span to count: callgrind then counts nothing
#endif

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bench/common/BenchFigures.h"
#include "bench/common/BenchFolder.h"
#include "bench/common/BenchPrompts.h"
#include "bench/startup/StartupArguments.h"
#include "common/UserPrompts.h"
#include "ui/main/Form1.h"

namespace {

namespace fs = std::filesystem;

// Notes a paint of anything inside the panel.
class PaintSeen : public QObject {
public:
    explicit PaintSeen(const QWidget* panel) : m_panel(panel) {}
    bool seen = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            const auto* widget = qobject_cast<QWidget*>(watched);
            if (widget != nullptr && (widget == m_panel || m_panel->isAncestorOf(widget))) {
                seen = true;
            }
        }
        return false;
    }

private:
    const QWidget* m_panel;
};

// The measured child: prints the span in ms.
int Child(int argc, char** argv, const std::string& mode, const fs::path& dir) {
    QApplication app(argc, argv);
    brevalo::bench::BenchPrompts prompts(brevalo::Answer::No);
    brevalo::ui::Form1 window(brevalo::bench::BenchProgramFolder(dir), prompts, [] {
        return brevalo::LocalDate{2004, 11, 30};
    });
    window.Startup();
    QApplication::setActiveWindow(&window);
    if (mode == "paused") {
        // The first frame drawn, then 300 ms of the event loop (under callgrind too, where
        // a pause from the start would end before the first frame).
        PaintSeen firstFrame(&window);
        app.installEventFilter(&firstFrame);
        QElapsedTimer waited;
        waited.start();
        while (!firstFrame.seen && waited.elapsed() < 60000) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        }
        app.removeEventFilter(&firstFrame);
        QTest::qWait(300);
    }
    auto* page3 = window.findChild<QWidget*>(QStringLiteral("frame2"));
    PaintSeen painted(page3);
    app.installEventFilter(&painted);
    QElapsedTimer timer;
    timer.start();
    CALLGRIND_TOGGLE_COLLECT;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    while (!painted.seen && timer.elapsed() < 10000) {
        QCoreApplication::processEvents();
    }
    CALLGRIND_TOGGLE_COLLECT;
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    if (!painted.seen || window.findChild<QTabBar*>()->currentIndex() != 2) {
        std::fprintf(stderr, "page 3 was not drawn\n");
        return 1;
    }
    std::printf("%.3f\n", ms);
    return 0;
}

// Runs a child (under callgrind when out is given) and reads what it printed.
std::optional<double> Run(const fs::path& program, const std::string& mode, const fs::path& dir,
                          const fs::path* callgrindOut = nullptr) {
    int fds[2];
    if (pipe(fds) != 0) {
        return std::nullopt;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        dup2(fds[1], STDOUT_FILENO);
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, STDERR_FILENO);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        const std::string path = program.string();
        if (callgrindOut != nullptr) {
            const std::string out = "--callgrind-out-file=" + callgrindOut->string();
            execlp("valgrind", "valgrind", "-q", "--tool=callgrind", "--collect-atstart=no",
                   out.c_str(), path.c_str(), "--child", mode.c_str(), dir.c_str(),
                   static_cast<char*>(nullptr));
        } else {
            execl(path.c_str(), path.c_str(), "--child", mode.c_str(), dir.c_str(),
                  static_cast<char*>(nullptr));
        }
        _exit(127);
    }
    close(fds[1]);
    std::string printed;
    char buffer[256];
    for (ssize_t got; (got = read(fds[0], buffer, sizeof buffer)) > 0;) {
        printed.append(buffer, static_cast<std::size_t>(got));
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || printed.empty()) {
        return std::nullopt;
    }
    return std::atof(printed.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--child") {
        return Child(argc, argv, argv[2], argv[3]);
    }
    const brevalo::bench::StartupArguments arguments =
        brevalo::bench::ReadStartupArguments(argc, argv, 11);
    const int runs = arguments.runs;
    const std::size_t templateBytes = arguments.templateBytes;
    const bool withCallgrind = arguments.callgrind;
    const std::optional<fs::path> made = brevalo::bench::MakeBenchFolder("bench_first_page");
    if (!made) {
        return 1;
    }
    const fs::path dir = *made;
    brevalo::bench::PrepareProgramFolder(dir, brevalo::bench::kPlainIni, templateBytes);
    std::vector<fs::path> programs = {fs::canonical("/proc/self/exe")};
    if (const char* other = std::getenv("BENCH_FIRST_PAGE_OTHER")) {
        programs.emplace_back(other);
    }
    const std::vector<std::string> modes = {"straight", "paused"};
    // samples[mode][program]
    std::vector<std::vector<std::vector<double>>> samples(
        modes.size(), std::vector<std::vector<double>>(programs.size()));
    for (int run = 0; run < runs; ++run) {
        for (std::size_t m = 0; m < modes.size(); ++m) {
            for (std::size_t p = 0; p < programs.size(); ++p) {
                const std::optional<double> ms = Run(programs[p], modes[m], dir);
                if (!ms) {
                    std::fprintf(stderr, "%s %s failed\n", programs[p].c_str(), modes[m].c_str());
                    fs::remove_all(dir);
                    return 1;
                }
                samples[m][p].push_back(*ms);
            }
        }
    }
    std::printf("first Ctrl+Tab to page 3, %d runs, templates of %zu bytes\n", runs, templateBytes);
    for (std::size_t m = 0; m < modes.size(); ++m) {
        std::printf("%-9s this %7.2f ms", modes[m].c_str(), brevalo::bench::Median(samples[m][0]));
        if (programs.size() > 1) {
            std::vector<double> ratios;
            for (int run = 0; run < runs; ++run) {
                ratios.push_back(samples[m][0][static_cast<std::size_t>(run)] /
                                 samples[m][1][static_cast<std::size_t>(run)]);
            }
            std::printf("   other %7.2f ms   ratio %.3f", brevalo::bench::Median(samples[m][1]),
                        brevalo::bench::Median(ratios));
        }
        std::printf("\n");
    }
    if (withCallgrind) {
        for (std::size_t m = 0; m < modes.size(); ++m) {
            std::printf("%-9s instructions", modes[m].c_str());
            for (const fs::path& program : programs) {
                const fs::path out = dir / "callgrind.out";
                const bool ran = Run(program, modes[m], dir, &out).has_value();
                const double counted =
                    ran ? static_cast<double>(brevalo::bench::CallgrindInstructions(out)) : 0;
                fs::remove(out);
                std::printf("  %8.2fM", counted / 1e6);
            }
            std::printf("   (this, other; callgrind)\n");
        }
    }
    fs::remove_all(dir);
    return 0;
}
