/*
 * Checks how OsReleaseValue reads one key out of the text of an os-release file, whose values
 * follow shell quoting. The table covers quotes, escapes, comments, line ends, repeated keys and
 * lines that look like assignments but are none. A malformed assignment must be skipped without
 * disturbing an earlier good one, so "ok" survives a later line with an open quote.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "osinfo/OsRelease.h"

namespace brevalo {
namespace {

struct Case {
    const char* what;
    const char* text;
    // No value and an empty value differ: nullopt means that no valid assignment was found, while
    // PRETTY_NAME= or PRETTY_NAME="" gives an empty string.
    std::optional<std::string> expected;  // PRETTY_NAME
};

TEST(OsReleaseTest, ReadsPrettyNameThroughTheShellQuoting) {
    // Names the missing result in the table, where a bare "" would mean a key that was found
    // empty.
    const std::optional<std::string> none;
    const Case cases[] = {
        {"double quotes",
         "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n",
         "Debian GNU/Linux 12 (bookworm)"},
        {"single quotes keep backslashes", "PRETTY_NAME='Arch \\ Linux'\n", "Arch \\ Linux"},
        {"unquoted word", "PRETTY_NAME=Gentoo\n", "Gentoo"},
        {"escapes inside double quotes", "PRETTY_NAME=\"A \\\"B\\\" \\$C \\`D\\` \\\\E\"",
         "A \"B\" $C `D` \\E"},
        {"other backslashes stay in double quotes", "PRETTY_NAME=\"a\\nb\"", "a\\nb"},
        {"backslash escape outside quotes", "PRETTY_NAME=Void\\ Linux", "Void Linux"},
        {"joined quoted parts", "PRETTY_NAME=\"Alpine\"' Linux'\" v3.19\"", "Alpine Linux v3.19"},
        {"CR LF line ends", "ID=x\r\nPRETTY_NAME=\"Ubuntu 22.04.3 LTS\"\r\nVERSION=1\r\n",
         "Ubuntu 22.04.3 LTS"},
        {"comment and blank lines", "# PRETTY_NAME=\"wrong\"\n\n  # more\nPRETTY_NAME=\"right\"",
         "right"},
        {"trailing comment", "PRETTY_NAME=\"Mint\"  # a comment\n", "Mint"},
        {"indented assignment", "   PRETTY_NAME=\"Indented\"\n", "Indented"},
        {"last assignment wins", "PRETTY_NAME=\"one\"\nPRETTY_NAME=\"two\"\n", "two"},
        {"empty value", "PRETTY_NAME=\n", ""},
        {"empty quotes", "PRETTY_NAME=\"\"\n", ""},
        {"missing key", "NAME=\"Debian\"\nID=debian\n", none},
        {"similar keys do not match", "PRETTY_NAME_X=\"no\"\nXPRETTY_NAME=\"no\"\npretty_name=no\n",
         none},
        {"blanks around = make no assignment", "PRETTY_NAME = \"no\"\n", none},
        {"open double quote is ignored", "PRETTY_NAME=\"ok\"\nPRETTY_NAME=\"broken\n", "ok"},
        {"open single quote is ignored", "PRETTY_NAME='broken\n", none},
        {"words after a blank are no assignment", "PRETTY_NAME=two words\n", none},
        {"equals sign inside the value", "PRETTY_NAME=\"a=b\"", "a=b"},
        {"UTF-8 passes through", "PRETTY_NAME=\"Système 1 — β\"", "Système 1 — β"},
        {"empty file", "", none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The key stays the same for all rows; near misses such as PRETTY_NAME_X, XPRETTY_NAME and
        // the lower-case spelling are placed in the text instead.
        EXPECT_EQ(OsReleaseValue(c.text, "PRETTY_NAME"), c.expected);
    }
}

}  // namespace
}  // namespace brevalo
