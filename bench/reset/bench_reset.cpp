// 新規作成 on the real main window (Qt's offscreen platform) after all five template areas
// were shown with big templates, beside its yardstick in the same run.
//
//   bench_reset [rounds, default 5 [template megabytes, default 16 [callgrind]]]
//
// Each round, in this process, one after the other, for the areas left as filled and for the
// areas typed into (one character at the start of each, so 新規作成 fills them again):
// - the window: a fresh main window over a program folder with five templates of that size,
//   every template area filled with its template (as after a visit to each page), the page
//   with the install and uninstall areas in view; timed from NewSheet (answered Yes) until
//   both visible areas hold all of their text again and the window is painted.
// - the yardstick: five plain-text areas holding the same five texts, two of them in view;
//   timed from five clear() and two setPlainText of the visible templates' text (decoded
//   beforehand) until painted.
// Beside the times: the minor page faults and the processor time of each timed part, and the
// process's resident memory after it over before it. The ratios are medians of the per-round
// ratios. With "callgrind", each side runs once more in a process of its own under
// callgrind, counting only the timed part.

#include <QApplication>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QWidget>

#include <QKeyEvent>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bench/common/BenchFigures.h"
#include "bench/common/BenchFolder.h"
#include "bench/common/BenchPrompts.h"
#include "settings/TemplateFile.h"
#include "ui/common/TextArea.h"
#include "ui/common/TextConversion.h"
#include "ui/main/Form1.h"

namespace {

using brevalo::bench::BenchProgramFolder;
using brevalo::bench::CallgrindInstructions;
using brevalo::bench::Median;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

constexpr std::array<const char*, 5> kAreas = {"txtInstall", "txtUnInstall", "txtResponsibility",
                                               "txtRemit", "txtLetter"};

brevalo::ui::TextArea* Area(QWidget& window, const char* name) {
    return window.findChild<brevalo::ui::TextArea*>(QString::fromLatin1(name));
}

enum class Areas { AsFilled, TypedInto };

// One character typed at the start of the area, as a key press.
void TypeOne(QPlainTextEdit& area) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(&area, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(&area, &release);
}

// What a timed part cost beside its time.
struct Cost {
    double ms = 0;
    double cpuMs = 0;  // the process's processor time, all threads
    long minorFaults = 0;
    double rssBeforeMiB = 0;
    double rssAfterMiB = 0;
};

double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

long MinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

double RssMiB() {
    return static_cast<double>(brevalo::bench::StatusKb("/proc/self/status", "VmRSS")) / 1024.0;
}

template <typename Part>
Cost Measure(Part&& part) {
    Cost cost;
    cost.rssBeforeMiB = RssMiB();
    const long faults = MinorFaults();
    const double cpu = CpuMs();
    const auto start = Clock::now();
    part();
    cost.ms = MsSince(start);
    cost.cpuMs = CpuMs() - cpu;
    cost.minorFaults = MinorFaults() - faults;
    cost.rssAfterMiB = RssMiB();
    return cost;
}

// The window as the user left it: every template area filled, the install page in view.
std::unique_ptr<brevalo::ui::Form1> FilledWindow(const fs::path& dir,
                                                 brevalo::bench::BenchPrompts& prompts,
                                                 Areas areas) {
    auto window = std::make_unique<brevalo::ui::Form1>(BenchProgramFolder(dir), prompts, [] {
        return brevalo::LocalDate{2004, 11, 30};
    });
    window->ResetSheet();
    window->show();
    window->EnsurePagesBuilt();  // as the idle moment after the first frame does
    QApplication::processEvents();
    for (const char* name : kAreas) {
        Area(*window, name)->materialise();
        if (areas == Areas::TypedInto) {
            TypeOne(*Area(*window, name));
        }
    }
    window->findChild<QTabBar*>(QStringLiteral("TabStrip1"))->setCurrentIndex(2);
    window->repaint();
    QApplication::processEvents();
    return window;
}

// The timed part of the window's round; kept out of line for callgrind.
__attribute__((noinline)) void NewSheetUntilShown(brevalo::ui::Form1& window) {
    window.NewSheet();
    window.repaint();
    QApplication::processEvents();
    const auto* install = Area(window, "txtInstall");
    const auto* uninstall = Area(window, "txtUnInstall");
    while (install->hasPendingText() || uninstall->hasPendingText()) {
        QApplication::processEvents();
    }
    window.repaint();
}

Cost WindowRound(const fs::path& dir, Areas areas) {
    brevalo::bench::BenchPrompts prompts(brevalo::Answer::Yes);  // a new sheet
    const auto window = FilledWindow(dir, prompts, areas);
    const Cost cost = Measure([&] { NewSheetUntilShown(*window); });
    const QTextDocument* shown = Area(*window, "txtInstall")->document();
    if (shown->isEmpty() || shown->firstBlock().text().startsWith(QLatin1Char('x'))) {
        std::fprintf(stderr, "the template is not back after 新規作成\n");
        std::exit(1);
    }
    return cost;
}

// Five plain areas as the window places its template areas: two in view, three on a page
// not shown.
struct Yardstick {
    QWidget window;
    QWidget hiddenPage;
    std::array<QPlainTextEdit*, 5> areas{};
};

std::unique_ptr<Yardstick> FilledYardstick(const std::array<QString, 5>& texts, Areas areas) {
    auto y = std::make_unique<Yardstick>();
    y->window.resize(543, 427);
    for (std::size_t i = 0; i < y->areas.size(); ++i) {
        y->areas[i] = new QPlainTextEdit(i < 2 ? &y->window : &y->hiddenPage);
        y->areas[i]->setGeometry(8, i == 0 ? 32 : 176, 489, 121);
        y->areas[i]->setPlainText(texts[i]);
        if (areas == Areas::TypedInto) {
            TypeOne(*y->areas[i]);
        }
    }
    y->window.show();
    QApplication::processEvents();
    return y;
}

__attribute__((noinline)) void ClearAndRefill(Yardstick& y, const std::array<QString, 5>& texts) {
    for (QPlainTextEdit* area : y.areas) {
        area->clear();
    }
    y.areas[0]->setPlainText(texts[0]);
    y.areas[1]->setPlainText(texts[1]);
    y.window.repaint();
    QApplication::processEvents();
}

Cost YardstickRound(const std::array<QString, 5>& texts, Areas areas) {
    const auto y = FilledYardstick(texts, areas);
    return Measure([&] { ClearAndRefill(*y, texts); });
}

std::array<QString, 5> TemplateTexts(const fs::path& dir) {
    std::array<QString, 5> texts;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // As Load reads a template: its handle's bytes, decoded.
        const auto bytes =
            brevalo::TemplateHandle(BenchProgramFolder(dir), brevalo::kTemplateOrder[i]).Read();
        texts[i] = brevalo::ui::MultiLineToQt(brevalo::DecodeTemplate(bytes ? *bytes : ""));
    }
    return texts;
}

