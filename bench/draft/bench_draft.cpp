// What keeping typed work costs, on the real main window (Qt's offscreen platform).
//
//   bench_draft [rounds, default 3 [megabytes, default 10 [callgrind]]]
//
// - Keys: a typist's keys into an area that holds a text of that size, in bursts of
//   kBurst keys kKeyMs apart with a pause of kPauseMs after each burst (so the preview
//   composes and the draft is written between bursts, as they do for a real typist). A
//   key's time runs from the moment it is due until the window has handled it, so work of
//   the window's thread that holds a key up counts against that key. Once with a draft
//   kept and the preview open, once without either (a window whose folder is unknown keeps
//   no draft), the two interleaved round by round.
// - First preview: five templates of that size, the preview opened until it shows its
//   text, beside composing the same ReadMe (the sheet taken as Save takes it, then
//   EncodeReadMe), interleaved.
// - Snapshot while texts wait: what the draft and the preview take on the window's thread
//   after a change (TakeSnapshot), with five texts of that size waiting in hidden areas:
//   after 開く of a ReadMe that holds them, and while the five templates fill in pieces.
// Ratios are medians of the per-round ratios. With "callgrind", the first preview and the
// composing also run once each in a process of their own under valgrind's callgrind, which
// counts the instructions inside them (the preview's background composing included).

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTabBar>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bench/common/BenchFigures.h"
#include "bench/common/BenchFolder.h"
#include "bench/common/BenchPrompts.h"
#include "readme/ReadMeFile.h"
#include "settings/TemplateFile.h"
#include "ui/common/TextArea.h"
#include "ui/main/DraftKeeper.h"
#include "ui/main/Form1.h"
#include "ui/main/PreviewText.h"
#include "ui/main/PreviewWindow.h"
#include "ui/main/SheetSnapshot.h"

