// What the program takes from its command line.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace brevalo::app {
namespace {

// Fixed values handed to each call, so the expected --version text can be written out in full
// below.
const ProgramIdentity kIdentity{"9.8.7", "Copyright (C) 2026 Holder"};

// A result has three optional parts: a path to open, a refusal and a text to print. Each case
// checks the part it expects and that the others stay empty; with no arguments all three are
// empty.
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
    // The failure messages name no argument here, since the first case has none to index.
    for (const auto& c : cases) {
        const CommandLine line = ReadCommandLine(c.arguments, kIdentity);
        EXPECT_EQ(line.readMePath, c.path);
        EXPECT_FALSE(line.refusal.has_value());
        EXPECT_FALSE(line.printed.has_value());
    }
    // Two files are refused although either alone would open, and an empty argument is not the
    // same as none. A leading dash marks an option, so "-x" is refused while "./-x.txt" above is a
    // path.
    for (const std::vector<std::string>& refused : std::vector<std::vector<std::string>>{
             {"a.txt", "b.txt"}, {"--helps"}, {"-h"}, {"--version=1"}, {"-x"}, {""}}) {
        const CommandLine line = ReadCommandLine(refused, kIdentity);
        EXPECT_FALSE(line.readMePath.has_value()) << refused[0];
        // ASSERT ends the test here, so the refusal is not dereferenced when empty.
        ASSERT_TRUE(line.refusal.has_value()) << refused[0];
        EXPECT_EQ(line.refusal->kind, Notice::Kind::Error);
        EXPECT_FALSE(line.printed.has_value()) << refused[0];
    }
    // The message quotes both arguments, not just the surplus one.
    EXPECT_EQ(ReadCommandLine({"a.txt", "b.txt"}, kIdentity).refusal->text,
              "起動時の指定を読めませんでした: 「a.txt」 「b.txt」\r\n"
              "指定できるのは、開くReadMeのファイル1つだけです。"
              "何も指定しなければ、新しいシートで起動します。");
}

// As GNU programs: the first of --help and --version wins wherever it stands, and nothing
// is opened or refused.
TEST(ReadCommandLine, HelpAndVersionArePrinted) {
    const std::string help = "使い方: brevalo [ファイル]\n";
    const std::string version = "Brevalo 9.8.7\nCopyright (C) 2026 Holder\n";
    // "-x" is refused alone but not beside --help.
    const struct {
        std::vector<std::string> arguments;
        std::string start;
    } cases[] = {
        {{"--help"}, help},
        {{"--version"}, version},
        {{"a.txt", "--version"}, version},
        {{"-x", "--help", "--version"}, help},
        {{"--version", "--help"}, version},
    };
    for (const auto& c : cases) {
        const CommandLine line = ReadCommandLine(c.arguments, kIdentity);
        ASSERT_TRUE(line.printed.has_value()) << c.arguments[0];
        // Only the start is compared, so text may follow it.
        EXPECT_EQ(line.printed->substr(0, c.start.size()), c.start) << c.arguments[0];
        EXPECT_EQ(line.printed->back(), '\n');
        EXPECT_FALSE(line.readMePath.has_value());
        EXPECT_FALSE(line.refusal.has_value());
    }
    EXPECT_NE(ReadCommandLine({"--help"}, kIdentity).printed->find("--version"), std::string::npos);
    EXPECT_NE(ReadCommandLine({"--version"}, kIdentity).printed->find("MIT"), std::string::npos);
}

}  // namespace
}  // namespace brevalo::app
