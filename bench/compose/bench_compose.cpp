// Composes, encodes and writes a ReadMe whose five template texts hold tens of MB of
// Japanese text, as a whole process, beside the system's iconv converting the same text
// and cp copying the result, each also a whole process.
//
//   bench_compose [megabytes of text, default 40 [rounds, default 7 [callgrind]]]
//
// The three processes run one after the other in each round. Each ratio is the median of
// the per-round ratios. Brevalo's process reads the five texts from files, composes the
// ReadMe and writes it crash-safely (flushed to the disk, as Save does); iconv reads the
// composed UTF-8 text and writes its CP932; cp copies Brevalo's result. Peak memory is the
// process's own VmHWM. Run inside the process (after the same reads): the in-memory
// encoding and the streaming write, best of the rounds. With "callgrind", the three processes
// also run once each under valgrind's callgrind, and their instruction counts are compared.

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "bench/common/BenchFigures.h"
#include "codepage/Cp932.h"
#include "fileutil/FileIo.h"
#include "readme/ReadMeFile.h"
#include "readme/ReadMeLayout.h"
#include "readme/ReadMeSheet.h"

namespace {

using brevalo::bench::CallgrindInstructions;
using brevalo::bench::Median;
using brevalo::bench::StatusKb;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Lines of mixed Japanese text as authors write it: kanji and kana, half-width katakana,
// ASCII words and numbers, full-width punctuation.
std::string MakeText(std::size_t bytes, std::uint32_t seed) {
    static const std::vector<std::string_view> kWords = {
        "本ソフトは",   "インストール", "してください。", "設定ファイル", "を削除します",
        "フォルダ",     "ﾌｫﾙﾀﾞ",        "ｲﾝｽﾄｰﾙ",         "Windows",      "の",
        "README.TXT",   "、",           "version 1.2.1",  "（注意）",     "圧縮ファイルを",
        "展開して",     "ｿﾌﾄ",          "漢字変換",       "が",           "C:\\Program Files",
        "ください",     "送金",         "振込手数料は",   "ご負担",       "「スタート」",
        "メニューから", "起動",         "2004/01/05",     "は",           "郵便局で",
    };
    std::string text;
    text.reserve(bytes + 256);
    std::size_t lineLength = 0;
    while (text.size() < bytes) {
        seed = seed * 1103515245u + 12345u;
        text += kWords[(seed >> 16) % kWords.size()];
        lineLength += 1;
        if (lineLength >= 12 + (seed >> 28)) {
            text += "\r\n";
            lineLength = 0;
        }
    }
    return text;
}

const char* const kFieldFiles[] = {"install.txt", "uninstall.txt", "remit.txt", "letter.txt",
                                   "respons.txt"};

brevalo::ReadMeSheet MakeSheet() {
    brevalo::ReadMeSheet sheet;
    sheet.txtSoftName = "ベンチマーク";
    sheet.txtVersion = "1.2.1";
    sheet.txtArcName = "bench121.lzh";
    sheet.txtMaker = "山田太郎";
    sheet.txtDeve = "Windows XP Professional SP2";
    sheet.txtConfirm = "Windows 98/Me/2000/XP";
    sheet.cmbSoftType = {1, "シェアウェア"};
    sheet.cmbReprinting = {0, "OKです"};
    sheet.cmbDistribute = {2, "事前に連絡ください"};
    sheet.txtMoney = "\\1,000";
    sheet.chkRemit = brevalo::Checked;
    sheet.chkLetter = brevalo::Checked;
    sheet.chkResponsibility = brevalo::Unchecked;
    return sheet;
}

std::string* Field(brevalo::ReadMeSheet& sheet, std::size_t i) {
    std::string* fields[] = {&sheet.txtInstall, &sheet.txtUnInstall, &sheet.txtRemit,
                             &sheet.txtLetter, &sheet.txtResponsibility};
    return fields[i];
}

// The sheet with its five texts read from the folder.
brevalo::ReadMeSheet ReadSheet(const fs::path& dir) {
    brevalo::ReadMeSheet sheet = MakeSheet();
    for (std::size_t i = 0; i < 5; ++i) {
        auto text = brevalo::ReadWholeFile((dir / kFieldFiles[i]).string());
        if (!text) {
            std::fprintf(stderr, "cannot read %s\n", kFieldFiles[i]);
            std::exit(1);
        }
        *Field(sheet, i) = std::move(*text);
    }
    return sheet;
}

// The whole-process side of Brevalo: read, compose, encode, write. Its peak memory goes to
// phases.txt: a child's ru_maxrss could count the parent's pages from before exec. So do
// the times of its phases: reading the five texts, composing and encoding them into the
// temporary file, flushing it to the disk, and putting it in place.
int WriteProcess(const fs::path& dir) {
    const auto start = Clock::now();
    const brevalo::ReadMeSheet sheet = ReadSheet(dir);
    const auto read = Clock::now();
    auto written = brevalo::WriteReadMeBeside((dir / "readme.txt").string(), sheet, "40", "80");
    if (!written) {
        return 1;
    }
    const auto encoded = Clock::now();
    if (written->file.Seal().failed()) {
        return 1;
    }
    const auto flushed = Clock::now();
    if (written->file.Commit().failed()) {
        return 1;
    }
    const auto placed = Clock::now();
    const auto ms = [](Clock::time_point from, Clock::time_point to) {
        return std::chrono::duration<double, std::milli>(to - from).count();
    };
    std::ofstream(dir / "phases.txt")
        << StatusKb("/proc/self/status", "VmHWM") << ' ' << ms(start, read) << ' '
        << ms(read, encoded) << ' ' << ms(encoded, flushed) << ' ' << ms(flushed, placed);
    return 0;
}

struct Run {
    double ms = 0;
    long maxRssKb = 0;
    double phaseMs[4] = {};  // Brevalo's process only: read, encode and write, flush, rename
};

Run RunProcess(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    // posix_spawn starts the child without copying this process's page tables, which
    // fork() would do for every run, adding the parent's size to each program's time.
    const auto start = Clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[0].c_str());
        std::exit(1);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const auto end = Clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed\n", argv[0].c_str());
        std::exit(1);
    }
    return {std::chrono::duration<double, std::milli>(end - start).count(), usage.ru_maxrss};
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--write") == 0) {
        return WriteProcess(argv[2]);
    }
    const double requested = argc > 1 ? std::atof(argv[1]) : 40.0;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    const bool withCallgrind = argc > 3 && std::strcmp(argv[3], "callgrind") == 0;
    const auto totalBytes = static_cast<std::size_t>(std::max(requested, 0.001) * 1e6);

    const fs::path dir =
        fs::temp_directory_path() /
        ("bench_compose_" + std::to_string(Clock::now().time_since_epoch().count() % 1000000007));
    fs::create_directories(dir);
    for (std::size_t i = 0; i < 5; ++i) {
        WriteFile(dir / kFieldFiles[i],
                  MakeText(totalBytes / 5, static_cast<std::uint32_t>(i + 1)));
    }
    const brevalo::ReadMeSheet sheet = ReadSheet(dir);
    const auto text = brevalo::ComposeReadMeText(sheet, "40", "80");
    if (!text) {
        std::fprintf(stderr, "compose failed\n");
        return 1;
    }
    WriteFile(dir / "text.utf8", *text);
    const double megabytes = static_cast<double>(text->size()) / 1e6;

    // In the process: the encoding alone, and the streaming write as Save does it.
    double encodeMs = 1e30;
    double writeMs = 1e30;
    brevalo::cp932::EncodeResult encoded;
    for (int round = 0; round < 3; ++round) {
        auto start = Clock::now();
        auto content = brevalo::EncodeReadMe(sheet, "40", "80");
        encodeMs = std::min(
            encodeMs, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        encoded = std::move(*content);
        start = Clock::now();
        if (brevalo::WriteReadMeFile((dir / "inproc.txt").string(), sheet, "40", "80").failed()) {
            std::fprintf(stderr, "write failed\n");
            return 1;
        }
        writeMs = std::min(writeMs,
                           std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }

    const std::string self = fs::canonical("/proc/self/exe").string();
    const std::string readme = (dir / "readme.txt").string();
    std::vector<double> ours, iconv, cp, vsIconv, vsCp;
    std::vector<double> phases[4];
    long peakKb = 0;
    for (int round = 0; round < rounds; ++round) {
        Run a = RunProcess({self, "--write", dir.string()});
        std::ifstream(dir / "phases.txt") >> a.maxRssKb >> a.phaseMs[0] >> a.phaseMs[1] >>
            a.phaseMs[2] >> a.phaseMs[3];
        for (int phase = 0; phase < 4; ++phase) {
            phases[phase].push_back(a.phaseMs[phase]);
        }
        const Run b = RunProcess({"iconv", "-f", "UTF-8", "-t", "CP932", "-o",
                                  (dir / "iconv.cp932").string(), (dir / "text.utf8").string()});
        const Run c = RunProcess({"cp", readme, (dir / "copy.txt").string()});
        ours.push_back(a.ms);
        iconv.push_back(b.ms);
        cp.push_back(c.ms);
        vsIconv.push_back(b.ms / a.ms);  // throughput of ours over iconv's
        vsCp.push_back(a.ms / c.ms);
        peakKb = std::max(peakKb, a.maxRssKb);
        std::printf("round %d: brevalo %7.1f ms (%ld kB)  iconv %7.1f ms  cp %6.1f ms\n", round + 1,
                    a.ms, a.maxRssKb, b.ms, c.ms);
    }

    const std::string written = ReadFile(readme);
    const bool sameAsIconv = ReadFile(dir / "iconv.cp932") == written;
    const bool sameInProcess = written == encoded.bytes && ReadFile(dir / "inproc.txt") == written;
    std::printf(
        "\nReadMe text: %.1f MB UTF-8, %.1f MB CP932; %d rounds, medians (ratios: median of "
        "per-round ratios)\n",
        megabytes, static_cast<double>(written.size()) / 1e6, rounds);
    std::printf("brevalo process: compose+encode+write %8.1f ms  %7.1f MB/s\n", Median(ours),
                megabytes / Median(ours) * 1000.0);
    std::printf(
        "  of which: reading the texts %.1f ms, composing, encoding and writing %.1f ms, "
        "flushing %.1f ms, renaming %.1f ms\n",
        Median(phases[0]), Median(phases[1]), Median(phases[2]), Median(phases[3]));
    std::printf("iconv -f UTF-8 -t CP932 process      %8.1f ms  %7.1f MB/s\n", Median(iconv),
                megabytes / Median(iconv) * 1000.0);
    std::printf("cp of the result                     %8.1f ms\n", Median(cp));
    std::printf("throughput over iconv's     %6.2f x  (goal >= 1.5)\n", Median(vsIconv));
    std::printf("time over cp's              %6.2f x  (goal <= 3)\n", Median(vsCp));
    std::printf("peak memory over the text   %6.2f x  (goal <= 1.5; %ld kB)\n",
                static_cast<double>(peakKb) * 1024.0 / static_cast<double>(text->size()), peakKb);
    std::printf("in the process, best of 3: encode to memory %.1f ms, streaming write %.1f ms\n",
                encodeMs, writeMs);
    std::printf("bytes equal iconv's: %s, in-process results equal: %s\n",
                sameAsIconv ? "yes" : "NO", sameInProcess ? "yes" : "NO");

    if (withCallgrind) {
        // Instructions are free of the timing noise of a shared machine: each process once
        // under callgrind, from exec to exit.
        const auto instructions = [&dir](const std::string& name,
                                         std::vector<std::string> command) {
            const fs::path out = dir / ("callgrind." + name);
            command.insert(command.begin(), {"valgrind", "--tool=callgrind", "-q",
                                             "--callgrind-out-file=" + out.string()});
            (void)RunProcess(command);
            return static_cast<double>(CallgrindInstructions(out));
        };
        const double brevalo = instructions("brevalo", {self, "--write", dir.string()});
        const double theirs =
            instructions("iconv", {"iconv", "-f", "UTF-8", "-t", "CP932", "-o",
                                   (dir / "iconv.cp932").string(), (dir / "text.utf8").string()});
        const double copying = instructions("cp", {"cp", readme, (dir / "copy.txt").string()});
        // cp's copy runs in the kernel, which callgrind does not count: no ratio for it.
        std::printf(
            "instructions (callgrind, user space): brevalo %.0fM, iconv %.0fM: %.2f x "
            "fewer; cp %.0fM\n",
            brevalo / 1e6, theirs / 1e6, theirs / brevalo, copying / 1e6);
    }

    std::error_code ignored;
    fs::remove_all(dir, ignored);
    return sameAsIconv && sameInProcess ? 0 : 1;
}
