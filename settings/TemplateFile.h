#pragma once
// The five template files beside the executable.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "codepage/Cp932.h"
#include "common/Expected.h"
#include "common/IoStatus.h"
#include "fileutil/FileRelation.h"
#include "fileutil/ProgramDir.h"

namespace brevalo {

// Named after the main window's box each one fills (txtRemit from "strFurikomi.sav", txtLetter
// from "strKakitome.sav"); the defaults dialog calls those two boxes txtlblMoney1 and
// txtlblMoney2.
enum class TemplateFile { Install, UnInstall, Responsibility, Remit, Letter };

// The order in which every load and every save handles them.
inline constexpr std::array<TemplateFile, 5> kTemplateOrder = {
    TemplateFile::Install, TemplateFile::UnInstall, TemplateFile::Responsibility,
    TemplateFile::Remit, TemplateFile::Letter};

// "strINSTALL.sav", "strUNINSTALL.sav", "strRESPONS.sav", "strFurikomi.sav", "strKakitome.sav".
std::string_view TemplateFileName(TemplateFile file);
std::string TemplatePath(const ProgramFolder& folder, TemplateFile file);

// The text of a template file's bytes: UTF-8, lines separated by "\r\n" (a bare "\n" or a
// lone "\r" in the file also counts as a line end). A file that is not CP932 but is valid
// UTF-8 is read as UTF-8.
std::string DecodeTemplate(std::string_view bytes);
// Whether DecodeTemplate reads the bytes as UTF-8.
bool ReadsAsUtf8(std::string_view bytes);

// The first test of ReadsAsUtf8 on bytes that come in pieces: well-formed UTF-8 (shortest
// forms, no surrogates) with at least one byte over 0x7F. CP932 Japanese fails it within its
// first few such bytes, so a scan of a file can stop there.
class Utf8Scan {
public:
    // False once the bytes taken so far cannot be UTF-8.
    bool Take(std::string_view piece);
    // Whether all the bytes taken are UTF-8, whole characters, not all ASCII.
    bool MayReadAsUtf8() const;

private:
    bool m_wellFormed = true;
    bool m_nonAscii = false;
    int m_need = 0;    // continuation bytes still to come
    int m_length = 0;  // of the character they complete
    char32_t m_code = 0;
};

// Appends to `out` the CP932 of DecodeTemplate(bytes) (as cp932::Encode writes it) without
// making the text: the template's own bytes with every line end turned into CR LF, and any
// byte that would not come back as itself written as the text would be. Takes the bytes in
// pieces and returns how many it took: all of them, except that with `more` (the template
// goes on in the next piece) a CR or a lead byte at the end waits for the byte after it.
// Only for a template that DecodeTemplate reads as CP932 (not ReadsAsUtf8).
std::size_t AppendTemplateAsCp932(std::string_view bytes, bool more, cp932::Encoder& encoder,
                                  std::string& out);

// No real template comes near this; a bigger file is refused with a reason that says so.
inline constexpr std::size_t kMaxTemplateBytes = 16u * 1024 * 1024;

// One template file, checked now and read when its bytes are first needed: the one place
// that decides whether a template can be read. A sheet's text is fixed when the reset pours
// the template in, read or not yet, so the file read later must be the file checked.
class TemplateHandle {
public:
    TemplateHandle(const ProgramFolder& folder, TemplateFile file)
        : m_path(TemplatePath(folder, file)) {}

    const std::string& path() const { return m_path; }
    // What Read would refuse before reading a byte: the file cannot be opened for reading,
    // is no regular file or is larger than kMaxTemplateBytes. Reads nothing. On success the
    // file as it stands now (its identity, size and time) is the one ReadWhenNeeded takes.
    IoStatus Check();
    // The bytes the file holds now, or why not.
    Expected<std::string, IoError> Read() const;
    // The bytes of the file Check saw: a file gone, replaced or changed since then is a
    // failure that says so. Without a check, Read.
    Expected<std::string, IoError> ReadWhenNeeded() const;
    // Whether the file is still the one Check saw, without reading it; without a check,
    // success.
    IoStatus Unchanged() const;
    // The file as Check saw it, if checked.
    const std::optional<FileIdentity>& checkedIdentity() const { return m_checked; }

private:
    std::string m_path;
    std::optional<FileIdentity> m_checked;
};

// Why ReadWhenNeeded refuses a file that is no longer the one checked.
std::string TemplateGoneReason();
std::string TemplateChangedReason();

// The bytes Store writes for a template's text: CP932 with CR LF line ends ("\r\n", "\n" and
// a lone "\r" all count as line breaks), "?" for each character CP932 cannot hold, and those
// characters.
cp932::EncodeResult EncodeTemplate(std::string_view text);

// The same for a text held as UTF-16, as a text area holds it, encoded straight from its
// units with no UTF-8 made: the bytes EncodeTemplate gives for its UTF-8 as Qt makes it. A
// lone surrogate is "?" (and not listed), and the line and paragraph separators U+2028 and
// U+2029 are line ends too.
cp932::EncodeResult EncodeTemplateUtf16(std::u16string_view text);

}  // namespace brevalo
