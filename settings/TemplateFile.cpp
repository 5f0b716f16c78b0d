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

std::size_t AppendTemplateAsCp932(std::string_view bytes, bool more, cp932::Encoder& encoder,
                                  std::string& out) {
    // WithCrLf's rule on the bytes: CR and LF are single bytes in CP932, never part of a
    // pair, so the runs between the line ends that change reencode on their own. A
    // "\r\n" already in place stays inside a run.
    std::size_t at = 0;
    const std::size_t size = bytes.size();
    while (at < size) {
        std::size_t end = at;
        while (end < size) {
            const char c = bytes[end];
            if (c == '\n' || (c == '\r' && (end + 1 == size || bytes[end + 1] != '\n'))) {
                break;
            }
            end += c == '\r' ? 2 : 1;
        }
        const bool runGoesOn = end == size && more;
        const std::size_t took =
            encoder.AppendReencoded(bytes.substr(at, end - at), runGoesOn, out);
        at += took;
        if (at < end || end == size) {
            return at;  // a lead byte waits for its trail
        }
        if (bytes[end] == '\r' && end + 1 == size && more) {
            return at;  // a CR waits to see whether LF follows
        }
        out.append("\r\n");
        at = end + 1;
    }
    return at;
}

IoStatus SaveTemplate(const ProgramFolder& folder, TemplateFile file, std::string_view text) {
    return WriteFileAtomically(TemplatePath(folder, file), cp932::Encode(WithCrLf(text)).bytes);
}

}  // namespace brevalo
