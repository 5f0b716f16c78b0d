#include "settings/TemplateFile.h"

#include <utility>

#include "codepage/Cp932.h"
#include "fileutil/FileIo.h"

namespace brevalo {

namespace {

// Every line end becomes "\r\n": "\r\n" stays, a bare "\n" (Unix) and a lone "\r" (old
// Mac editors) are turned into it, so a box always gets the breaks a Windows text area
// shows. CR and LF never occur inside a double-byte CP932 character or a UTF-8 sequence.
std::string WithCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
            out.append("\r\n");
        } else {
            out.push_back(c);
        }
    }
    return out;
}

}  // namespace

std::string_view TemplateFileName(TemplateFile file) {
    switch (file) {
        case TemplateFile::Install:
            return "strINSTALL.sav";
        case TemplateFile::UnInstall:
            return "strUNINSTALL.sav";
        case TemplateFile::Respons:
            return "strRESPONS.sav";
        case TemplateFile::Furikomi:
            return "strFurikomi.sav";
        case TemplateFile::Kakitome:
            return "strKakitome.sav";
    }
    return {};
}

std::string TemplatePath(const ProgramFolder& folder, TemplateFile file) {
    return folder.dir + std::string(TemplateFileName(file));
}

std::optional<std::string> LoadTemplate(const ProgramFolder& folder, TemplateFile file) {
    std::optional<std::string> bytes = LoadTemplateBytes(folder, file);
    if (!bytes) {
        return std::nullopt;
    }
    return DecodeTemplate(*bytes);
}

std::optional<std::string> LoadTemplateBytes(const ProgramFolder& folder, TemplateFile file) {
    auto bytes = ReadWholeFile(TemplatePath(folder, file));
    if (!bytes) {
        return std::nullopt;
    }
    return std::move(*bytes);
}

std::string DecodeTemplate(std::string_view bytes) {
    return WithCrLf(cp932::Decode(bytes));
}

IoStatus SaveTemplate(const ProgramFolder& folder, TemplateFile file, std::string_view text) {
    return WriteFileAtomically(TemplatePath(folder, file), cp932::Encode(WithCrLf(text)).bytes);
}

}  // namespace brevalo
