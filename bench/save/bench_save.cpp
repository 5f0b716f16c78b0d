// Save and the first view of a page with big templates, on the real main window (Qt's
// offscreen platform), each beside its yardstick in the same run.
//
//   bench_save [rounds, default 5 [template megabytes, default 10]]
//
// First, Save as the user meets it, once per round in a fresh process (the program's own
// prompts and the real file dialog, which a script fills in and answers with Return): from
// Return to the file in place, beside `dd ... conv=fsync` of the same bytes; resident
// memory just before Save is started and just after it. The first round (colder caches)
// is shown apart from the others. Then, in this process, each round opens a fresh main
// window over a program folder with five templates of that size, and measures:
// - Save: from the chosen path to the file in place (the window's Save with the dialog
//   answered at once), beside `dd ... conv=fsync` of the same bytes as a process. Resident
//   memory (VmRSS) is read just before and just after Save.
// - First view: selecting the page that holds the install and uninstall areas until it is
//   painted, and until both areas hold all of their text (a big template is filled in
//   pieces between events), beside the floor: two plain-text areas of the same size in a
//   window of their own, given the same text with setPlainText and painted.
// Ratios are medians of the per-round ratios.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTimer>
#include <QWidget>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/common/BenchFigures.h"
#include "bench/common/BenchFolder.h"
#include "bench/common/BenchPrompts.h"
#include "settings/TemplateFile.h"
#include "ui/common/QtUserPrompts.h"
#include "ui/common/TextArea.h"
#include "ui/common/TextConversion.h"
#include "ui/common/ToolkitState.h"
#include "ui/main/Form1.h"

namespace {

using brevalo::bench::Median;
using brevalo::bench::StatusKb;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double RunMs(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const double ms = MsSince(start);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed\n", argv[0].c_str());
        std::exit(1);
    }
    return ms;
}

void ChooseShareware(brevalo::ui::Form1& window) {
    // Shareware with both payment texts, so all five templates go into the ReadMe.
    window.findChild<QComboBox*>(QStringLiteral("cmbSoftType"))->setCurrentIndex(1);
    for (const char* box : {"chkRemit", "chkLetter"}) {
        window.findChild<QCheckBox*>(QString::fromLatin1(box))->click();
    }
}

