/*
 * Stores templates by way of the whole defaults set and compares the raw CP932 bytes on disk with
 * the UTF-8 text read back. Each test that touches the disk makes its own temporary folder, so no
 * file carries over between tests. StoreTemplate is the path for writing, while folder.Write and
 * create_directory set up files and obstacles that the store did not make.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fileutil/TempFolder.h"
#include "settings/TemplateFile.h"
#include "settings/UserDefaults.h"
#include "support/TemplateText.h"

namespace brevalo {
namespace {

using test::TempFolder;

// The defaults dialog's OK with the template's text changed: the file is written as Store
// writes every template.
IoStatus StoreTemplate(const TempFolder& folder, TemplateFile file, std::string_view text) {
    // Loading first means that only the one template differs from what the folder holds; the other
    // values go back as they were loaded.
    const LoadedDefaults loaded = Load(folder.Folder());
    UserDefaults values = loaded.values;
    values.Template(file) = std::string(text);
    return Store(folder.Folder(), values, &loaded);
}

TEST(TemplateFile, NamesInTableOrder) {
    const char* expected[] = {"strINSTALL.sav", "strUNINSTALL.sav", "strRESPONS.sav",
                              "strFurikomi.sav", "strKakitome.sav"};
    // The bound is the size of kTemplateOrder, so expected needs an entry for each template there,
    // in the same order.
    for (std::size_t i = 0; i < kTemplateOrder.size(); ++i) {
        EXPECT_EQ(TemplateFileName(kTemplateOrder[i]), expected[i]);
        EXPECT_EQ(TemplatePath(ProgramFolder::At("/opt/b/", "Brevalo"), kTemplateOrder[i]),
                  std::string("/opt/b/") + expected[i]);
    }
}

TEST(TemplateFile, JapaneseTextRoundTripsWithCrLfOnDisk) {
    // "一行目", half-width "ｶﾀｶﾅ", "三行目" and a final line end.
    const std::string text =
        "\xE4\xB8\x80\xE8\xA1\x8C\xE7\x9B\xAE\r\n"
        "\xEF\xBD\xB6\xEF\xBE\x80\xEF\xBD\xB6\xEF\xBE\x85\r\n"
        "\xE4\xB8\x89\xE8\xA1\x8C\xE7\x9B\xAE\r\n";
    // Half-width kana shrink from three bytes to one, as EF BD B6 to B6, while CR LF stays as it
    // is.
    const std::string onDisk =
        "\x88\xEA\x8D\x73\x96\xDA\r\n"
        "\xB6\xC0\xB6\xC5\r\n"
        "\x8E\x4F\x8D\x73\x96\xDA\r\n";
    TempFolder folder;
    for (const TemplateFile file : kTemplateOrder) {
        SCOPED_TRACE(std::string(TemplateFileName(file)));
        EXPECT_TRUE(StoreTemplate(folder, file, text).ok());
        EXPECT_EQ(folder.Read(TemplateFileName(file)), onDisk);
        EXPECT_EQ(test::TemplateText(folder.Folder(), file), text);
    }
    // Beside the five only the settings file the store wrote with them, nothing left over.
    EXPECT_EQ(folder.Names().size(), kTemplateOrder.size() + 1);
}

TEST(TemplateFile, EveryLineEndBecomesCrLf) {
    struct Case {
        const char* what;
        const char* text;
        const char* onDisk;
    };
    // CR LF counts as one end, not two: "\n\r\n\n" is LF, CR LF, LF and so gives three CR LF.
    const Case cases[] = {
        {"bare LF", "a\nb\n", "a\r\nb\r\n"},
        {"mixed", "a\r\nb\nc", "a\r\nb\r\nc"},
        {"lone CR", "a\rb", "a\r\nb"},
        {"empty lines kept", "\n\r\n\n", "\r\n\r\n\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        EXPECT_TRUE(StoreTemplate(folder, TemplateFile::Install, c.text).ok());
        EXPECT_EQ(folder.Read("strINSTALL.sav"), c.onDisk);

        // A file written elsewhere with the same line ends loads with CR LF.
        folder.Write("strUNINSTALL.sav", c.text);
        EXPECT_EQ(test::TemplateText(folder.Folder(), TemplateFile::UnInstall), c.onDisk);
    }
}

TEST(TemplateFile, EmptyTextGivesAnEmptyFileThatReplacesTheOld) {
    TempFolder folder;
    // The old content is longer than the new, so bytes left behind by a write that did not shorten
    // the file would show in its size.
    folder.Write("strRESPONS.sav", "old text that is longer\r\n");
    EXPECT_TRUE(StoreTemplate(folder, TemplateFile::Responsibility, "").ok());
    EXPECT_EQ(std::filesystem::file_size(folder.Path() / "strRESPONS.sav"), 0u);
    // An empty file is a template with empty text, which differs from the nullopt of a missing
    // one.
    EXPECT_EQ(test::TemplateText(folder.Folder(), TemplateFile::Responsibility), std::string());
}

TEST(TemplateFile, MissingOrUnreadableFileLoadsNothing) {
    TempFolder folder;
    EXPECT_EQ(test::TemplateText(folder.Folder(), TemplateFile::Remit), std::nullopt);
    // A folder under the template's name exists but cannot be read as a file, whatever rights the
    // test runs with.
    std::filesystem::create_directory(folder.Path() / "strKakitome.sav");
    EXPECT_EQ(test::TemplateText(folder.Folder(), TemplateFile::Letter), std::nullopt);
}

TEST(TemplateFile, SaveThatCannotWriteReportsThePath) {
    TempFolder folder;
    std::filesystem::create_directory(folder.Path() / "strKakitome.sav");
    const IoStatus status = StoreTemplate(folder, TemplateFile::Letter, "x");
    ASSERT_TRUE(status.failed());
    EXPECT_EQ(status.error().path, folder.PathOf("strKakitome.sav"));
    // The failed store must leave what stood in its way untouched.
    EXPECT_TRUE(std::filesystem::is_directory(folder.Path() / "strKakitome.sav"));
}

}  // namespace
}  // namespace brevalo
