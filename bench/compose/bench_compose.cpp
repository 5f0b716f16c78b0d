// Composes, encodes and writes a ReadMe whose five templates hold tens of MB of Japanese
// text, as a whole process, beside the system's iconv converting the same text and
// `dd conv=fsync` writing the result durably, each also a whole process.
//
//   bench_compose [megabytes of text, default 40 [rounds, default 7 [callgrind]]]
//
// The three processes run one after the other in each round. Each ratio is the median of
// the per-round ratios. Brevalo's process composes the ReadMe as Save does for template
// areas nobody has shown: each of the five template files (CP932, in the program folder) is
// checked as the reset checks it, and read and encoded while the ReadMe is written
// crash-safely (flushed to the disk); iconv reads the ReadMe's UTF-8 text and writes its
// CP932; dd copies Brevalo's result and flushes it to the disk, as Save does. Peak memory
// is the process's own VmHWM. Run inside the process: the in-memory encoding and the
// streaming write, best of the rounds. With "callgrind", the three processes also run once
// each under valgrind's callgrind, and their instruction counts are compared; with
// BENCH_COMPOSE_PROFILES=<folder>, their callgrind files are kept there. With
// BENCH_COMPOSE_LINE_ENDS=cr the template files end their lines with a lone CR (an old Mac
// editor's), which the ReadMe holds as CR LF.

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
#include "settings/TemplateFile.h"
#include "settings/TemplateSource.h"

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
    sheet.chkRemit = brevalo::CheckState::Checked;
    sheet.chkLetter = brevalo::CheckState::Checked;
    sheet.chkResponsibility = brevalo::CheckState::Unchecked;
    return sheet;
}

brevalo::TemplateSource* Waiting(brevalo::ReadMeSheet& sheet, brevalo::TemplateFile file) {
    brevalo::WaitingTemplates& w = sheet.waiting;
    switch (file) {
        case brevalo::TemplateFile::Install:
            return &w.txtInstall;
        case brevalo::TemplateFile::UnInstall:
            return &w.txtUnInstall;
        case brevalo::TemplateFile::Responsibility:
            return &w.txtResponsibility;
        case brevalo::TemplateFile::Remit:
            return &w.txtRemit;
        case brevalo::TemplateFile::Letter:
            return &w.txtLetter;
    }
    return nullptr;
}

brevalo::ProgramFolder FolderAt(const fs::path& dir) {
    return brevalo::ProgramFolder::At((dir / "").string(), "Brevalo");
}

// The sheet as Save takes it from a window whose template areas were never shown: each
// template its file, checked as the reset checks it.
brevalo::ReadMeSheet SheetOfTemplates(const fs::path& dir) {
    brevalo::ReadMeSheet sheet = MakeSheet();
    for (const brevalo::TemplateFile file : brevalo::kTemplateOrder) {
        brevalo::TemplateHandle handle(FolderAt(dir), file);
        if (handle.Check().failed()) {
            std::fprintf(stderr, "cannot read %s\n", handle.path().c_str());
            std::exit(1);
        }
        *Waiting(sheet, file) = brevalo::TemplateSource::OfFile(std::move(handle));
    }
    return sheet;
}