bool Run(const std::vector<std::string>& argv) {
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> args;
        for (const std::string& a : argv) {
            args.push_back(const_cast<char*>(a.c_str()));
        }
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

const char* AreasName(Areas areas) {
    return areas == Areas::AsFilled ? "areas as filled" : "areas typed into";
}

struct Figures {
    std::vector<double> window, yardstick, ratio, cpuRatio, windowFaults, yardstickFaults,
        windowRise, yardstickRise, windowGrowth, yardstickGrowth;
    void Add(const Cost& w, const Cost& y) {
        window.push_back(w.ms);
        yardstick.push_back(y.ms);
        ratio.push_back(w.ms / y.ms);
        cpuRatio.push_back(w.cpuMs / y.cpuMs);
        windowFaults.push_back(static_cast<double>(w.minorFaults));
        yardstickFaults.push_back(static_cast<double>(y.minorFaults));
        windowRise.push_back(w.rssAfterMiB - w.rssBeforeMiB);
        yardstickRise.push_back(y.rssAfterMiB - y.rssBeforeMiB);
        windowGrowth.push_back(w.rssAfterMiB / w.rssBeforeMiB);
        yardstickGrowth.push_back(y.rssAfterMiB / y.rssBeforeMiB);
    }
    void Print(Areas areas) const {
        std::printf("%s:\n", AreasName(areas));
        std::printf("  新規作成 %8.1f ms   yardstick %8.1f ms   ratio %6.2f  (goal <= 1.1)\n",
                    Median(window), Median(yardstick), Median(ratio));
        std::printf("  processor time ratio %.2f; minor page faults %.0f vs %.0f\n",
                    Median(cpuRatio), Median(windowFaults), Median(yardstickFaults));
        std::printf(
            "  resident memory after over before: 新規作成 %+.0f MiB (%.2fx), yardstick %+.0f "
            "MiB (%.2fx)\n",
            Median(windowRise), Median(windowGrowth), Median(yardstickRise),
            Median(yardstickGrowth));
    }
};

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // One side alone, for callgrind: bench_reset --window|--yardstick <folder>.
    // bench_reset --window|--yardstick <folder> [typed].
    const Areas alone =
        argc == 4 && std::string_view(argv[3]) == "typed" ? Areas::TypedInto : Areas::AsFilled;
    if (argc >= 3 && std::string_view(argv[1]) == "--window") {
        WindowRound(argv[2], alone);
        return 0;
    }
    if (argc >= 3 && std::string_view(argv[1]) == "--yardstick") {
        YardstickRound(TemplateTexts(argv[2]), alone);
        return 0;
    }
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const double megabytes = argc > 2 ? std::max(0.001, std::atof(argv[2])) : 16.0;
    const bool withCallgrind = argc > 3 && std::string_view(argv[3]) == "callgrind";
    // At most the largest template the program reads.
    const auto templateBytes =
        std::min(static_cast<std::size_t>(megabytes * 1024 * 1024), brevalo::kMaxTemplateBytes);

    const fs::path dir = fs::temp_directory_path() / ("bench_reset_" + std::to_string(::getpid()));
    brevalo::bench::PrepareProgramFolder(dir, brevalo::bench::kPlainIni, templateBytes);
    const std::array<QString, 5> texts = TemplateTexts(dir);

    std::array<Figures, 2> figures;
    for (int round = 0; round < rounds; ++round) {
        for (const Areas areas : {Areas::AsFilled, Areas::TypedInto}) {
            const Cost window = WindowRound(dir, areas);
            const Cost yardstick = YardstickRound(texts, areas);
            figures[static_cast<std::size_t>(areas)].Add(window, yardstick);
            std::printf(
                "round %d, %s: 新規作成 %8.1f ms (%ld faults), five clear() + two setPlainText "
                "%8.1f ms (%ld faults)\n",
                round + 1, AreasName(areas), window.ms, window.minorFaults, yardstick.ms,
                yardstick.minorFaults);
        }
    }
    std::printf(
        "\nfive templates of %.1f MiB; %d rounds, medians; ratios are medians of per-round "
        "ratios\n",
        static_cast<double>(templateBytes) / (1024.0 * 1024.0), rounds);
    figures[0].Print(Areas::AsFilled);
    figures[1].Print(Areas::TypedInto);
    if (withCallgrind) {
        for (const Areas areas : {Areas::AsFilled, Areas::TypedInto}) {
            const std::string typed = areas == Areas::TypedInto ? "typed" : "filled";
            const std::string windowOut = (dir / ("callgrind.window." + typed)).string();
            const std::string yardstickOut = (dir / ("callgrind.yardstick." + typed)).string();
            Run({"valgrind", "--tool=callgrind", "-q", "--collect-atstart=no",
                 "--toggle-collect=*NewSheetUntilShown*", "--callgrind-out-file=" + windowOut,
                 argv[0], "--window", dir.string(), typed});
            Run({"valgrind", "--tool=callgrind", "-q", "--collect-atstart=no",
                 "--toggle-collect=*ClearAndRefill*", "--callgrind-out-file=" + yardstickOut,
                 argv[0], "--yardstick", dir.string(), typed});
            const auto a = static_cast<double>(CallgrindInstructions(windowOut));
            const auto b = static_cast<double>(CallgrindInstructions(yardstickOut));
            std::printf(
                "instructions, %s: 新規作成 %.0fM, yardstick %.0fM, ratio %.2f   (callgrind)\n",
                AreasName(areas), a / 1e6, b / 1e6, b > 0 ? a / b : 0.0);
            if (const char* keep = std::getenv("BENCH_RESET_PROFILES")) {
                for (const std::string& out : {windowOut, yardstickOut}) {
                    fs::copy_file(out, fs::path(keep) / fs::path(out).filename(),
                                  fs::copy_options::overwrite_existing);
                }
            }
        }
    }
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    return 0;
}
