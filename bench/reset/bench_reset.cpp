// 新規作成 on the real main window (Qt's offscreen platform) after all five template areas
// were shown with big templates, beside its yardstick in the same run.
//
//   bench_reset [rounds, default 5 [template megabytes, default 16 [callgrind]]]
//
// Each round, in this process, one after the other:
// - the window: a fresh main window over a program folder with five templates of that size,
//   every template area filled with its template (as after a visit to each page), the page
//   with the install and uninstall areas in view; timed from NewSheet (answered Yes) until
//   both visible areas hold all of their text again and the window is painted.
// - the yardstick: five plain-text areas holding the same five texts, two of them in view;
//   timed from five clear() and two setPlainText of the visible templates' text (decoded
//   beforehand) until painted.
// The ratio is the median of the per-round ratios. With "callgrind", each side runs once
// more in a process of its own under callgrind, counting only the timed part.

#include <QApplication>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QWidget>

#include <sys/wait.h>
#include <unistd.h>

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

// Answers like a user who agrees to a new sheet.
class Answering : public brevalo::UserPrompts {
public:
    brevalo::Answer Ask(const brevalo::Question&) override { return brevalo::Answer::Yes; }
    std::optional<std::string> ChooseSaveFile(const brevalo::SaveFileRequest&) override {
        return std::nullopt;
    }
    std::optional<std::string> ChooseOpenFile(const brevalo::OpenFileRequest&) override {
        return std::nullopt;
    }
    void Tell(const brevalo::Notice& notice) override {
        std::fprintf(stderr, "notice: %s\n", notice.text.c_str());
    }
};

constexpr std::array<const char*, 5> kAreas = {"txtInstall", "txtUnInstall", "txtResponsibility",
                                               "txtRemit", "txtLetter"};

brevalo::ui::TextArea* Area(QWidget& window, const char* name) {
    return window.findChild<brevalo::ui::TextArea*>(QString::fromLatin1(name));
}

// The window as the user left it: every template area filled, the install page in view.
std::unique_ptr<brevalo::ui::Form1> FilledWindow(const fs::path& dir, Answering& prompts) {
    auto window = std::make_unique<brevalo::ui::Form1>(BenchProgramFolder(dir), prompts, [] {
        return brevalo::LocalDate{2004, 11, 30};
    });
    window->ResetSheet();
    window->show();
    QApplication::processEvents();
    for (const char* name : kAreas) {
        Area(*window, name)->materialise();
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

double WindowRound(const fs::path& dir) {
    Answering prompts;
    const auto window = FilledWindow(dir, prompts);
    const auto start = Clock::now();
    NewSheetUntilShown(*window);
    const double ms = MsSince(start);
    if (Area(*window, "txtInstall")->document()->isEmpty()) {
        std::fprintf(stderr, "the template is not back after 新規作成\n");
        std::exit(1);
    }
    return ms;
}

// Five plain areas as the window places its template areas: two in view, three on a page
// not shown.
struct Yardstick {
    QWidget window;
    QWidget hiddenPage;
    std::array<QPlainTextEdit*, 5> areas{};
};

std::unique_ptr<Yardstick> FilledYardstick(const std::array<QString, 5>& texts) {
    auto y = std::make_unique<Yardstick>();
    y->window.resize(543, 427);
    for (std::size_t i = 0; i < y->areas.size(); ++i) {
        y->areas[i] = new QPlainTextEdit(i < 2 ? &y->window : &y->hiddenPage);
        y->areas[i]->setGeometry(8, i == 0 ? 32 : 176, 489, 121);
        y->areas[i]->setPlainText(texts[i]);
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

double YardstickRound(const std::array<QString, 5>& texts) {
    const auto y = FilledYardstick(texts);
    const auto start = Clock::now();
    ClearAndRefill(*y, texts);
    return MsSince(start);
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

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // One side alone, for callgrind: bench_reset --window|--yardstick <folder>.
    if (argc == 3 && std::string_view(argv[1]) == "--window") {
        WindowRound(argv[2]);
        return 0;
    }
    if (argc == 3 && std::string_view(argv[1]) == "--yardstick") {
        YardstickRound(TemplateTexts(argv[2]));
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

    std::vector<double> windowMs, yardstickMs, ratio;
    for (int round = 0; round < rounds; ++round) {
        const double window = WindowRound(dir);
        const double yardstick = YardstickRound(texts);
        windowMs.push_back(window);
        yardstickMs.push_back(yardstick);
        ratio.push_back(window / yardstick);
        std::printf("round %d: 新規作成 %8.1f ms, five clear() + two setPlainText %8.1f ms\n",
                    round + 1, window, yardstick);
    }
    std::printf(
        "\nfive templates of %.1f MiB; %d rounds, medians; ratios are medians of per-round "
        "ratios\n",
        static_cast<double>(templateBytes) / (1024.0 * 1024.0), rounds);
    std::printf("新規作成 %8.1f ms   yardstick %8.1f ms   ratio %6.2f  (goal <= 1.1)\n",
                Median(windowMs), Median(yardstickMs), Median(ratio));
    if (withCallgrind) {
        const std::string windowOut = (dir / "callgrind.window").string();
        const std::string yardstickOut = (dir / "callgrind.yardstick").string();
        Run({"valgrind", "--tool=callgrind", "-q", "--collect-atstart=no",
             "--toggle-collect=*NewSheetUntilShown*", "--callgrind-out-file=" + windowOut, argv[0],
             "--window", dir.string()});
        Run({"valgrind", "--tool=callgrind", "-q", "--collect-atstart=no",
             "--toggle-collect=*ClearAndRefill*", "--callgrind-out-file=" + yardstickOut, argv[0],
             "--yardstick", dir.string()});
        const auto a = static_cast<double>(CallgrindInstructions(windowOut));
        const auto b = static_cast<double>(CallgrindInstructions(yardstickOut));
        std::printf("instructions: 新規作成 %.0fM, yardstick %.0fM, ratio %.2f   (callgrind)\n",
                    a / 1e6, b / 1e6, b > 0 ? a / b : 0.0);
        if (const char* keep = std::getenv("BENCH_RESET_PROFILES")) {
            fs::copy_file(windowOut, fs::path(keep) / "callgrind.window",
                          fs::copy_options::overwrite_existing);
            fs::copy_file(yardstickOut, fs::path(keep) / "callgrind.yardstick",
                          fs::copy_options::overwrite_existing);
        }
    }
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    return 0;
}
