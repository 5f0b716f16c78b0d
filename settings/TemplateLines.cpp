#include "settings/TemplateLines.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

#include "codepage/Cp932.h"
#include "settings/TemplateFile.h"

namespace brevalo {

namespace {

// Bytes looked at per step and between two marks; a step ends just after a line end.
constexpr std::size_t kPiece = 64 * 1024;

std::size_t PieceEnd(std::string_view bytes, std::size_t from) {
    if (bytes.size() - from <= kPiece) {
        return bytes.size();
    }
    const void* lf = std::memchr(bytes.data() + from + kPiece, '\n', bytes.size() - from - kPiece);
    return lf == nullptr
               ? bytes.size()
               : static_cast<std::size_t>(static_cast<const char*>(lf) - bytes.data()) + 1;
}

// Every CR has its LF after it: a lone CR would be a line end the text area does not hold as
// one. LFs on their own are line ends, written back as CR LF.
bool NoLoneCr(std::string_view bytes, std::size_t from, std::size_t end) {
    const char* const begin = bytes.data();
    for (const char* at = begin + from;; ++at) {
        at = static_cast<const char*>(
            std::memchr(at, '\r', static_cast<std::size_t>(begin + end - at)));
        if (at == nullptr) {
            return true;
        }
        if (at + 1 == begin + end || at[1] != '\n') {
            return false;
        }
    }
}

// The bytes of the characters a text area's plain text gives back as others (U+00A0 as a
// space, the separators and frame marks as line ends), where CP932 holds them: in bytes that
// come back to themselves only these bytes stand for them.
struct AlteredCharacters {
    std::array<bool, 256> single{};
    std::vector<std::string> pairs;

