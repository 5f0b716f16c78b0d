// Composes, encodes and writes a ReadMe whose five template texts hold tens of MB of
// Japanese text, and times each step beside the system's iconv on the same text.
//
//   bench_compose [megabytes of text, default 40]

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "codepage/Cp932.h"
#include "readme/ReadMeLayout.h"
#include "readme/ReadMeSheet.h"
#include "readme/SaveReadMe.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRounds = 3;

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

brevalo::ReadMeSheet MakeSheet(std::size_t totalBytes) {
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
    const std::size_t each = totalBytes / 5;
    sheet.txtInstall = MakeText(each, 1);
    sheet.txtUnInstall = MakeText(each, 2);
    sheet.txtRemit = MakeText(each, 3);
    sheet.txtLetter = MakeText(each, 4);
    sheet.txtResponsibility = MakeText(each, 5);
    return sheet;
}

// Best of a few rounds, in seconds.
double Best(const std::function<void()>& step) {
    double best = 1e30;
    for (int round = 0; round < kRounds; ++round) {
        const auto start = Clock::now();
        step();
        const std::chrono::duration<double> took = Clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

void Report(const char* what, double megabytes, double seconds) {
    std::printf("%-28s %8.1f ms  %8.1f MB/s\n", what, seconds * 1000.0, megabytes / seconds);
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
    const double requested = argc > 1 ? std::atof(argv[1]) : 40.0;
    const auto totalBytes = static_cast<std::size_t>(std::max(requested, 0.001) * 1e6);
    const brevalo::ReadMeSheet sheet = MakeSheet(totalBytes);

    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("bench_compose_" + std::to_string(Clock::now().time_since_epoch().count() % 1000000007));
    std::filesystem::create_directories(dir);
    const std::string readmePath = (dir / "readme.txt").string();

    std::string text;
    const double composeSeconds = Best([&] {
        auto composed = brevalo::ComposeReadMeText(sheet, "40", "80");
        if (!composed) {
            std::fprintf(stderr, "compose failed\n");
            std::exit(1);
        }
        text = std::move(*composed);
    });
    const double megabytes = static_cast<double>(text.size()) / 1e6;

    brevalo::cp932::EncodeResult content;
    const double encodeSeconds = Best([&] { content = brevalo::cp932::Encode(text); });

    const double writeSeconds = Best([&] {
        if (brevalo::WriteReadMeFile(readmePath, content).failed()) {
            std::fprintf(stderr, "write failed\n");
            std::exit(1);
        }
    });

    std::string decoded;
    const double decodeSeconds = Best([&] { decoded = brevalo::cp932::Decode(content.bytes); });

    // The system's iconv on the same text, as a process writing its output to a file.
    const std::filesystem::path textPath = dir / "text.utf8";
    const std::filesystem::path iconvPath = dir / "iconv.cp932";
    {
        std::ofstream out(textPath, std::ios::binary);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    const std::string command =
        "iconv -f UTF-8 -t CP932 '" + textPath.string() + "' > '" + iconvPath.string() + "'";
    const double iconvSeconds = Best([&] {
        if (std::system(command.c_str()) != 0) {
            std::fprintf(stderr, "iconv failed\n");
            std::exit(1);
        }
    });
    const std::string decodeCommand = "iconv -f CP932 -t UTF-8 '" + iconvPath.string() + "' > '" +
                                      (dir / "iconv.utf8").string() + "'";
    const double iconvDecodeSeconds = Best([&] {
        if (std::system(decodeCommand.c_str()) != 0) {
            std::fprintf(stderr, "iconv failed\n");
            std::exit(1);
        }
    });

    const bool sameAsIconv = ReadFile(iconvPath) == content.bytes;
    const bool fileAsEncoded = ReadFile(readmePath) == content.bytes;
    const bool roundTrip = decoded == text;

    std::printf(
        "ReadMe text: %.1f MB UTF-8, %.1f MB CP932, %zu unmappable; MB/s of the UTF-8 "
        "text, best of %d\n",
        megabytes, static_cast<double>(content.bytes.size()) / 1e6, content.unmappable.size(),
        kRounds);
    Report("compose", megabytes, composeSeconds);
    Report("encode", megabytes, encodeSeconds);
    Report("write", megabytes, writeSeconds);
    Report("total", megabytes, composeSeconds + encodeSeconds + writeSeconds);
    Report("iconv UTF-8 -> CP932 process", megabytes, iconvSeconds);
    Report("decode", megabytes, decodeSeconds);
    Report("iconv CP932 -> UTF-8 process", megabytes, iconvDecodeSeconds);
    std::printf("bytes equal iconv's: %s, file equals encoded: %s, decode round trip: %s\n",
                sameAsIconv ? "yes" : "NO", fileAsEncoded ? "yes" : "NO", roundTrip ? "yes" : "NO");

    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return sameAsIconv && fileAsEncoded && roundTrip ? 0 : 1;
}