namespace {

using brevalo::bench::JapaneseText;
using brevalo::bench::Median;
using brevalo::bench::WriteBytes;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kKeys = 150;
constexpr int kBurst = 15;
constexpr int kKeyMs = 60;
constexpr int kPauseMs = 700;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Lets the window's thread run until the moment comes.
void RunUntil(Clock::time_point when) {
    while (Clock::now() < when) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

struct KeyFigures {
    double meanMs = 0;
    double medianMs = 0;
    double worstMs = 0;
};

KeyFigures TypeKeys(const brevalo::ProgramFolder& folder, const QString& bigText, bool keep) {
    brevalo::bench::BenchPrompts prompts(brevalo::Answer::No);
    brevalo::ui::Form1 window(folder, prompts, [] { return brevalo::LocalDate{2004, 11, 30}; });
    window.ResetSheet();
    window.show();
    window.EnsurePagesBuilt();  // as the idle moment after the first frame does
    window.findChild<QTabBar*>(QStringLiteral("TabStrip1"))->setCurrentIndex(1);
    window.findChild<QCheckBox*>(QStringLiteral("chkIntro"))->click();
    auto* area = window.findChild<QPlainTextEdit*>(QStringLiteral("txtIntro"));
    area->setPlainText(bigText);
    area->setFocus();
    area->moveCursor(QTextCursor::End);
    if (keep) {
        window.ShowPreview();
    }
    QCoreApplication::processEvents();
    if (std::getenv("BENCH_PARTS")) {
        auto t = Clock::now();
        const auto sheet = window.TakeSheetForSave();
        std::printf("take %.1f ms\n", MsSince(t));
        t = Clock::now();
        const QString all = area->toPlainText();
        std::printf("toPlainText %.1f ms\n", MsSince(t));
        t = Clock::now();
        QPlainTextEdit other;
        other.setPlainText(all);
        std::printf("setPlainText %.1f ms\n", MsSince(t));
    }
    std::vector<double> keys;
    auto due = Clock::now() + std::chrono::milliseconds(50);
    for (int key = 0; key < kKeys; ++key) {
        RunUntil(due);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(area, &press);
        QApplication::sendEvent(area, &release);
        QCoreApplication::processEvents();
        keys.push_back(std::chrono::duration<double, std::milli>(Clock::now() - due).count());
        due += std::chrono::milliseconds((key + 1) % kBurst == 0 ? kPauseMs : kKeyMs);
    }
    if (keep && window.drafts() == nullptr) {
        std::fprintf(stderr, "no draft is kept\n");
        std::exit(1);
    }
    KeyFigures figures;
    figures.meanMs =
        std::accumulate(keys.begin(), keys.end(), 0.0) / static_cast<double>(keys.size());
    figures.medianMs = Median(keys);
    figures.worstMs = *std::max_element(keys.begin(), keys.end());
    return figures;
}

// Shareware with both payment ways, so all five templates go into the ReadMe.
void PrintEveryTemplate(brevalo::ui::Form1& window) {
    window.ResetSheet();
    window.show();
    window.EnsurePagesBuilt();  // as the idle moment after the first frame does
    window.findChild<QComboBox*>(QStringLiteral("cmbSoftType"))->setCurrentIndex(1);
    window.findChild<QCheckBox*>(QStringLiteral("chkRemit"))->click();
    window.findChild<QCheckBox*>(QStringLiteral("chkLetter"))->click();
    QCoreApplication::processEvents();
}

// Templates of the lines typed into the big area, each of `size` bytes had it been UTF-8: in
// CP932 they are about 0.64 of that.
void WriteTemplates(const fs::path& dir, std::size_t size) {
    brevalo::bench::PrepareProgramFolder(dir, brevalo::bench::kPlainIni, size * 16 / 25);
}

// What Save does before writing: the sheet taken, the ReadMe composed in CP932.
[[gnu::noinline]] std::size_t ComposeAsSave(const brevalo::ui::Form1& window) {
    const auto sheet = window.TakeSheetForSave();
    const auto encoded = brevalo::EncodeReadMe(sheet, "40", "80");
    return encoded ? encoded->bytes.size() : 0;
}

// What the draft and the preview take on the window's thread after a change while big texts
// wait in hidden areas (TakeSnapshot; SheetOf makes the sheet on another thread): after 開く of
// a ReadMe that holds the five texts, and while the five templates fill in pieces.
struct SnapshotFigures {
    double openedMs = 0;
    double fillingMs = 0;
};

[[gnu::noinline]] brevalo::ui::SheetSnapshot TakeSnapshotTimed(const brevalo::ui::Form1& window,
                                                               double& ms) {
    const auto start = Clock::now();
    brevalo::ui::SheetSnapshot snapshot = window.TakeSnapshot();
    ms = MsSince(start);
    return snapshot;
}

SnapshotFigures SnapshotWhileTextsWait(const brevalo::ProgramFolder& folder,
                                       const std::string& readMe, std::size_t size) {
    brevalo::bench::BenchPrompts prompts(brevalo::Answer::No);
    SnapshotFigures figures;
    {
        brevalo::ui::Form1 window(folder, prompts, [] { return brevalo::LocalDate{2004, 11, 30}; });
        window.ResetSheet();
        window.show();
        window.EnsurePagesBuilt();  // as the idle moment after the first frame does
        window.OpenReadMe(readMe);
        QCoreApplication::processEvents();
        const auto snapshot = TakeSnapshotTimed(window, figures.openedMs);
        if (brevalo::ui::SheetOf(snapshot).txtInstall.size() < size / 2) {
            std::fprintf(stderr, "the snapshot after 開く lacks the opened text\n");
            std::exit(1);
        }
    }
    {
        brevalo::ui::Form1 window(folder, prompts, [] { return brevalo::LocalDate{2004, 11, 30}; });
        PrintEveryTemplate(window);
        // Pages 3 and 4 shown: their four areas start filling, a piece each.
        auto* strip = window.findChild<QTabBar*>(QStringLiteral("TabStrip1"));
        strip->setCurrentIndex(2);
        QCoreApplication::processEvents();
        strip->setCurrentIndex(3);
        auto* area = window.findChild<brevalo::ui::TextArea*>(QStringLiteral("txtRemit"));
        const auto snapshot = TakeSnapshotTimed(window, figures.fillingMs);
        if (!area->hasPendingText()) {
            std::fprintf(stderr, "the templates filled before the snapshot\n");
            std::exit(1);
        }
        if (brevalo::ui::SheetOf(snapshot).txtRemit.size() < size / 2) {
            std::fprintf(stderr, "the snapshot while filling lacks the template\n");
            std::exit(1);
        }
    }
    return figures;
}

// One of the two in a process of its own, for callgrind: "compose" or "preview".
int RunPart(const std::string& part, const fs::path& dir, std::size_t size) {
    const brevalo::ProgramFolder folder = brevalo::bench::BenchProgramFolder(dir);
    WriteTemplates(dir, size);
    brevalo::bench::BenchPrompts prompts(brevalo::Answer::No);
    brevalo::ui::Form1 window(folder, prompts, [] { return brevalo::LocalDate{2004, 11, 30}; });
    PrintEveryTemplate(window);
    if (part == "compose") {
        return ComposeAsSave(window) >= 3 * size ? 0 : 1;
    }
    window.ShowPreview();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 5 && std::string_view(argv[1]) == "--part") {
        return RunPart(argv[2], argv[3], static_cast<std::size_t>(std::atof(argv[4]) * 1e6));
    }
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const double megabytes = argc > 2 ? std::max(0.001, std::atof(argv[2])) : 10.0;
    const auto size = static_cast<std::size_t>(megabytes * 1e6);

    const fs::path dir = fs::temp_directory_path() / ("bench_draft_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const brevalo::ProgramFolder folder = brevalo::bench::BenchProgramFolder(dir);
    brevalo::ProgramFolder unknown = folder;
    unknown.found = false;
    WriteBytes(dir / "brevalo.ini", "[DEFAULT]\r\nMAKER=yamada\r\nCUTLINE1=40\r\nCUTLINE2=80\r\n");
    const QString bigText = QString::fromStdString(JapaneseText("紹介", size))
                                .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));

