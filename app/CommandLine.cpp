#include "app/CommandLine.h"

namespace brevalo::app {

CommandLine ReadCommandLine(const std::vector<std::string>& arguments) {
    if (arguments.empty()) {
        return {};
    }
    // The program takes no options; "./-x" names a file that starts with a hyphen.
    if (arguments.size() == 1 && !arguments[0].empty() && arguments[0][0] != '-') {
        return CommandLine{arguments[0], std::nullopt};
    }
    std::string given;
    for (const std::string& argument : arguments) {
        given += (given.empty() ? "" : " ") + ("「" + argument + "」");
    }
    return CommandLine{std::nullopt,
                       Notice{Notice::Kind::Error, "Brevalo",
                              "起動時の指定を読めませんでした: " + given +
                                  "\r\n指定できるのは、開くReadMeのファイル1つだけです。"
                                  "何も指定しなければ、新しいシートで起動します。"}};
}

}  // namespace brevalo::app
