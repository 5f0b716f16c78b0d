// What the program takes from its command line.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace brevalo::app {
namespace {

TEST(ReadCommandLine, OneFileIsOpenedAndAnythingElseRefused) {
    const struct {
        std::vector<std::string> arguments;
        std::optional<std::string> path;
    } cases[] = {
        {{}, std::nullopt},
        {{"readme.txt"}, "readme.txt"},
        {{"C:\\ソフト\\読んでね.txt"}, "C:\\ソフト\\読んでね.txt"},
        {{"./-x.txt"}, "./-x.txt"},
    };
    for (const auto& c : cases) {
        const CommandLine line = ReadCommandLine(c.arguments);
        EXPECT_EQ(line.readMePath, c.path);
        EXPECT_FALSE(line.refusal.has_value());
    }
    for (const std::vector<std::string>& refused :
         std::vector<std::vector<std::string>>{{"a.txt", "b.txt"}, {"--help"}, {"-x"}, {""}}) {
        const CommandLine line = ReadCommandLine(refused);
        EXPECT_FALSE(line.readMePath.has_value()) << refused[0];
        ASSERT_TRUE(line.refusal.has_value()) << refused[0];
        EXPECT_EQ(line.refusal->kind, Notice::Kind::Error);
    }
    EXPECT_EQ(ReadCommandLine({"a.txt", "b.txt"}).refusal->text,
              "起動時の指定を読めませんでした: 「a.txt」 「b.txt」\r\n"
              "指定できるのは、開くReadMeのファイル1つだけです。"
              "何も指定しなければ、新しいシートで起動します。");
}

}  // namespace
}  // namespace brevalo::app
