// 標準設定 with five big templates on the real dialog (Qt's offscreen platform), beside the same
// dialog over empty templates, and OK beside writing the files OK changed.
//
//   bench_defaults [rounds, default 5 [template MiB, default 16 [callgrind]]]
//   bench_defaults --folder <dir> <template MiB>   (only makes the big folder, for other loops)
//
// Two program folders: one whose five templates are each just under the given size of
// Japanese CP932 lines, one whose templates are empty; both hold the same settings file.
// Each round runs, one process after the other:
// - the dialog over the big templates and over the empty ones, each timed from creating the
//   dialog until it is shown, painted and has put a key typed into 作者 on screen;
// - OK after typing into 作者 (only the settings file changes), then a process that writes
//   the same bytes to the same file the way OK writes a file (temporary, flush, rename);
// - OK after typing one character at the end of the big インストール area (and nothing else, so
//   OK writes that one file), then the same write of the template file OK wrote;
// - the same character, then 0.5 s of idle event loop (the way to the button) before OK, beside
//   the same write, and beside that write made after the same idle pause;
// - the same two OKs of インストール over a third folder whose インストール template has LF line
//   ends (a file Store would not write as it is), beside the same write.
// Then, interleaved round by round, a typist's keys in the big インストール area with the
// dialog's preparation of the edited area's bytes on and off: the median and the worst key.
// Ratios are medians of the per-round ratios. With "callgrind", each OK runs once more under
// callgrind, counting only the instructions of the timed part on the dialog's thread.

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bench/common/BenchFigures.h"
#include "bench/common/BenchFolder.h"
#include "bench/common/BenchPrompts.h"
#include "fileutil/FileIo.h"
#include "settings/TemplateFile.h"
#include "ui/common/TextArea.h"
#include "ui/defaults/Form2.h"

