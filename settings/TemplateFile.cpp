#include "settings/TemplateFile.h"

#include <algorithm>
#include <utility>

#include "codepage/Cp932.h"
#include "fileutil/FileIo.h"
#include "fileutil/FileRelation.h"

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

// Whether the bytes are well-formed UTF-8 (shortest forms, no surrogates).
bool IsUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        std::size_t n = 0;
        char32_t c = 0;
        if (b < 0x80) {
            ++i;
            continue;
        }
        if (b >= 0xC2 && b <= 0xDF) {
            n = 1;
            c = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            n = 2;
            c = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            n = 3;
            c = b & 0x07;
        } else {
            return false;
        }
        if (i + n >= bytes.size()) {
            return false;
        }
        for (std::size_t k = 1; k <= n; ++k) {
            const auto t = static_cast<unsigned char>(bytes[i + k]);
            if ((t & 0xC0) != 0x80) {
                return false;
            }
            c = (c << 6) | (t & 0x3F);
        }
        const char32_t least[] = {0, 0x80, 0x800, 0x10000};
        if (c < least[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            return false;
        }
        i += n + 1;
    }
    return true;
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
    auto bytes = ReadTemplateBytes(folder, file);
    if (!bytes) {
        return std::nullopt;
    }
    return std::move(*bytes);
}

IoStatus TemplateHandle::Check() {
    m_checked.reset();
    if (IoStatus status = CheckWholeFileReadable(m_path, kMaxTemplateBytes); status.failed()) {
        return status;
    }
    auto identity = IdentityOf(m_path);
    if (!identity) {
        return identity.error();
    }
    m_checked = *identity;
    return IoStatus::Success();
}

Expected<std::string, IoError> TemplateHandle::Read() const {
    return ReadWholeFile(m_path, kMaxTemplateBytes);
}

Expected<std::string, IoError> TemplateHandle::ReadWhenNeeded() const {
    if (!m_checked) {
        return Read();
    }
    // Before the read and after it: a change while reading is a change too.
    const auto same = [this]() -> IoStatus {
        const Existence there = AnythingAt(m_path);
        if (there.absent()) {
            return IoError{m_path, TemplateGoneReason()};
        }
        auto now = IdentityOf(m_path);
        if (!now) {
            return now.error();
        }
        if (!(*now == *m_checked)) {
            return IoError{m_path, TemplateChangedReason()};
        }
        return IoStatus::Success();
    };
    if (IoStatus status = same(); status.failed()) {
        return MakeUnexpected(std::move(status).error());
    }
    auto bytes = Read();
    if (!bytes) {
        return bytes;
    }
    if (IoStatus status = same(); status.failed()) {
        return MakeUnexpected(std::move(status).error());
    }
    return bytes;
}

std::string TemplateGoneReason() {
    return "標準設定を入れた後に、ファイルがなくなりました";
}

std::string TemplateChangedReason() {
    return "標準設定を入れた後に、ファイルが置き換えられたか書き換えられました";
}

Expected<std::string, IoError> ReadTemplateBytes(const ProgramFolder& folder, TemplateFile file) {
    return TemplateHandle(folder, file).Read();
}

// A file that is no CP932 but is UTF-8 was written by a UTF-8 editor (most on Linux): read
// as what it is, it keeps its Japanese instead of turning into U+FFFD. The UTF-8 scan comes
// first: it is quick, and CP932 Japanese almost never passes it.
bool ReadsAsUtf8(std::string_view bytes) {
    const bool ascii = std::all_of(bytes.begin(), bytes.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii || !IsUtf8(bytes)) {
        return false;
    }
    constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    return cp932::Decode(bytes).find(kReplacement) != std::string::npos;
}

std::string DecodeTemplate(std::string_view bytes) {
    return WithCrLf(ReadsAsUtf8(bytes) ? std::string(bytes) : cp932::Decode(bytes));
}

cp932::EncodeResult EncodeTemplate(std::string_view text) {
    return cp932::Encode(WithCrLf(text));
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
    return WriteFileAtomically(TemplatePath(folder, file), EncodeTemplate(text).bytes);
}

}  // namespace brevalo
