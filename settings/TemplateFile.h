#pragma once
// The five template files beside the executable.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "codepage/Cp932.h"
#include "common/IoStatus.h"
#include "fileutil/ProgramDir.h"

namespace brevalo {

enum class TemplateFile { Install, UnInstall, Respons, Furikomi, Kakitome };

// The order in which every load and every save handles them.
inline constexpr std::array<TemplateFile, 5> kTemplateOrder = {
    TemplateFile::Install, TemplateFile::UnInstall, TemplateFile::Respons, TemplateFile::Furikomi,
    TemplateFile::Kakitome};

// "strINSTALL.sav", "strUNINSTALL.sav", "strRESPONS.sav", "strFurikomi.sav", "strKakitome.sav".
std::string_view TemplateFileName(TemplateFile file);
std::string TemplatePath(const ProgramFolder& folder, TemplateFile file);

// The whole text (UTF-8, lines separated by "\r\n"; a bare "\n" or a lone "\r" in the file
// also counts as a line end), or nothing when the file cannot be read.
std::optional<std::string> LoadTemplate(const ProgramFolder& folder, TemplateFile file);

// LoadTemplate in two steps, for a caller that reads the file now and shows its text later:
// the file's bytes as they are on disk, or nothing when it cannot be read; and their text,
// exactly what LoadTemplate gives for a file holding those bytes.
std::optional<std::string> LoadTemplateBytes(const ProgramFolder& folder, TemplateFile file);
std::string DecodeTemplate(std::string_view bytes);

// Appends to `out` the CP932 of DecodeTemplate(bytes) (as cp932::Encode writes it) without
// making the text: the template's own bytes with every line end turned into CR LF, and any
// byte that would not come back as itself written as the text would be. Takes the bytes in
// pieces and returns how many it took: all of them, except that with `more` (the template
// goes on in the next piece) a CR or a lead byte at the end waits for the byte after it.
std::size_t AppendTemplateAsCp932(std::string_view bytes, bool more, cp932::Encoder& encoder,
                                  std::string& out);

// Writes the whole text as CP932 with CR LF line ends ("\r\n", "\n" and a lone "\r" in text
// all count as line breaks), replacing the file crash-safely. Characters CP932 cannot hold
// become "?".
IoStatus SaveTemplate(const ProgramFolder& folder, TemplateFile file, std::string_view text);

}  // namespace brevalo
