#include "settings/TemplateFile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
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
    // The runs between line ends go over whole; the next CR and the next LF are each found
    // with memchr and looked for again only once passed, so every byte is scanned twice at most.
    const char* const begin = text.data();
    const std::size_t size = text.size();
    const auto next = [begin, size](char c, std::size_t from) -> std::size_t {
        const void* found = from < size ? std::memchr(begin + from, c, size - from) : nullptr;
        return found != nullptr ? static_cast<std::size_t>(static_cast<const char*>(found) - begin)
                                : size;
    };
    std::size_t cr = next('\r', 0);
    std::size_t lf = next('\n', 0);
    std::size_t at = 0;
    while (at < size) {
        const std::size_t end = std::min(cr, lf);
        out.append(begin + at, end - at);
        if (end == size) {
            break;
        }
        out.append("\r\n");
        at = end + (begin[end] == '\r' && end + 1 < size && begin[end + 1] == '\n' ? 2 : 1);
        if (cr < at) {
            cr = next('\r', at);
        }
        if (lf < at) {
            lf = next('\n', at);
        }
    }
    return out;
}

// The line ends WithCrLf changes, in order: a bare LF or a lone CR (a CR LF pair stays), or
// the end of the bytes. Searched a line at a time with memchr, which looks at many bytes per
// step: templates are megabytes of CR LF lines. The next LF is kept until it is passed, so
// lines that end in a lone CR (an old Mac file, with no LF at all) are not each searched to
// the end for one.
class LineEndsToChange {
public:
    explicit LineEndsToChange(std::string_view bytes) : m_bytes(bytes) {}

    // The first at or after `from`; `from` never goes back from one call to the next.
    std::size_t From(std::size_t from) {
        const char* const begin = m_bytes.data();
        const std::size_t size = m_bytes.size();
        std::size_t at = from;
        while (at < size) {
            if (!m_lfKnown || m_lf < at) {
                const auto* lf = static_cast<const char*>(std::memchr(begin + at, '\n', size - at));
                m_lf = lf == nullptr ? size : static_cast<std::size_t>(lf - begin);
                m_lfKnown = true;
            }
            const std::size_t lineEnd = m_lf;
            const auto* cr = static_cast<const char*>(std::memchr(begin + at, '\r', lineEnd - at));
            if (cr == nullptr) {
                return lineEnd;  // a bare LF, or the end
            }
            const auto crAt = static_cast<std::size_t>(cr - begin);
            if (crAt + 1 != lineEnd || lineEnd == size) {
                return crAt;  // a CR that no LF follows
            }
            at = lineEnd + 1;  // a CR LF pair
        }
        return size;
    }

private:
    std::string_view m_bytes;
    std::size_t m_lf = 0;  // the next LF at or after the last search, or the end
    bool m_lfKnown = false;
};

}  // namespace

std::string_view TemplateFileName(TemplateFile file) {
    switch (file) {
        case TemplateFile::Install:
            return "strINSTALL.sav";
        case TemplateFile::UnInstall:
            return "strUNINSTALL.sav";
        case TemplateFile::Responsibility:
            return "strRESPONS.sav";
        case TemplateFile::Remit:
            return "strFurikomi.sav";
        case TemplateFile::Letter:
            return "strKakitome.sav";
    }
    return {};
}