    AlteredCharacters() {
        for (const char* c : {"\u00A0", "\u2028", "\u2029", "\uFDD0", "\uFDD1"}) {
            const cp932::EncodeResult bytes = cp932::Encode(c);
            if (!bytes.unmappable.empty()) {
                continue;
            }
            if (bytes.bytes.size() == 1) {
                single[static_cast<unsigned char>(bytes.bytes[0])] = true;
            } else {
                pairs.push_back(bytes.bytes);
            }
        }
    }
};

struct Counts {
    std::size_t characters = 0;
    std::size_t ends = 0;  // LFs
};

// The characters of bytes written as CP932 and their line ends, or nothing when one of the
// characters is altered by a text area. Eight ASCII bytes at a time: each decodes to itself,
// never to an altered character, and only LF among them is a line end.
std::optional<Counts> Count(std::string_view bytes, const AlteredCharacters& altered) {
    constexpr std::uint64_t kLows = 0x7F7F7F7F7F7F7F7Full;
    constexpr std::uint64_t kHighs = 0x8080808080808080ull;
    constexpr std::uint64_t kLfs = 0x0A0A0A0A0A0A0A0Aull;
    Counts counts;
    const std::size_t size = bytes.size();
    for (std::size_t i = 0; i < size;) {
        if (i + 8 <= size) {
            std::uint64_t word = 0;
            std::memcpy(&word, bytes.data() + i, sizeof word);
            if ((word & kHighs) == 0) {
                // The high bit of each byte of the word that is LF, and of no other.
                const std::uint64_t x = word ^ kLfs;
                const std::uint64_t lfs = ~(((x & kLows) + kLows) | x) & kHighs;
                counts.ends += static_cast<std::size_t>(std::popcount(lfs));
                counts.characters += 8;
                i += 8;
                continue;
            }
        }
        const std::size_t length = cp932::CharLengthAt(bytes, i);
        if (length == 1
                ? altered.single[static_cast<unsigned char>(bytes[i])]
                : !altered.pairs.empty() && std::find(altered.pairs.begin(), altered.pairs.end(),
                                                      bytes.substr(i, 2)) != altered.pairs.end()) {
            return std::nullopt;
        }
        counts.ends += bytes[i] == '\n';
        ++counts.characters;
        i += length;
    }
    return counts;
}

// The CP932 of a piece of a UTF-8 template's text, every line end CR LF: the piece holds no
// lone CR, and ends just after an LF, so no character is cut.
void AppendUtf8Lines(std::string_view piece, cp932::Encoder& encoder, std::string& out) {
    for (std::size_t at = 0; at < piece.size();) {
        const std::size_t lf = piece.find('\n', at);
        const std::size_t end = lf == std::string_view::npos ? piece.size() : lf;
        const std::size_t run = end > at && piece[end - 1] == '\r' ? end - 1 : end;
        encoder.Append(piece.substr(at, run - at), out);
        if (lf == std::string_view::npos) {
            break;
        }
        out += "\r\n";
        at = lf + 1;
    }
}

}  // namespace

std::optional<TemplateLines> TemplateLines::OfFile(std::string bytes, std::size_t room) {
    // The area shows a UTF-8 file's text as UTF-8.
    const bool utf8 = ReadsAsUtf8(bytes);
    TemplateLines lines;
    const AlteredCharacters altered;
    cp932::Encoder encoder;
    std::string again;
    // The bytes written again, from the first piece that is not written as itself on.
    std::string rewritten;
    bool own = true;
    const std::string_view all(bytes);
    for (std::size_t at = 0; at < all.size();) {
        const std::size_t end = PieceEnd(all, at);
        const std::string_view piece = all.substr(at, end - at);
        lines.m_marks.push_back(Mark{lines.m_lines - 1, own ? at : rewritten.size()});
        // A piece ends just after an LF, so no character or CR LF is cut between two.
        again.clear();
        if (utf8) {
            AppendUtf8Lines(piece, encoder, again);
        } else {
            (void)AppendTemplateAsCp932(piece, false, encoder, again);
        }
        // A CP932 piece written as itself has no lone CR: that would have become CR LF.
        if ((utf8 || again != piece) && !NoLoneCr(all, at, end)) {
            return std::nullopt;
        }
        if (own && again != piece) {
            // LF line ends, one of a pair's twins or UTF-8: the text's bytes are no longer
            // the file's. Most of what follows is copied, and LFs grow, so a little more room.
            own = false;
            rewritten.reserve(all.size() + all.size() / 16 + room);
            rewritten.append(all.substr(0, at));
        }
        const std::optional<Counts> counts = Count(again, altered);
        if (!counts) {
            return std::nullopt;
        }
        lines.m_lines += counts->ends;
        lines.m_units += counts->characters - counts->ends;  // CR LF is one line end
        if (!own) {
            rewritten += again;
        }
        at = end;
    }
    if (!encoder.TakeUnmappable().empty()) {
        return std::nullopt;  // a byte no character stands for
    }
    lines.m_bytes = own ? std::move(bytes) : std::move(rewritten);
    lines.m_ownBytes = own;
    lines.m_bytes.reserve(lines.m_bytes.size() + room);
    return lines;
}

std::size_t TemplateLines::LineStart(std::size_t line) const {
    const auto after = std::upper_bound(m_marks.begin(), m_marks.end(), line,
                                        [](std::size_t l, const Mark& m) { return l < m.line; });
    if (after == m_marks.begin()) {
        return 0;
    }
    const Mark& mark = *(after - 1);
    std::size_t offset = mark.offset;
    for (std::size_t l = mark.line; l < line; ++l) {
        const void* lf = std::memchr(m_bytes.data() + offset, '\n', m_bytes.size() - offset);
        offset = static_cast<std::size_t>(static_cast<const char*>(lf) - m_bytes.data()) + 1;
    }
    return offset;
}

std::size_t TemplateLines::LineEnd(std::size_t line) const {
    const std::size_t start = LineStart(line);
    const void* lf = std::memchr(m_bytes.data() + start, '\n', m_bytes.size() - start);
    // The CR before the LF ends the line's own bytes.
    return lf == nullptr
               ? m_bytes.size()
               : static_cast<std::size_t>(static_cast<const char*>(lf) - m_bytes.data()) - 1;
}

std::optional<bool> TemplateLines::Splice(std::size_t first, std::size_t last,
                                          std::string_view piece) {
    if (m_spliced || first > last || last >= m_lines) {
        return std::nullopt;
    }
    const std::size_t from = LineStart(first);
    const std::size_t to = LineEnd(last);
    const bool same = std::string_view(m_bytes).substr(from, to - from) == piece;
    Undo undo{from, piece.size(), std::string(), 0, !same};
    if (!same) {
        undo.replaced = m_bytes.substr(from, to - from);
        // In place: only the bytes after the lines move, into memory already touched.
        m_bytes.replace(from, to - from, piece);
    }
    undo.size = m_bytes.size();
    m_spliced = std::move(undo);
    return same;
}

std::string TemplateLines::TakeBytes() {
    return std::move(m_bytes);
}

bool TemplateLines::GiveBack(std::string bytes) {
    if (!m_spliced || bytes.size() != m_spliced->size) {
        return false;
    }
    // Only the spliced lines differ from the bytes the marks were made for.
    if (m_spliced->changed) {
        bytes.replace(m_spliced->from, m_spliced->piece, m_spliced->replaced);
    }
    m_bytes = std::move(bytes);
    m_spliced.reset();
    return true;
}

}  // namespace brevalo
