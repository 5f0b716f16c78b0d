// 開く of a big ReadMe on the real main window (Qt's offscreen platform), beside iconv decoding
// the same file.
//
//   bench_open [rounds, default 5 [ReadMe megabytes, default 30 [callgrind]]]
//
// The program folder holds settings and five templates of 6 MB, so the sheet the ReadMe
// replaces waits with big templates, as after a start. Each round runs two processes one
// after the other: a fresh one that shows the main window and opens the ReadMe through the
// window's OpenReadMe (the path the menu, a drop and the command line take), timed from the
// call until it returns with the visible page in place; and `iconv -f CP932 -t UTF-8` of the
// file. The ratio is the median of the per-round ratios. Peak memory is the rise of the
// opening process's VmHWM over its VmRSS just before the call (the peak is reset there),
// against the file's size. With "callgrind", both run once more under callgrind; for the
// window only the instructions inside OpenReadMe count. BENCH_OPEN_MASSIF=<file> runs the
// opening process once more under massif, whose peak ms_print shows.

#include <QApplication>
#include <QComboBox>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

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
#include "readme/ReadMeFile.h"
#include "readme/ReadMeSheet.h"
#include "settings/TemplateFile.h"
#include "ui/main/Form1.h"

namespace {

using brevalo::bench::CallgrindInstructions;
using brevalo::bench::Median;
using brevalo::bench::StatusKb;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// About `size` bytes of UTF-8 Japanese lines ending in CR LF, with no line break after the
// last line.
std::string JapaneseText(const char* topic, std::size_t size) {
    std::string text = brevalo::bench::JapaneseText(topic, size);
    text.resize(text.size() - 2);
    return text;
}

void PrepareFolder(const fs::path& dir, std::size_t readmeBytes) {
    brevalo::bench::PrepareProgramFolder(dir, brevalo::bench::kPlainIni, 5'750'000);
    // A shareware ReadMe with all six big texts: the introduction and the five areas, the
    // CP932 file about `readmeBytes` long (two bytes a character, three in UTF-8).
    brevalo::ReadMeSheet sheet;
    sheet.txtSoftName = "ベンチマーク";
    sheet.txtVersion = "1.2.1";
    sheet.txtArcName = "bench121.lzh";
    sheet.txtPublication = "2004/11/30";
    sheet.txtLastUpdate = "2004/11/30";
    sheet.txtMaker = "山田太郎";
    sheet.cmbSoftType = {1, "シェアウェア"};
    sheet.cmbReprinting = {0, "OKです"};
    sheet.cmbDistribute = {0, "OKです"};
    sheet.txtMoney = "\\1,000";
    sheet.chkIntro = brevalo::CheckState::Checked;
    sheet.chkRemit = brevalo::CheckState::Checked;
    sheet.chkLetter = brevalo::CheckState::Checked;
    sheet.chkResponsibility = brevalo::CheckState::Unchecked;
    const std::size_t each = readmeBytes * 3 / 2 / 6;
    sheet.txtIntro = JapaneseText("紹介", each);
    sheet.txtInstall = JapaneseText("インストール", each);
    sheet.txtUnInstall = JapaneseText("アンインストール", each);
    sheet.txtRemit = JapaneseText("振込先", each);
    sheet.txtLetter = JapaneseText("現金書留", each);
    sheet.txtResponsibility = JapaneseText("著作権", each);
    // As Save writes it: beside the path, then in its place.
    auto written = brevalo::WriteReadMeBeside((dir / "ReadMe.txt").string(), sheet, "40", "80");
    if (!written || written->file.Commit().failed()) {
        std::fprintf(stderr, "the ReadMe could not be written\n");
        std::exit(1);
    }
}

struct Opened {
    double ms = 0;
    long beforeKb = 0;
    long peakKb = 0;
};

// The opening process: the main window as after a start, then 開く of the file.
Opened OpenInThisProcess(int argc, char** argv, const fs::path& dir) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    brevalo::bench::BenchPrompts prompts(brevalo::Answer::Yes);  // the sheet is replaced
    const brevalo::ProgramFolder folder = brevalo::bench::BenchProgramFolder(dir);
    brevalo::ui::Form1 window(folder, prompts, [] { return brevalo::LocalDate{2004, 11, 30}; });
    window.Startup();
    window.EnsurePagesBuilt();  // as the idle moment after the first frame does
    QApplication::processEvents();
    Opened opened;
    opened.beforeKb = StatusKb("/proc/self/status", "VmRSS");
    std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from here
    const auto start = Clock::now();
    window.OpenReadMe((dir / "ReadMe.txt").string());
    window.repaint();
    opened.ms = MsSince(start);
    opened.peakKb = StatusKb("/proc/self/status", "VmHWM");
    if (window.findChild<QComboBox*>(QStringLiteral("cmbSoftType"))->currentIndex() != 1) {
        std::fprintf(stderr, "the ReadMe was not opened\n");
        std::exit(1);
    }
    return opened;
}