std::string TemplatePath(const ProgramFolder& folder, TemplateFile file) {
    return folder.dir + std::string(TemplateFileName(file));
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

IoStatus TemplateHandle::Unchanged() const {
    if (!m_checked) {
        return IoStatus::Success();
    }
    if (AnythingAt(m_path).absent()) {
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
}

Expected<std::string, IoError> TemplateHandle::ReadWhenNeeded() const {
    // Before the read and after it: a change while reading is a change too.
    if (IoStatus status = Unchanged(); status.failed()) {
        return MakeUnexpected(std::move(status).error());
    }
    auto bytes = Read();
    if (!bytes) {
        return bytes;
    }
    if (IoStatus status = Unchanged(); status.failed()) {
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

bool Utf8Scan::Take(std::string_view piece) {
    for (const char byte : piece) {
        if (!m_wellFormed) {
            return false;
        }
        const auto b = static_cast<unsigned char>(byte);
        if (m_need == 0) {
            if (b < 0x80) {
                continue;
            }
            m_nonAscii = true;
            if (b >= 0xC2 && b <= 0xDF) {
                m_length = m_need = 1;
                m_code = b & 0x1F;
            } else if (b >= 0xE0 && b <= 0xEF) {
                m_length = m_need = 2;
                m_code = b & 0x0F;
            } else if (b >= 0xF0 && b <= 0xF4) {
                m_length = m_need = 3;
                m_code = b & 0x07;
            } else {
                m_wellFormed = false;
            }
            continue;
        }
        if ((b & 0xC0) != 0x80) {
            m_wellFormed = false;
            continue;
        }
        m_code = (m_code << 6) | (b & 0x3F);
        if (--m_need == 0) {
            // Shortest forms only, and no surrogates.
            constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
            m_wellFormed = m_code >= kLeast[m_length] && m_code <= 0x10FFFF &&
                           !(m_code >= 0xD800 && m_code <= 0xDFFF);
        }
    }
    return m_wellFormed;
}

bool Utf8Scan::MayReadAsUtf8() const {
    return m_wellFormed && m_need == 0 && m_nonAscii;
}

// A file that is no CP932 but is UTF-8 was written by a UTF-8 editor (most on Linux): read
// as what it is, it keeps its Japanese instead of turning into U+FFFD. The UTF-8 scan comes
// first: it is quick, and CP932 Japanese almost never passes it.
bool ReadsAsUtf8(std::string_view bytes) {
    Utf8Scan scan;
    if (!scan.Take(bytes) || !scan.MayReadAsUtf8()) {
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

cp932::EncodeResult EncodeTemplateUtf16(std::u16string_view text) {
    // Straight from the UTF-16, a line at a time: no UTF-8 is made. A line end is never
    // half of a surrogate pair, so the runs between them hold whole characters.
    cp932::Encoder encoder;
    cp932::EncodeResult result;
    const std::size_t size = text.size();
    // No unit gives more than two bytes: the bytes never move as they grow, and the room
    // never written is never touched.
    result.bytes.reserve(2 * size);
    std::size_t at = 0;
    while (at < size) {
        std::size_t end = at;
        // Four units at a time while none can be a line end: none below U+000E, none of
        // U+2028 and U+2029 (word tricks that never miss one; a unit they flag is looked at).
        constexpr std::uint64_t kOnes = 0x0001000100010001ull;
        constexpr std::uint64_t kHighs = 0x8000800080008000ull;
        while (end + 4 <= size) {
            std::uint64_t word = 0;
            std::memcpy(&word, text.data() + end, sizeof word);
            const std::uint64_t separators = (word ^ 0x2028 * kOnes) & ~kOnes;
            if (((((word - 0x000E * kOnes) & ~word) | ((separators - kOnes) & ~separators)) &
                 kHighs) != 0) {
                break;
            }
            end += 4;
        }
        while (end < size) {
            const char16_t c = text[end];
            // The line and paragraph separators a text area holds between lines, too.
            if ((c <= u'\r' && (c == u'\r' || c == u'\n')) || (c | 1) == 0x2029) {
                break;
            }
            ++end;
        }
        encoder.AppendUtf16(text.substr(at, end - at), result.bytes);
        if (end == size) {
            break;
        }
        at = text[end] == u'\r' && end + 1 < size && text[end + 1] == u'\n' ? end + 2 : end + 1;
        result.bytes += "\r\n";
    }
    result.unmappable = encoder.TakeUnmappable();
    return result;
}

std::size_t AppendTemplateAsCp932(std::string_view bytes, bool more, cp932::Encoder& encoder,
                                  std::string& out) {
    // WithCrLf's rule on the bytes: CR and LF are single bytes in CP932, never part of a
    // pair, so the runs between the line ends that change reencode on their own. A
    // "\r\n" already in place stays inside a run.
    std::size_t at = 0;
    const std::size_t size = bytes.size();
    LineEndsToChange lineEnds(bytes);
    while (at < size) {
        const std::size_t end = lineEnds.From(at);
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

}  // namespace brevalo