    std::vector<double> keyRatios;
    std::vector<double> keyWith;
    std::vector<double> keyWithout;
    std::vector<double> worstWith;
    for (int round = 0; round < rounds; ++round) {
        const KeyFigures without = TypeKeys(unknown, bigText, false);
        const KeyFigures with = TypeKeys(folder, bigText, true);
        keyRatios.push_back(with.meanMs / without.meanMs);
        keyWith.push_back(with.meanMs);
        keyWithout.push_back(without.meanMs);
        worstWith.push_back(with.worstMs);
        std::printf(
            "keys round %d: mean %.3f ms with, %.3f ms without (median %.3f / %.3f, "
            "worst %.1f / %.1f)\n",
            round + 1, with.meanMs, without.meanMs, with.medianMs, without.medianMs, with.worstMs,
            without.worstMs);
        std::fflush(stdout);
    }

    // The first preview of a sheet with five big templates.
    WriteTemplates(dir, size);
    std::vector<double> previewRatios;
    std::vector<double> previewMs;
    std::vector<double> composeMs;
    for (int round = 0; round < rounds; ++round) {
        brevalo::bench::BenchPrompts prompts(brevalo::Answer::No);
        double compose = 0;
        {
            brevalo::ui::Form1 window(folder, prompts, [] {
                return brevalo::LocalDate{2004, 11, 30};
            });
            PrintEveryTemplate(window);
            const auto start = Clock::now();
            const std::size_t composed = ComposeAsSave(window);
            compose = MsSince(start);
            if (composed < 3 * size) {
                std::fprintf(stderr, "the ReadMe was not composed whole\n");
                return 1;
            }
            const auto sheet = window.TakeSheetForSave();
            const auto encoded = brevalo::EncodeReadMe(sheet, "40", "80");
            // Where the preview's time beyond composing goes: the view's line index.
            std::string bytes = encoded->bytes;
            const auto phase = Clock::now();
            const auto content = brevalo::ui::PreviewText::MakeContent(std::move(bytes), {});
            std::printf("  the view's line index: %.1f ms (%d lines)\n", MsSince(phase),
                        static_cast<int>(content.lineStarts.size()));
        }
        double preview = 0;
        {
            brevalo::ui::Form1 window(folder, prompts, [] {
                return brevalo::LocalDate{2004, 11, 30};
            });
            PrintEveryTemplate(window);
            const auto start = Clock::now();
            window.ShowPreview();  // composes and shows before it returns
            preview = MsSince(start);
            const auto* view = window.preview()->findChild<brevalo::ui::PreviewText*>(
                QStringLiteral("txtPreview"));
            if (view->content().bytes.size() < 3 * size) {
                std::fprintf(stderr, "the preview does not show the whole ReadMe\n");
                return 1;
            }
        }
        previewRatios.push_back(preview / compose);
        previewMs.push_back(preview);
        composeMs.push_back(compose);
        std::printf("preview round %d: %.1f ms, composing %.1f ms\n", round + 1, preview, compose);
        std::fflush(stdout);
    }