// The whole-process side of Brevalo: check, compose, encode, write. Its peak memory goes to
// phases.txt: a child's ru_maxrss could count the parent's pages from before exec. So do
// the times of its phases: checking the five templates, reading, composing and encoding
// them into the temporary file, flushing it to the disk, and putting it in place.
int WriteProcess(const fs::path& dir) {
    const auto start = Clock::now();
    const brevalo::ReadMeSheet sheet = SheetOfTemplates(dir);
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
    double phaseMs[4] = {};  // Brevalo's process only: check, encode and write, flush, rename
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

// The honest limit: the same bytes made durable, as Save makes them.
std::vector<std::string> DdCommand(const std::string& from, const std::string& to) {
    return {"dd", "if=" + from, "of=" + to, "bs=1M", "conv=fsync", "status=none"};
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
    const char* lineEnds = std::getenv("BENCH_COMPOSE_LINE_ENDS");
    const bool loneCr = lineEnds != nullptr && std::strcmp(lineEnds, "cr") == 0;
    for (const brevalo::TemplateFile file : brevalo::kTemplateOrder) {
        const auto seed = static_cast<std::uint32_t>(file) + 1;
        std::string bytes = brevalo::cp932::Encode(MakeText(totalBytes / 5, seed)).bytes;
        if (loneCr) {
            std::erase(bytes, '\n');
        }
        WriteFile(brevalo::TemplatePath(FolderAt(dir), file), bytes);
    }
    const brevalo::ReadMeSheet sheet = SheetOfTemplates(dir);
    // The ReadMe's text for iconv: what the file holds, decoded (every character maps).
    const auto first = brevalo::EncodeReadMe(sheet, "40", "80");
    if (!first) {
        std::fprintf(stderr, "compose failed\n");
        return 1;
    }
    const std::string text = brevalo::cp932::Decode(first->bytes);
    WriteFile(dir / "text.utf8", text);
    const double megabytes = static_cast<double>(text.size()) / 1e6;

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
        auto written = brevalo::WriteReadMeBeside((dir / "inproc.txt").string(), sheet, "40", "80");
        if (!written || written->file.Commit().failed()) {
            std::fprintf(stderr, "write failed\n");
            return 1;
        }
        writeMs = std::min(writeMs,
                           std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }

    const std::string self = fs::canonical("/proc/self/exe").string();
    const std::string readme = (dir / "readme.txt").string();
    std::vector<double> ours, iconv, dd, vsIconv, vsDd;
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
        const Run c = RunProcess(DdCommand(readme, (dir / "copy.txt").string()));
        ours.push_back(a.ms);
        iconv.push_back(b.ms);
        dd.push_back(c.ms);
        vsIconv.push_back(b.ms / a.ms);  // throughput of ours over iconv's
        vsDd.push_back(a.ms / c.ms);
        peakKb = std::max(peakKb, a.maxRssKb);
        std::printf("round %d: brevalo %7.1f ms (%ld kB)  iconv %7.1f ms  dd %6.1f ms\n", round + 1,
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
        "  of which: checking the templates %.1f ms, reading, composing, encoding and writing "
        "%.1f ms, "
        "flushing %.1f ms, renaming %.1f ms\n",
        Median(phases[0]), Median(phases[1]), Median(phases[2]), Median(phases[3]));
    std::printf("iconv -f UTF-8 -t CP932 process      %8.1f ms  %7.1f MB/s\n", Median(iconv),
                megabytes / Median(iconv) * 1000.0);
    std::printf("dd conv=fsync of the result          %8.1f ms\n", Median(dd));
    std::printf("throughput over iconv's     %6.2f x  (goal >= 2)\n", Median(vsIconv));
    std::printf("time over dd conv=fsync's   %6.2f x  (goal <= 3)\n", Median(vsDd));
    std::printf("peak memory over the text   %6.2f x  (goal <= 1.5; %ld kB)\n",
                static_cast<double>(peakKb) * 1024.0 / static_cast<double>(text.size()), peakKb);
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
            // Kept for callgrind_annotate where asked for.
            if (const char* keep = std::getenv("BENCH_COMPOSE_PROFILES")) {
                fs::copy_file(out, fs::path(keep) / out.filename(),
                              fs::copy_options::overwrite_existing);
            }
            return static_cast<double>(CallgrindInstructions(out));
        };
        const double brevalo = instructions("brevalo", {self, "--write", dir.string()});
        const double theirs =
            instructions("iconv", {"iconv", "-f", "UTF-8", "-t", "CP932", "-o",
                                   (dir / "iconv.cp932").string(), (dir / "text.utf8").string()});
        const double copying = instructions("dd", DdCommand(readme, (dir / "copy.txt").string()));
        // dd's copy runs in the kernel, which callgrind does not count: no ratio for it.
        std::printf(
            "instructions (callgrind, user space): brevalo %.0fM, iconv %.0fM: %.2f x "
            "fewer; dd %.0fM\n",
            brevalo / 1e6, theirs / 1e6, theirs / brevalo, copying / 1e6);
    }

    std::error_code ignored;
    fs::remove_all(dir, ignored);
    return sameAsIconv && sameInProcess ? 0 : 1;
}
