// The list of characters CP932 cannot hold that 標準設定's OK shows before storing, for a
// template of many distinct such characters, beside the list Save makes of the same text in
// the ReadMe.
//
//   bench_unmappable [distinct characters, default 100000 [rounds, default 9 [callgrind]]]
//
// Each round times both once, one after the other; the ratio is the median of the per-round
// ratios. With "callgrind", the program runs itself once under valgrind's callgrind for each
// side, counting only the instructions inside the listing.

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "bench/common/BenchFigures.h"
#include "codepage/Cp932.h"
#include "readme/ReadMeFile.h"
#include "readme/ReadMeSheet.h"
#include "settings/UserDefaults.h"

namespace {

using brevalo::bench::CallgrindInstructions;
using brevalo::bench::Median;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

void PutUtf8(char32_t c, std::string& out) {
    if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    }
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
}

// Lines of Japanese with, in every line, characters no CP932 holds: Hangul syllables, then
// the supplementary ideographs, each once, each of them twice in the text.
std::string MakeText(std::size_t distinct) {
    std::string text;
    std::size_t put = 0;
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < distinct; ++i) {
            const char32_t c = i < 11172 ? U'\uAC00' + static_cast<char32_t>(i)
                                         : U'\U00020000' + static_cast<char32_t>(i - 11172);
            PutUtf8(c, text);
            if (++put % 40 == 0) {
                text += "、漢字とかなの行です。\r\n";
            }
        }
    }
    return text;
}

std::vector<char32_t> DefaultsList(const brevalo::UserDefaults& values) {
    return brevalo::Unmappable(values, nullptr);
}

std::vector<char32_t> SaveList(const brevalo::ReadMeSheet& sheet) {
    auto encoded = brevalo::EncodeReadMe(sheet, "40", "80");
    if (!encoded) {
        std::fprintf(stderr, "the ReadMe could not be composed\n");
        std::exit(1);
    }
    return std::move(encoded->unmappable);
}

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

long long CountUnderCallgrind(const char* self, const char* side, const char* function,
                              std::size_t distinct) {
    const fs::path out =
        fs::temp_directory_path() / ("bench_unmappable_" + std::to_string(::getpid()) + "_" + side);
    const pid_t child = ::fork();
    if (child == 0) {
        const std::string outArg = "--callgrind-out-file=" + out.string();
        const std::string toggle = std::string("--toggle-collect=") + function;
        const std::string count = std::to_string(distinct);
        ::execlp("valgrind", "valgrind", "--tool=callgrind", "--collect-atstart=no", toggle.c_str(),
                 outArg.c_str(), "-q", self, count.c_str(), "1", side, static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    const long long count = CallgrindInstructions(out);
    std::error_code ignored;
    fs::remove(out, ignored);
    return count;
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t distinct = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 100000;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;
    const std::string_view mode = argc > 3 ? argv[3] : "";

    brevalo::UserDefaults values;
    values.maker = "山田太郎";
    values.cutLine1 = "40";
    values.cutLine2 = "80";
    values.Template(brevalo::TemplateFile::Install) = MakeText(distinct);
    brevalo::ReadMeSheet sheet;
    sheet.txtSoftName = "ベンチマーク";
    sheet.txtMaker = values.maker;
    sheet.txtInstall = values.Template(brevalo::TemplateFile::Install);

    // One side alone, for the callgrind runs.
    if (mode == "defaults") {
        return DefaultsList(values).size() == distinct ? 0 : 1;
    }
    if (mode == "save") {
        return SaveList(sheet).size() == distinct ? 0 : 1;
    }

    std::vector<double> defaultsMs, saveMs, ratio;
    for (int round = 0; round < rounds; ++round) {
        auto start = Clock::now();
        const std::size_t listed = DefaultsList(values).size();
        const double defaults = MsSince(start);
        start = Clock::now();
        const std::size_t saved = SaveList(sheet).size();
        const double save = MsSince(start);
        if (listed != distinct || saved != distinct) {
            std::fprintf(stderr, "listed %zu and %zu characters, not %zu\n", listed, saved,
                         distinct);
            return 1;
        }
        defaultsMs.push_back(defaults);
        saveMs.push_back(save);
        ratio.push_back(defaults / save);
        std::printf("round %d: defaults %8.2f ms, Save %8.2f ms\n", round + 1, defaults, save);
    }
    std::printf(
        "\n%zu distinct characters CP932 cannot hold, each twice, in %.1f MB; %d rounds, "
        "medians; the ratio is the median of per-round ratios\n",
        distinct, static_cast<double>(sheet.txtInstall.size()) / 1e6, rounds);
    std::printf("defaults listing %8.2f ms   Save's listing %8.2f ms   ratio %6.2f  (goal <= 2)\n",
                Median(defaultsMs), Median(saveMs), Median(ratio));
    if (mode == "callgrind") {
        const long long defaults =
            CountUnderCallgrind(argv[0], "defaults", "brevalo::Unmappable*", distinct);
        const long long save =
            CountUnderCallgrind(argv[0], "save", "brevalo::EncodeReadMe*", distinct);
        std::printf("instructions: defaults %lld, Save %lld, ratio %.2f\n", defaults, save,
                    save > 0 ? static_cast<double>(defaults) / static_cast<double>(save) : 0.0);
    }
    return 0;
}
