// Reading a template's bytes now and decoding them later gives what LoadTemplate gives.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fileutil/TempFolder.h"
#include "settings/TemplateFile.h"

namespace brevalo {
namespace {

using test::TempFolder;

TEST(TemplateBytes, BytesAsOnDiskAndTheirTextAsLoadTemplateReadsIt) {
    struct Case {
        const char* what;
        std::string onDisk;
        std::string text;  // UTF-8 with CR LF
    };
    const Case cases[] = {
        {"empty file", "", ""},
        // "一行目", LF, half-width "ｶﾅ", a lone CR, "三".
        {"kanji, kana and every line end", "\x88\xEA\x8D\x73\x96\xDA\n\xB6\xC5\r\x8E\x4F\r\n",
         "\xE4\xB8\x80\xE8\xA1\x8C\xE7\x9B\xAE\r\n\xEF\xBD\xB6\xEF\xBE\x85\r\n\xE4\xB8\x89\r\n"},
        {"byte that is no CP932",
         std::string("a\x80"
                     "b",
                     3),
         "a\xEF\xBF\xBD"
         "b"},
        {"NUL kept", std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        folder.Write("strRESPONS.sav", c.onDisk);
        const auto bytes = LoadTemplateBytes(folder.Folder(), TemplateFile::Respons);
        ASSERT_TRUE(bytes.has_value());
        EXPECT_EQ(*bytes, c.onDisk);
        EXPECT_EQ(DecodeTemplate(*bytes), c.text);
        EXPECT_EQ(LoadTemplate(folder.Folder(), TemplateFile::Respons), c.text);
    }
}

TEST(TemplateBytes, NothingForAFileThatCannotBeRead) {
    TempFolder folder;
    EXPECT_EQ(LoadTemplateBytes(folder.Folder(), TemplateFile::Install), std::nullopt);
    std::filesystem::create_directory(folder.PathOf("strKakitome.sav"));
    EXPECT_EQ(LoadTemplateBytes(folder.Folder(), TemplateFile::Kakitome), std::nullopt);
    EXPECT_EQ(LoadTemplate(folder.Folder(), TemplateFile::Kakitome), std::nullopt);
}

}  // namespace
}  // namespace brevalo