// The fresh process: the program's window and prompts over the folder; Save with the real
// file dialog, the path typed into it and Return pressed. Writes "ms rssBefore rssAfter".
int FreshSave(const fs::path& dir, const std::string& readme) {
    const brevalo::ProgramFolder folder = brevalo::bench::BenchProgramFolder(dir);
    brevalo::ui::KeepToolkitStateIn(folder.dir);
    brevalo::ui::QtUserPrompts prompts;
    brevalo::ui::Form1 window(folder, prompts, [] { return brevalo::LocalDate{2004, 11, 30}; });
    window.ResetSheet();
    window.show();
    window.EnsurePagesBuilt();  // as the idle moment after the first frame does
    QApplication::processEvents();
    ChooseShareware(window);
    QApplication::processEvents();

    Clock::time_point returned;
    bool answered = false;
    QTimer typist;
    QObject::connect(&typist, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (answered || dialog == nullptr || !dialog->isVisible()) {
            return;
        }
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (name == nullptr) {
            return;
        }
        answered = true;
        name->setText(QString::fromStdString(readme));
        returned = Clock::now();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(name, &press);
        QApplication::sendEvent(name, &release);
    });
    typist.start(5);
    const long rssBefore = StatusKb("/proc/self/status", "VmRSS");
    window.Save();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - returned).count();
    const long rssAfter = StatusKb("/proc/self/status", "VmRSS");
    if (!answered || !fs::exists(readme)) {
        std::fprintf(stderr, "the dialog was not answered\n");
        return 1;
    }
    std::ofstream(dir / "fresh.txt") << ms << ' ' << rssBefore << ' ' << rssAfter;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 4 && std::string_view(argv[1]) == "--fresh") {
        return FreshSave(argv[2], argv[3]);
    }
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const double megabytes = argc > 2 ? std::max(0.001, std::atof(argv[2])) : 10.0;
    const auto templateBytes = static_cast<std::size_t>(megabytes * 1e6);

    const fs::path dir = fs::temp_directory_path() / ("bench_save_" + std::to_string(::getpid()));
    const brevalo::ProgramFolder folder =
        brevalo::bench::PrepareProgramFolder(dir, brevalo::bench::kPlainIni, templateBytes);
    const std::string readme = (dir / "ReadMe.txt").string();
    const std::string copy = (dir / "copy.txt").string();
    // The floor's text: what the two areas of the page show.
    const QString install = brevalo::ui::MultiLineToQt(brevalo::DecodeTemplate(
        *brevalo::TemplateHandle(folder, brevalo::TemplateFile::Install).Read()));
    const QString uninstall = brevalo::ui::MultiLineToQt(brevalo::DecodeTemplate(
        *brevalo::TemplateHandle(folder, brevalo::TemplateFile::UnInstall).Read()));

    // Save as the user meets it, each round a fresh process.
    const std::string self = fs::canonical("/proc/self/exe").string();
    std::vector<double> freshMs, freshDdMs, freshRatio, freshRss;
    for (int round = 0; round < rounds + 1; ++round) {
        fs::remove(readme);
        (void)RunMs({self, "--fresh", dir.string(), readme});
        double ms = 0;
        long rssBefore = 0;
        long rssAfter = 0;
        std::ifstream(dir / "fresh.txt") >> ms >> rssBefore >> rssAfter;
        const double dd =
            RunMs({"dd", "if=" + readme, "of=" + copy, "bs=1M", "conv=fsync", "status=none"});
        const double rss = static_cast<double>(rssAfter) / static_cast<double>(rssBefore);
        std::printf(
            "fresh %s: Return to file in place %7.1f ms, dd %6.1f ms (%.2f x); RSS %ld -> "
            "%ld kB (%.2f x)\n",
            round == 0 ? "first" : "round", ms, dd, ms / dd, rssBefore, rssAfter, rss);
        if (round == 0) {
            continue;  // colder caches: shown, kept apart
        }
        freshMs.push_back(ms);
        freshDdMs.push_back(dd);
        freshRatio.push_back(ms / dd);
        freshRss.push_back(rss);
    }

    std::vector<double> saveMs, ddMs, saveRatio, rssRatio, viewMs, floorMs, viewRatio, filledMs,
        filledRatio;
    std::vector<long> before, after;
    for (int round = 0; round < rounds; ++round) {
        // A user who picked the path and agrees to replace the file.
        brevalo::bench::BenchPrompts prompts(brevalo::Answer::Yes, readme);
        auto window = std::make_unique<brevalo::ui::Form1>(folder, prompts, [] {
            return brevalo::LocalDate{2004, 11, 30};
        });
        window->ResetSheet();
        window->show();
        window->EnsurePagesBuilt();  // as the idle moment after the first frame does
        QApplication::processEvents();
        ChooseShareware(*window);
        QApplication::processEvents();

        const long rssBefore = StatusKb("/proc/self/status", "VmRSS");
        auto start = Clock::now();
        window->Save();
        const double save = MsSince(start);
        const long rssAfter = StatusKb("/proc/self/status", "VmRSS");
        const double dd =
            RunMs({"dd", "if=" + readme, "of=" + copy, "bs=1M", "conv=fsync", "status=none"});

        auto* strip = window->findChild<QTabBar*>(QStringLiteral("TabStrip1"));
        start = Clock::now();
        strip->setCurrentIndex(2);
        window->repaint();
        QApplication::processEvents();
        const double view = MsSince(start);
        // A big template fills in pieces between events; the time until both areas hold
        // all of their text is the fair figure beside the floor.
        const auto* installArea =
            window->findChild<brevalo::ui::TextArea*>(QStringLiteral("txtInstall"));
        const auto* uninstallArea =
            window->findChild<brevalo::ui::TextArea*>(QStringLiteral("txtUnInstall"));
        while (installArea->hasPendingText() || uninstallArea->hasPendingText()) {
            QApplication::processEvents();
        }
        const double filled = MsSince(start);
        window.reset();

        QWidget floorWindow;
        floorWindow.resize(543, 427);
        auto* a = new QPlainTextEdit(&floorWindow);
        auto* b = new QPlainTextEdit(&floorWindow);
        a->setGeometry(8, 32, 489, 121);
        b->setGeometry(8, 176, 489, 121);
        floorWindow.show();
        QApplication::processEvents();
        start = Clock::now();
        a->setPlainText(install);
        b->setPlainText(uninstall);
        floorWindow.repaint();
        QApplication::processEvents();
        const double floor = MsSince(start);

        saveMs.push_back(save);
        ddMs.push_back(dd);
        saveRatio.push_back(save / dd);
        rssRatio.push_back(static_cast<double>(rssAfter) / static_cast<double>(rssBefore));
        viewMs.push_back(view);
        floorMs.push_back(floor);
        viewRatio.push_back(view / floor);
        filledMs.push_back(filled);
        filledRatio.push_back(filled / floor);
        std::printf(
            "round %d: Save %7.1f ms, dd %6.1f ms; RSS %ld -> %ld kB; first view %7.1f ms, "
            "all text in %7.1f ms, floor %7.1f ms\n",
            round + 1, save, dd, rssBefore, rssAfter, view, filled, floor);
    }
    const auto size = fs::file_size(readme);
    std::printf(
        "\nReadMe %.1f MB from five templates of %.1f MB; %d rounds, medians; ratios are "
        "medians of per-round ratios\n",
        static_cast<double>(size) / 1e6, megabytes, rounds);
    std::printf(
        "Save in a fresh process, the real dialog, Return to the file in place (rounds after "
        "the first)\n                  %8.1f ms   dd with fsync %7.1f ms   ratio %6.2f  (goal <= "
        "5)\n",
        Median(freshMs), Median(freshDdMs), Median(freshRatio));
    std::printf("memory after that Save over before                ratio %6.2f  (goal <= 1.2)\n",
                Median(freshRss));
    std::printf("Save, warm window, dialog answered at once\n");
    std::printf("Save              %8.1f ms   dd with fsync %7.1f ms   ratio %6.2f  (goal <= 5)\n",
                Median(saveMs), Median(ddMs), Median(saveRatio));
    std::printf("memory after Save over before                     ratio %6.2f  (goal <= 1.2)\n",
                Median(rssRatio));
    std::printf(
        "first view shown  %8.1f ms   floor         %7.1f ms   ratio %6.2f  (goal <= 1.2)\n",
        Median(viewMs), Median(floorMs), Median(viewRatio));
    std::printf("all text in       %8.1f ms   floor         %7.1f ms   ratio %6.2f\n",
                Median(filledMs), Median(floorMs), Median(filledRatio));
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    return 0;
}
