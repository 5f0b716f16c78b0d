/*
 * Runs two tables of cases through the lookup and the change of one key in INI text, with the text
 * passed and returned as strings, so no file is touched. A lookup row expects a value or no value
 * at all; a change row gives the text before and the whole text after, so a byte altered elsewhere
 * fails it too. Both tables hold the same rules: names match without regard to ASCII case, the
 * first of duplicate sections counts, and double-byte CP932 characters are not taken apart.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "settings/IniText.h"

namespace brevalo {
namespace {

// CP932 bytes: "ア" is 83 41 and "ヂ" is 83 61, whose trail bytes look like "A" and "a";
// "ゾ" is 83 5D, whose trail byte looks like "]".
constexpr const char* kA = "\x83\x41";
// Differs from kA in the one bit that separates upper from lower case in ASCII: 41 and 61 are 20
// apart in hex. Folding case byte by byte would make the two names equal.
constexpr const char* kDi = "\x83\x61";
// In a section line the 5D of this character comes before the real bracket. A plain search for the
// first "]" would cut the name down to x and a stray 83.
constexpr const char* kZo = "\x83\x5D";

struct FindCase {
    const char* what;
    std::string file;
    std::string section;
    std::string key;
    // std::nullopt stands for a key not found, which differs from the empty string that "MAKER="
    // gives.
    std::optional<std::string> expected;
};

// The blanks around a value go first, then one matching pair of quotes; blanks inside the quotes
// stay. So " Ya ma " in double quotes keeps a blank on each side, and ""x"" gives "x" with its
// inner pair. The search ends with the first section of the name: a key that stands just in a
// second [DEFAULT] is not found.
TEST(IniFindValue, FollowsThePrivateProfileReader) {
    const std::string base = "[DEFAULT]\r\nMAKER=Yamada\r\n";
    const FindCase cases[] = {
        {"plain", base, "DEFAULT", "MAKER", "Yamada"},
        {"names in other case", "[default]\r\nmaker=Yamada\r\n", "DEFAULT", "MAKER", "Yamada"},
        {"asked in other case", base, "Default", "Maker", "Yamada"},
        {"blanks around names and value", " [ DEFAULT ] \r\n \tMAKER \t=  Yamada \t\r\n", "DEFAULT",
         "MAKER", "Yamada"},
        {"double quotes", "[DEFAULT]\r\nMAKER= \" Ya ma \" \r\n", "DEFAULT", "MAKER", " Ya ma "},
        {"single quotes", "[DEFAULT]\r\nMAKER='x'\r\n", "DEFAULT", "MAKER", "x"},
        {"only one pair of quotes", "[DEFAULT]\r\nMAKER=\"\"x\"\"\r\n", "DEFAULT", "MAKER",
         "\"x\""},
        {"quotes that do not match", "[DEFAULT]\r\nMAKER=\"x'\r\n", "DEFAULT", "MAKER", "\"x'"},
        {"a lone quote", "[DEFAULT]\r\nMAKER=\"\r\n", "DEFAULT", "MAKER", "\""},
        {"empty value is a value", "[DEFAULT]\r\nMAKER=\r\n", "DEFAULT", "MAKER", ""},
        {"equals sign in the value", "[DEFAULT]\r\nWWW=a=b\r\n", "DEFAULT", "WWW", "a=b"},
        {"bare LF lines", "[DEFAULT]\nDEVE=Linux\nMAKER=Yamada\n", "DEFAULT", "MAKER", "Yamada"},
        {"no final line end", "[DEFAULT]\r\nMAKER=Yamada", "DEFAULT", "MAKER", "Yamada"},
        {"UTF-8 mark before the first section", "\xEF\xBB\xBF" + base, "DEFAULT", "MAKER",
         "Yamada"},
        {"missing key", base, "DEFAULT", "DEVE", std::nullopt},
        {"missing section", base, "OTHER", "MAKER", std::nullopt},
        {"empty file", "", "DEFAULT", "MAKER", std::nullopt},
        {"key of another section", "[OTHER]\r\nMAKER=x\r\n[DEFAULT]\r\nDEVE=y\r\n", "DEFAULT",
         "MAKER", std::nullopt},
        {"key before any section", "MAKER=x\r\n[DEFAULT]\r\n", "DEFAULT", "MAKER", std::nullopt},
        {"comment line", "[DEFAULT]\r\n;MAKER=x\r\n  ; MAKER=y\r\n", "DEFAULT", "MAKER",
         std::nullopt},
        {"line without equals sign", "[DEFAULT]\r\nMAKER\r\n", "DEFAULT", "MAKER", std::nullopt},
        {"first of duplicate keys", "[DEFAULT]\r\nMAKER=first\r\nMAKER=second\r\n", "DEFAULT",
         "MAKER", "first"},
        {"first of duplicate sections",
         "[DEFAULT]\r\nMAKER=first\r\n[OTHER]\r\n[DEFAULT]\r\nMAKER=second\r\n", "DEFAULT", "MAKER",
         "first"},
        {"later duplicate section is ignored", "[DEFAULT]\r\n[DEFAULT]\r\nMAKER=x\r\n", "DEFAULT",
         "MAKER", std::nullopt},
        {"section line without bracket", "[DEFAULT\r\nMAKER=x\r\n", "DEFAULT", "MAKER",
         std::nullopt},
        {"double-byte key", "[DEFAULT]\r\n" + std::string(kA) + "=1\r\n", "DEFAULT", kA, "1"},
        {"trail byte is no letter to fold", "[DEFAULT]\r\n" + std::string(kDi) + "=1\r\n",
         "DEFAULT", kA, std::nullopt},
        {"trail byte is no closing bracket", "[x" + std::string(kZo) + "]\r\nMAKER=1\r\n",
         std::string("x") + kZo, "MAKER", "1"},
        {"double-byte value", "[DEFAULT]\r\nMAKER=" + std::string(kZo) + kDi + "\r\n", "DEFAULT",
         "MAKER", std::string(kZo) + kDi},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ini::FindValue(c.file, c.section, c.key), c.expected);
    }
}

// Has no section field: the loop below writes each row to DEFAULT.
struct SetCase {
    const char* what;
    std::string before;
    std::string key;
    std::string value;
    std::string after;
};

// A replaced line keeps its own line end, even none. A new key goes below the last key line of the
// section, not at the section's end, so in the row with "; note" DEVE=y lands above the note and
// the blank line. If the line above has no end, it gets one first: MAKER=x becomes MAKER=x, CR LF,
// DEVE=y, CR LF.
TEST(IniSetValue, ChangesOnlyTheLineOfTheKey) {
    const SetCase cases[] = {
        {"new file", "", "MAKER", "Yamada", "[DEFAULT]\r\nMAKER=Yamada\r\n"},
        {"replaced where it stands", "[DEFAULT]\r\nMAKER=old\r\nDEVE=x\r\n", "MAKER", "new",
         "[DEFAULT]\r\nMAKER=new\r\nDEVE=x\r\n"},
        {"file's spelling of the name kept, the line rewritten without blanks",
         "[default]\r\n  maker = old \r\n", "MAKER", "new", "[default]\r\nmaker=new\r\n"},
        {"line end of the replaced line kept", "[DEFAULT]\nMAKER=old\nDEVE=x", "MAKER", "new",
         "[DEFAULT]\nMAKER=new\nDEVE=x"},
        {"last line without line end stays so", "[DEFAULT]\r\nMAKER=old", "MAKER", "new",
         "[DEFAULT]\r\nMAKER=new"},
        {"appended after the last key of the section",
         "[DEFAULT]\r\nMAKER=x\r\n; note\r\n\r\n[OTHER]\r\nA=1\r\n", "DEVE", "y",
         "[DEFAULT]\r\nMAKER=x\r\nDEVE=y\r\n; note\r\n\r\n[OTHER]\r\nA=1\r\n"},
        {"appended right after a header without keys", "[DEFAULT]\r\n\r\n[OTHER]\r\n", "DEVE", "y",
         "[DEFAULT]\r\nDEVE=y\r\n\r\n[OTHER]\r\n"},
        {"line end added where a line follows", "[DEFAULT]\r\nMAKER=x", "DEVE", "y",
         "[DEFAULT]\r\nMAKER=x\r\nDEVE=y\r\n"},
        {"missing section appended", "[OTHER]\r\nA=1\r\n", "MAKER", "x",
         "[OTHER]\r\nA=1\r\n[DEFAULT]\r\nMAKER=x\r\n"},
        {"missing section after a last line without end", "; only a comment", "MAKER", "x",
         "; only a comment\r\n[DEFAULT]\r\nMAKER=x\r\n"},
        {"key of another section untouched", "[OTHER]\r\nMAKER=1\r\n[DEFAULT]\r\n", "MAKER", "2",
         "[OTHER]\r\nMAKER=1\r\n[DEFAULT]\r\nMAKER=2\r\n"},
        {"first of duplicate sections edited", "[DEFAULT]\r\n[DEFAULT]\r\nMAKER=1\r\n", "MAKER",
         "2", "[DEFAULT]\r\nMAKER=2\r\n[DEFAULT]\r\nMAKER=1\r\n"},
        {"comment that looks like the key untouched; no key line, so right after the header",
         "[DEFAULT]\r\n;MAKER=1\r\n", "MAKER", "2", "[DEFAULT]\r\nMAKER=2\r\n;MAKER=1\r\n"},
        {"line breaks in the value become spaces", "", "MAKER", "a\r\nb\nc\rd",
         "[DEFAULT]\r\nMAKER=a b c d\r\n"},
        {"UTF-8 mark kept", "\xEF\xBB\xBF[DEFAULT]\r\nMAKER=1\r\n", "MAKER", "2",
         "\xEF\xBB\xBF[DEFAULT]\r\nMAKER=2\r\n"},
        {"double-byte names compared exactly", "[DEFAULT]\r\n" + std::string(kDi) + "=1\r\n", kA,
         "2", "[DEFAULT]\r\n" + std::string(kDi) + "=1\r\n" + kA + "=2\r\n"},
        {"empty value", "[DEFAULT]\r\nMAKER=x\r\n", "MAKER", "", "[DEFAULT]\r\nMAKER=\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ini::SetValue(c.before, "DEFAULT", c.key, c.value), c.after);
    }
}

}  // namespace
}  // namespace brevalo
