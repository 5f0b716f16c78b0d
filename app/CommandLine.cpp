/*
 * Sorts the program's arguments into text to print, a path to open, a refusal, or nothing set for
 * a plain start. It builds the result and leaves acting on it to the caller. main calls it twice:
 * first on the raw arguments, using just the printed text, then after Qt has removed its own
 * options, using the refusal and the path.
 */
#include "app/CommandLine.h"

namespace brevalo::app {

namespace {

std::string HelpText() {
    return "使い方: brevalo [ファイル]\n"
           "フリーウェア・シェアウェアの ReadMe を、日本語の決まった書式で作ります。\n"
           "ファイルを指定すると、Brevalo で保存した ReadMe を開いて起動します。\n"
           "\n"
           "      --help     この使い方を表示して終了します\n"
           "      --version  バージョン情報を表示して終了します\n"
           "\n"
           "設定ファイル（brevalo.ini）とひな形ファイル（str*.sav）は、"
           "プログラムと同じフォルダーに置かれます。\n";
}

std::string VersionText(const ProgramIdentity& identity) {
    return "Brevalo " + identity.version + "\n" + identity.copyright +
           "\n"
           "ライセンス: MIT <https://opensource.org/licenses/MIT>\n"
           "これはフリーソフトウェアです。自由に変更・再配布できます。\n"
           "法律で認められる限り、いかなる保証もありません。\n";
}

}  // namespace

CommandLine ReadCommandLine(const std::vector<std::string>& arguments,
                            const ProgramIdentity& identity) {
    // Every argument is searched before the count matters, so "a.txt --help" prints the help
    // instead of being refused.
    for (const std::string& argument : arguments) {
        if (argument == "--help") {
            return CommandLine{std::nullopt, std::nullopt, HelpText()};
        }
        if (argument == "--version") {
            return CommandLine{std::nullopt, std::nullopt, VersionText(identity)};
        }
    }
    if (arguments.empty()) {
        return {};
    }
    // No other options; "./-x" names a file that starts with a hyphen.
    if (arguments.size() == 1 && !arguments[0].empty() && arguments[0][0] != '-') {
        return CommandLine{arguments[0], std::nullopt, std::nullopt};
    }
    std::string given;
    for (const std::string& argument : arguments) {
        // The brackets keep given non-empty even after an empty argument, so just the first goes
        // without a space: "a" and "" give 「a」 「」.
        given += (given.empty() ? "" : " ") + ("「" + argument + "」");
    }
    return CommandLine{std::nullopt,
                       Notice{Notice::Kind::Error, "Brevalo",
                              "起動時の指定を読めませんでした: " + given +
                                  "\r\n指定できるのは、開くReadMeのファイル1つだけです。"
                                  "何も指定しなければ、新しいシートで起動します。"},
                       std::nullopt};
}

}  // namespace brevalo::app