namespace {

using brevalo::bench::BenchProgramFolder;
using brevalo::bench::CallgrindInstructions;
using brevalo::bench::Median;
using brevalo::bench::WriteBytes;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A user's way from the last key to OK: the hand to the mouse and the pointer to the button,
// or Tab to it.
constexpr std::chrono::milliseconds kPauseBeforeOk{500};

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Answers like a user who goes on; a notice would mean the set-up is wrong.
class Answering : public brevalo::bench::BenchPrompts {
public:
    Answering() : BenchPrompts(brevalo::Answer::Yes, std::nullopt, OnNotice::Fail) {}
};

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const char kIni[] =
    "[DEFAULT]\r\nMAKER=\r\nDEVE=Debian\r\nchkWWW=1\r\nWWW=http://\r\n"
    "chkSUPPORT=1\r\nSUPPORT=http://\r\nchkMAIL=1\r\nMAIL=\r\nchkRESPONS=0\r\n"
    "CUTLINE1=40\r\nCUTLINE2=80\r\n";

void TypeInto(QWidget* field, Qt::Key key, const QString& text,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(field, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(field, &release);
}

// The dialog created, shown and painted, with a key typed into 作者 on screen (or, when `key`
// is false, into nothing). Not inlined, so callgrind can count exactly this.
__attribute__((noinline)) std::unique_ptr<brevalo::ui::Form2> ShowAndAnswer(
    const brevalo::ProgramFolder& folder, brevalo::UserPrompts& prompts, bool key = true) {
    auto dialog = std::make_unique<brevalo::ui::Form2>(
        folder, prompts, [] {}, nullptr);
    dialog->show();
    QApplication::processEvents();
    dialog->repaint();
    if (!key) {
        return dialog;
    }
    auto* maker = dialog->findChild<QLineEdit*>(QStringLiteral("txtMaker"));
    maker->setFocus();
    TypeInto(maker, Qt::Key_A, QStringLiteral("a"));
    QApplication::processEvents();
    dialog->repaint();
    if (maker->text() != QStringLiteral("a")) {
        std::fprintf(stderr, "the key did not reach 作者: [%s]\n",
                     maker->text().toUtf8().constData());
        std::exit(1);
    }
    return dialog;
}

double DialogInThisProcess(int argc, char** argv, const fs::path& dir) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Answering prompts;
    const brevalo::ProgramFolder folder = BenchProgramFolder(dir);
    const auto start = Clock::now();
    const auto dialog = ShowAndAnswer(folder, prompts);
    return MsSince(start);
}

__attribute__((noinline)) void PressOk(QPushButton* ok) {
    ok->click();
}

// Lets the dialog's thread run, idle but for its own timers and events, as it does while a user
// moves to OK.
void Idle(std::chrono::milliseconds pause) {
    const auto until = Clock::now() + pause;
    while (Clock::now() < until) {
        QApplication::processEvents(QEventLoop::AllEvents, 1);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

// What is typed before OK: one key into 作者, or only one character at the end of インストール
// (pressed at once after it, or after the pause a user takes to reach the button).
enum class Typing { Line, Area, AreaThenPause };

// The dialog opened and typed into, then OK, timed alone.
double OkInThisProcess(int argc, char** argv, const fs::path& dir, Typing typing) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Answering prompts;
    const brevalo::ProgramFolder folder = BenchProgramFolder(dir);
    auto dialog = ShowAndAnswer(folder, prompts, typing == Typing::Line);
    if (typing != Typing::Line) {
        dialog->findChild<QTabWidget*>(QStringLiteral("TabStrip1"))->setCurrentIndex(1);
        QApplication::processEvents();
        auto* install = dialog->findChild<QPlainTextEdit*>(QStringLiteral("txtInstall"));
        install->setFocus();
        TypeInto(install, Qt::Key_End, QString(), Qt::ControlModifier);
        TypeInto(install, Qt::Key_B, QStringLiteral("b"));
        QApplication::processEvents();
        if (typing == Typing::AreaThenPause) {
            Idle(kPauseBeforeOk);
        }
    }
    auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("cmdOK"));
    const auto start = Clock::now();
    PressOk(ok);
    const double ms = MsSince(start);
    if (dialog->isVisible()) {
        std::fprintf(stderr, "OK did not close the dialog\n");
        std::exit(1);
    }
    return ms;
}

// A typist's keys at the end of the big インストール area, in bursts of 15 keys 60 ms apart with
// a pause of 700 ms after each (so the preparation runs between bursts, as for a real typist),
// with the preparation on or off. A key's time runs from the moment it is due until the
// dialog has handled it, so work of the dialog's thread that holds a key up counts against
// it. Prints the median and the worst key.
void KeysInThisProcess(int argc, char** argv, const fs::path& dir, bool prepare) {
    constexpr int kKeys = 90;
    constexpr int kBurst = 15;
    constexpr int kKeyMs = 60;
    constexpr int kPauseMs = 700;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Answering prompts;
    const brevalo::ProgramFolder folder = BenchProgramFolder(dir);
    auto dialog = ShowAndAnswer(folder, prompts, false);
    dialog->SetPreparingTemplates(prepare);
    dialog->findChild<QTabWidget*>(QStringLiteral("TabStrip1"))->setCurrentIndex(1);
    QApplication::processEvents();
    auto* install = dialog->findChild<QPlainTextEdit*>(QStringLiteral("txtInstall"));
    install->setFocus();
    TypeInto(install, Qt::Key_End, QString(), Qt::ControlModifier);
    QApplication::processEvents();
    std::vector<double> keys;
    auto due = Clock::now() + std::chrono::milliseconds(50);
    for (int key = 0; key < kKeys; ++key) {
        Idle(std::chrono::duration_cast<std::chrono::milliseconds>(due - Clock::now()));
        TypeInto(install, Qt::Key_B, QStringLiteral("b"));
        QApplication::processEvents();
        keys.push_back(MsSince(due));
        due += std::chrono::milliseconds((key + 1) % kBurst == 0 ? kPauseMs : kKeyMs);
    }
    std::printf("%.3f %.3f\n", Median(keys), *std::max_element(keys.begin(), keys.end()));
}

// Writes each file's bytes anew as OK writes a file: a temporary beside it, flushed, renamed.
__attribute__((noinline)) bool WriteFilesAsOkDoes(const std::vector<std::string>& paths,
                                                  const std::vector<std::string>& contents) {
    for (std::size_t i = 0; i < paths.size(); ++i) {
        auto writer = brevalo::AtomicFileWriter::Create(paths[i]);
        if (!writer || writer->Append(contents[i]).failed() || writer->Seal().failed() ||
            writer->Commit().failed()) {
            return false;
        }
    }
    return true;
}

double WriteInThisProcess(const std::vector<std::string>& paths, bool pause) {
    std::vector<std::string> contents;
    for (const std::string& path : paths) {
        contents.push_back(ReadBytes(path));
    }
    if (pause) {
        // As idle as the dialog is while its user moves to OK: the machine settles the same.
        const auto until = Clock::now() + kPauseBeforeOk;
        while (Clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    const auto start = Clock::now();
    if (!WriteFilesAsOkDoes(paths, contents)) {
        std::fprintf(stderr, "writing failed\n");
        std::exit(1);
    }
    return MsSince(start);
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

// A child's figures, or exits.
std::vector<double> Figures(const std::vector<std::string>& argv, const std::string& figures) {
    if (!Run(argv, figures.c_str())) {
        std::fprintf(stderr, "%s %s failed\n", argv[0].c_str(), argv[1].c_str());
        std::exit(1);
    }
    std::vector<double> all;
    std::ifstream in(figures);
    for (double ms = 0; in >> ms;) {
        all.push_back(ms);
    }
    return all;
}

// A child's one figure, or exits.
double Figure(const std::vector<std::string>& argv, const std::string& figures) {
    if (!Run(argv, figures.c_str())) {
        std::fprintf(stderr, "%s %s failed\n", argv[0].c_str(), argv[1].c_str());
        std::exit(1);
    }
    double ms = 0;
    std::ifstream(figures) >> ms;
    return ms;
}

long long Instructions(const std::vector<std::string>& argv, const char* function,
                       const std::string& out) {
    std::vector<std::string> command = {"valgrind",
                                        "--tool=callgrind",
                                        "-q",
                                        "--collect-atstart=no",
                                        std::string("--toggle-collect=") + function,
                                        "--callgrind-out-file=" + out};
    command.insert(command.end(), argv.begin(), argv.end());
    Run(command, "/dev/null");
    return CallgrindInstructions(out);
}

struct Pair {
    const char* name;
    std::vector<double> program{}, yardstick{}, ratio{};
    void Add(double p, double y) {
        program.push_back(p);
        yardstick.push_back(y);
        ratio.push_back(p / y);
    }
    void Print(const char* programName, const char* yardstickName, const char* goal) const {
        std::printf("%-34s %s %8.1f ms   %s %8.1f ms   ratio %5.2f  (%s)\n", name, programName,
                    Median(program), yardstickName, Median(yardstick), Median(ratio), goal);
    }
};

}  // namespace

int main(int argc, char** argv) {
    // The processes the benchmark starts print their one figure.
    if (argc == 3 && std::string_view(argv[1]) == "--dialog") {
        std::printf("%.3f\n", DialogInThisProcess(argc, argv, argv[2]));
        return 0;
    }
    if (argc == 4 && std::string_view(argv[1]) == "--ok") {
        const std::string_view typing = argv[3];
        std::printf("%.3f\n", OkInThisProcess(argc, argv, argv[2],
                                              typing == "area"    ? Typing::Area
                                              : typing == "pause" ? Typing::AreaThenPause
                                                                  : Typing::Line));
        return 0;
    }
    if (argc == 4 && std::string_view(argv[1]) == "--keys") {
        KeysInThisProcess(argc, argv, argv[2], std::string_view(argv[3]) == "on");
        return 0;
    }
    if (argc >= 3 && (std::string_view(argv[1]) == "--write" ||
                      std::string_view(argv[1]) == "--write-after-pause")) {
        std::printf("%.3f\n",
                    WriteInThisProcess(std::vector<std::string>(argv + 2, argv + argc),
                                       std::string_view(argv[1]) == "--write-after-pause"));
        return 0;
    }
    if (argc == 4 && std::string_view(argv[1]) == "--folder") {
        brevalo::bench::PrepareProgramFolder(
            argv[2], kIni,
            static_cast<std::size_t>(std::clamp(std::atof(argv[3]), 0.1, 16.0) * 1024 * 1024));
        return 0;
    }
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const double mib = argc > 2 ? std::clamp(std::atof(argv[2]), 0.1, 16.0) : 16.0;
    const bool withCallgrind = argc > 3 && std::string_view(argv[3]) == "callgrind";
    const auto templateBytes = static_cast<std::size_t>(mib * 1024 * 1024);

    const fs::path root =
        fs::temp_directory_path() / ("bench_defaults_" + std::to_string(getpid()));
    const fs::path big = root / "big";
    const fs::path empty = root / "empty";
    const fs::path lf = root / "lf";
    brevalo::bench::PrepareProgramFolder(big, kIni, templateBytes);
    brevalo::bench::PrepareProgramFolder(empty, kIni, 0);
    brevalo::bench::PrepareProgramFolder(lf, kIni, templateBytes);
    const std::string self = argv[0];
    const std::string figures = (root / "figures.txt").string();
    const std::string ini = (big / "brevalo.ini").string();
    const std::string install =
        brevalo::TemplatePath(BenchProgramFolder(big), brevalo::TemplateFile::Install);
    const std::string installBytes = ReadBytes(install);
    const std::string lfInstall =
        brevalo::TemplatePath(BenchProgramFolder(lf), brevalo::TemplateFile::Install);
    std::string lfInstallBytes;
    for (std::size_t i = 0; i < installBytes.size(); ++i) {
        if (installBytes.compare(i, 2, "\r\n") != 0) {
            lfInstallBytes += installBytes[i];
        }
    }

    Pair shown{"shown, a key in 作者", {}, {}, {}};
    Pair okLine{"OK, 作者 changed", {}, {}, {}};
    Pair okArea{"OK, インストール changed", {}, {}, {}};
    Pair okPause{"OK, the same after a pause", {}, {}, {}};
    // The same OK beside the write made after the same idle pause.
    Pair okPausePaused{"  beside a write after a pause", {}, {}, {}};
    Pair okAreaLf{"OK, インストール (LF) changed", {}, {}, {}};
    Pair okPauseLf{"OK, the same (LF) after a pause", {}, {}, {}};
    // Each step starts from the same files, on disk: a write still in the page cache would
    // be flushed by the next fsync, inside the timed part.
    const auto restore = [&] {
        WriteBytes(ini, kIni);
        WriteBytes(install, installBytes);
        WriteBytes(lfInstall, lfInstallBytes);
        ::sync();
    };
    for (int round = 0; round < rounds; ++round) {
        restore();
        const double b = Figure({self, "--dialog", big.string()}, figures);
        const double e = Figure({self, "--dialog", empty.string()}, figures);
        shown.Add(b, e);
        const double ok1 = Figure({self, "--ok", big.string(), "line"}, figures);
        const double w1 = Figure({self, "--write", ini}, figures);
        okLine.Add(ok1, w1);
        restore();
        const double ok2 = Figure({self, "--ok", big.string(), "area"}, figures);
        const double w2 = Figure({self, "--write", install}, figures);
        okArea.Add(ok2, w2);
        restore();
        const double ok3 = Figure({self, "--ok", big.string(), "pause"}, figures);
        const double w3 = Figure({self, "--write", install}, figures);
        const double w4 = Figure({self, "--write-after-pause", install}, figures);
        okPause.Add(ok3, w3);
        okPausePaused.Add(ok3, w4);
        restore();
        const double ok5 = Figure({self, "--ok", lf.string(), "area"}, figures);
        const double w5 = Figure({self, "--write", lfInstall}, figures);
        okAreaLf.Add(ok5, w5);
        restore();
        const double ok6 = Figure({self, "--ok", lf.string(), "pause"}, figures);
        const double w6 = Figure({self, "--write", lfInstall}, figures);
        okPauseLf.Add(ok6, w6);
        std::printf(
            "round %d: LF, OK インストール %.1f / write %.1f ms; after a pause %.1f / "
            "write %.1f ms\n",
            round + 1, ok5, w5, ok6, w6);
        std::printf(
            "round %d: shown %.1f / %.1f ms; OK 作者 %.1f / write %.1f ms; OK "
            "インストール %.1f / write %.1f ms; after a pause %.1f / write %.1f, after the same "
            "pause %.1f ms\n",
            round + 1, b, e, ok1, w1, ok2, w2, ok3, w3, w4);
    }
    // Keys with the preparation and without, interleaved round by round.
    Pair keyMedian{"a key in インストール, median", {}, {}, {}};
    Pair keyWorst{"a key in インストール, worst", {}, {}, {}};
    for (int round = 0; round < rounds; ++round) {
        const std::vector<double> on = Figures({self, "--keys", big.string(), "on"}, figures);
        const std::vector<double> off = Figures({self, "--keys", big.string(), "off"}, figures);
        keyMedian.Add(on.at(0), off.at(0));
        keyWorst.Add(on.at(1), off.at(1));
        std::printf("round %d: a key, median %.2f / %.2f ms, worst %.1f / %.1f ms\n", round + 1,
                    on[0], off[0], on[1], off[1]);
    }
    std::printf(
        "\nfive templates of %.1f MiB against empty ones; %d rounds, medians; ratios are "
        "medians of per-round ratios\n",
        static_cast<double>(templateBytes) / (1024.0 * 1024.0), rounds);
    shown.Print("big", "empty", "goal <= 1.2");
    okLine.Print("OK", "write", "goal <= 1.2");
    okArea.Print("OK", "write", "goal <= 1.2");
    okPause.Print("OK", "write", "goal <= 1.2");
    okPausePaused.Print("OK", "write", "goal <= 1.2");
    okAreaLf.Print("OK", "write", "goal <= 1.2");
    okPauseLf.Print("OK", "write", "goal <= 1.2");
    keyMedian.Print("on", "off", "not slowed");
    keyWorst.Print("on", "off", "not slowed");

    if (withCallgrind) {
        const std::string out = (root / "callgrind.out").string();
        const auto report = [](const char* what, long long a, long long b) {
            std::printf("instructions, %-26s %9.1fM against %9.1fM, ratio %.2f   (callgrind)\n",
                        what, static_cast<double>(a) / 1e6, static_cast<double>(b) / 1e6,
                        b > 0 ? static_cast<double>(a) / static_cast<double>(b) : 0.0);
        };
        const char* show = "*ShowAndAnswer*";
        restore();
        report("shown, a key in 作者", Instructions({self, "--dialog", big.string()}, show, out),
               Instructions({self, "--dialog", empty.string()}, show, out));
        restore();
        const long long ok1 = Instructions({self, "--ok", big.string(), "line"}, "*PressOk*", out);
        report("OK, 作者 changed", ok1,
               Instructions({self, "--write", ini}, "*WriteFilesAsOkDoes*", out));
        restore();
        const long long ok2 = Instructions({self, "--ok", big.string(), "area"}, "*PressOk*", out);
        const long long write2 =
            Instructions({self, "--write", install}, "*WriteFilesAsOkDoes*", out);
        report("OK, インストール changed", ok2, write2);
        restore();
        const long long ok3 = Instructions({self, "--ok", big.string(), "pause"}, "*PressOk*", out);
        report("OK, after a pause", ok3, write2);
        restore();
        const long long ok5 = Instructions({self, "--ok", lf.string(), "area"}, "*PressOk*", out);
        report("OK, インストール (LF) changed", ok5,
               Instructions({self, "--write", lfInstall}, "*WriteFilesAsOkDoes*", out));
        restore();
        const long long ok6 = Instructions({self, "--ok", lf.string(), "pause"}, "*PressOk*", out);
        report("OK, the same (LF) after a pause", ok6, write2);
    }
    std::error_code ignored;
    fs::remove_all(root, ignored);
    return 0;
}