    // A ReadMe holding the five templates' texts, to open.
    const std::string readMe = (dir / "Opened.txt").string();
    {
        brevalo::bench::BenchPrompts prompts(brevalo::Answer::No);
        brevalo::ui::Form1 window(folder, prompts, [] { return brevalo::LocalDate{2004, 11, 30}; });
        PrintEveryTemplate(window);
        const auto encoded = brevalo::EncodeReadMe(window.TakeSheetForSave(), "40", "80");
        WriteBytes(readMe, encoded->bytes);
    }
    std::vector<double> openedMs;
    std::vector<double> fillingMs;
    for (int round = 0; round < rounds; ++round) {
        const SnapshotFigures figures = SnapshotWhileTextsWait(folder, readMe, size);
        openedMs.push_back(figures.openedMs);
        fillingMs.push_back(figures.fillingMs);
        std::printf("snapshot round %d: after 開く %.1f ms, while filling %.1f ms\n", round + 1,
                    figures.openedMs, figures.fillingMs);
        std::fflush(stdout);
    }

    std::printf(
        "\nkeys into a %.0f MB area: %.3f ms a key with draft and preview, %.3f ms "
        "without; ratio %.3f (median of rounds; worst key with them %.1f ms)\n",
        megabytes, Median(keyWith), Median(keyWithout), Median(keyRatios), Median(worstWith));
    std::printf("first preview, five %.0f MB templates: %.1f ms, composing %.1f ms; ratio %.3f\n",
                megabytes, Median(previewMs), Median(composeMs), Median(previewRatios));
    std::printf(
        "the window's thread in a draft's snapshot, five %.0f MB texts waiting: after 開く "
        "%.1f ms, while the templates fill %.1f ms (medians)\n",
        megabytes, Median(openedMs), Median(fillingMs));
    if (argc > 3 && std::string_view(argv[3]) == "callgrind") {
        const std::string self = fs::canonical("/proc/self/exe").string();
        const std::string mb = std::to_string(megabytes);
        long long counts[2] = {};
        const char* parts[] = {"compose", "preview"};
        for (int i = 0; i < 2; ++i) {
            const fs::path partDir = dir / parts[i];
            fs::create_directories(partDir);
            const std::string out = (dir / (std::string("callgrind.") + parts[i])).string();
            std::string command =
                "valgrind --tool=callgrind -q --collect-atstart=no "
                "--callgrind-out-file=" +
                out;
            command += i == 0 ? " '--toggle-collect=*ComposeAsSave*'"
                              : " '--toggle-collect=brevalo::ui::Form1::ShowPreview()'"
                                " '--toggle-collect=*PreviewWindow::Start()::{lambda()#1}> > "
                                ">::_M_run()'";
            command += " " + self + " --part " + parts[i] + " " + partDir.string() + " " + mb +
                       " >/dev/null 2>&1";
            if (std::system(command.c_str()) != 0) {
                std::fprintf(stderr, "callgrind of the %s failed\n", parts[i]);
                return 1;
            }
            counts[i] = brevalo::bench::CallgrindInstructions(out);
        }
        std::printf("instructions (callgrind): first preview %.1fM, composing %.1fM; ratio %.3f\n",
                    static_cast<double>(counts[1]) / 1e6, static_cast<double>(counts[0]) / 1e6,
                    static_cast<double>(counts[1]) / static_cast<double>(counts[0]));
    }
    fs::remove_all(dir);
    return 0;
}
