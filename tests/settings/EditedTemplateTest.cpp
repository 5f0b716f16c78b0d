// An edited template area at OK: its text encoded once, compared with what its file would be
// written as, and those very bytes stored; the file is kept when the text came back to it.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "codepage/Cp932.h"
#include "fileutil/TempFolder.h"
#include "settings/UserDefaults.h"

namespace brevalo {
namespace {

using test::TempFolder;

std::string Cp932(const std::string& text) {
    return cp932::Encode(text).bytes;
}

// Many CR LF lines of Japanese, past several 64 KiB pieces.
std::string ManyLines(int lines) {
    std::string text;
    for (int line = 0; line < lines; ++line) {
        text += "手順 " + std::to_string(line) + "：フォルダを置いてください。\r\n";
    }
    return text;
}

const std::string kMany = ManyLines(6000);
const std::string kUtf8 = "解凍して、フォルダーごと置いてください。\r\n二行目";

struct EditCase {
    const char* what;
    std::string file;  // the template's bytes
    std::string text;  // what the edited area gives (UTF-8, CR LF)
    bool kept;
};

const EditCase kEdits[] = {
    {"the same text", Cp932("解凍して\r\n実行します"), "解凍して\r\n実行します", true},
    {"a character at the end", Cp932("解凍して\r\n実行します"), "解凍して\r\n実行します!", false},
    {"a line at the start", Cp932("解凍して\r\n実行します"), "x\r\n解凍して\r\n実行します", false},
    {"one character less", Cp932("解凍して"), "解凍し", false},
    {"emptied", Cp932("解凍して"), "", false},
    // Bare LF and lone CR are CR LF in the text: the same text.
    {"Unix line ends", Cp932("解凍して\n実行\rします\n"), "解凍して\r\n実行\r\nします\r\n", true},
    {"Unix line ends, the last line changed", Cp932("解凍して\n実行します"),
     "解凍して\r\n実行しません", false},
    {"a big template", Cp932(kMany), kMany, true},
    {"a big template, one character at its end", Cp932(kMany), kMany + "x", false},
    {"a big template, its middle line changed", Cp932(kMany),
     kMany.substr(0, kMany.size() / 2) + "x" + kMany.substr(kMany.size() / 2 + 1), false},
    {"a big template with a Unix line end at its end", Cp932(kMany + "最後\n"), kMany + "最後\r\n",
     true},
    // Written by a UTF-8 editor: its text as the area showed it.
    {"a UTF-8 file", kUtf8, kUtf8, true},
    {"a UTF-8 file changed", kUtf8, kUtf8 + "!", false},
    {"a UTF-8 file with a character CP932 cannot hold", kUtf8 + "♥", kUtf8 + "♥", true},
    // Bytes no character stands for are shown as U+FFFD; both it and "?" become "?".
    {"foreign bytes", "\x82\xA0 \xFF end", "あ \xEF\xBF\xBD end", true},
    {"foreign bytes typed over with ?", "\x82\xA0 \xFF end", "あ ? end", false},
    {"a ? typed over with a character CP932 cannot hold", Cp932("あ ? end"), "あ ♥ end", false},
};

class EditedTemplateTest : public ::testing::TestWithParam<EditCase> {};

TEST_P(EditedTemplateTest, KeptWhenTheTextCameBackElseTheEncodedBytesAreStored) {
    const EditCase& c = GetParam();
    TempFolder folder;
    folder.Write("Brevalo.ini", "[DEFAULT]\r\nMAKER=x\r\n");
    const std::string name(TemplateFileName(TemplateFile::UnInstall));
    folder.Write(name, c.file);
    LoadedDefaults before = Load(folder.Folder(), TemplateForm::Checked);
    ASSERT_EQ(before.templates[1].state, FileRead::State::Read);
    ASSERT_EQ(ReadsAsUtf8(c.file), std::string(c.what).find("UTF-8") != std::string::npos);

    UserDefaults values = before.values;  // the area's text is not needed beside its bytes
    const cp932::EncodeResult encoded = EncodeTemplate(c.text);
    TakeEncodedTemplate(before, TemplateFile::UnInstall, encoded, [&c] { return c.text; });
    EXPECT_EQ(before.templateKept[1], c.kept);
    // Only what is written is asked about.
    EXPECT_EQ(Unmappable(values, &before), c.kept ? std::vector<char32_t>{} : encoded.unmappable);

    ASSERT_FALSE(Store(folder.Folder(), values, &before).failed());
    EXPECT_EQ(folder.Read(name), c.kept ? c.file : encoded.bytes);
}

INSTANTIATE_TEST_SUITE_P(Edits, EditedTemplateTest, ::testing::ValuesIn(kEdits),
                         [](const ::testing::TestParamInfo<EditCase>& param) {
                             std::string name;
                             for (const char* p = param.param.what; *p != '\0'; ++p) {
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             }
                             return name;
                         });

TEST(EditedTemplate, AFileChangedSinceTheDialogCheckedItGetsTheUserText) {
    TempFolder folder;
    folder.Write("Brevalo.ini", "[DEFAULT]\r\nMAKER=x\r\n");
    const std::string name(TemplateFileName(TemplateFile::Install));
    folder.Write(name, Cp932("解凍して"));
    LoadedDefaults before = Load(folder.Folder(), TemplateForm::Checked);
    folder.Write(name, Cp932("別のプログラムが書いた手順です"));

    // The text the area showed, so no change of the user's: still it goes in.
    TakeEncodedTemplate(before, TemplateFile::Install, EncodeTemplate("解凍して"),
                        [] { return std::string("解凍して"); });
    EXPECT_FALSE(before.templateKept[0]);
    ASSERT_FALSE(Store(folder.Folder(), before.values, &before).failed());
    EXPECT_EQ(folder.Read(name), Cp932("解凍して"));
}

TEST(EditedTemplate, TheListOfCharactersCp932CannotHoldKeepsTheOrderOfTheFiles) {
    TempFolder folder;
    folder.Write("Brevalo.ini", "[DEFAULT]\r\nMAKER=x\r\n");
    for (TemplateFile file : kTemplateOrder) {
        folder.Write(std::string(TemplateFileName(file)), Cp932("旧"));
    }
    LoadedDefaults before = Load(folder.Folder(), TemplateForm::Checked);
    UserDefaults values = before.values;
    values.maker = "€ ♠";
    const std::string remit = "♥ € ♦";
    const std::string install = "♦ ♣";
    TakeEncodedTemplate(before, TemplateFile::Remit, EncodeTemplate(remit), [&] { return remit; });
    TakeEncodedTemplate(before, TemplateFile::Install, EncodeTemplate(install),
                        [&] { return install; });
    // The settings first, then the templates in their order, each character once.
    EXPECT_EQ(Unmappable(values, &before), (std::vector<char32_t>{U'€', U'♠', U'♦', U'♣', U'♥'}));
}

}  // namespace
}  // namespace brevalo