// Runs a process and waits for it; false when it failed.
bool Run(const std::vector<std::string>& argv, const char* out = nullptr) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (out != nullptr) {
            const int fd = open(out, O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(fd, STDOUT_FILENO);
        }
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
    // The opening process, started by the benchmark: prints its figures.
    if (argc == 3 && std::string_view(argv[1]) == "--open") {
        const Opened opened = OpenInThisProcess(argc, argv, argv[2]);
        std::printf("%.3f %ld %ld\n", opened.ms, opened.beforeKb, opened.peakKb);
        return 0;
    }
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const double megabytes = argc > 2 ? std::max(0.1, std::atof(argv[2])) : 30.0;
    const bool withCallgrind = argc > 3 && std::string_view(argv[3]) == "callgrind";
    // BENCH_OPEN_MASSIF=<file>: the opening process once more under massif, for ms_print.
    const char* massif = std::getenv("BENCH_OPEN_MASSIF");

    const fs::path dir = fs::temp_directory_path() / ("bench_open_" + std::to_string(getpid()));
    fs::create_directories(dir);
    PrepareFolder(dir, static_cast<std::size_t>(megabytes * 1e6));
    const std::string readme = (dir / "ReadMe.txt").string();
    const std::string figures = (dir / "figures.txt").string();
    const auto fileKb = static_cast<double>(fs::file_size(readme)) / 1024.0;

    std::vector<double> openMs, iconvMs, ratio, memory;
    for (int round = 0; round < rounds; ++round) {
        if (!Run({argv[0], "--open", dir.string()}, figures.c_str())) {
            std::fprintf(stderr, "the opening process failed\n");
            return 1;
        }
        Opened opened;
        std::ifstream(figures) >> opened.ms >> opened.beforeKb >> opened.peakKb;
        auto start = Clock::now();
        if (!Run({"iconv", "-f", "CP932", "-t", "UTF-8", readme, "-o", "/dev/null"})) {
            std::fprintf(stderr, "iconv failed\n");
            return 1;
        }
        const double iconv = MsSince(start);
        const double rise = static_cast<double>(opened.peakKb - opened.beforeKb) / fileKb;
        openMs.push_back(opened.ms);
        iconvMs.push_back(iconv);
        ratio.push_back(opened.ms / iconv);
        memory.push_back(rise);
        std::printf("round %d: 開く %8.1f ms, iconv %7.1f ms; peak %ld kB over %ld kB before\n",
                    round + 1, opened.ms, iconv, opened.peakKb, opened.beforeKb);
    }
    std::printf(
        "\nReadMe %.1f MB, five templates of 6 MB waiting; %d rounds, medians; ratios are "
        "medians of per-round ratios\n",
        fileKb * 1024.0 / 1e6, rounds);
    std::printf("開く          %8.1f ms   iconv decode %7.1f ms   ratio %6.2f  (goal <= 2)\n",
                Median(openMs), Median(iconvMs), Median(ratio));
    std::printf("peak memory rise over the file's size              ratio %6.2f  (goal <= 2.5)\n",
                Median(memory));
    if (withCallgrind) {
        const std::string window = (dir / "callgrind.window").string();
        const std::string iconv = (dir / "callgrind.iconv").string();
        Run({"valgrind", "--tool=callgrind", "-q", "--collect-atstart=no",
             "--toggle-collect=brevalo::ui::Form1::OpenReadMe*", "--callgrind-out-file=" + window,
             argv[0], "--open", dir.string()},
            "/dev/null");
        Run({"valgrind", "--tool=callgrind", "-q", "--callgrind-out-file=" + iconv, "iconv", "-f",
             "CP932", "-t", "UTF-8", readme, "-o", "/dev/null"});
        const auto a = static_cast<double>(CallgrindInstructions(window));
        const auto b = static_cast<double>(CallgrindInstructions(iconv));
        std::printf("instructions: 開く %.0fM, iconv %.0fM, ratio %.2f   (callgrind)\n", a / 1e6,
                    b / 1e6, b > 0 ? a / b : 0.0);
    }
    if (massif != nullptr) {
        Run({"valgrind", "--tool=massif", "-q", "--threshold=0.5",
             std::string("--massif-out-file=") + massif, argv[0], "--open", dir.string()},
            "/dev/null");
    }
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    return 0;
}
