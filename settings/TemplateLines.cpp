#include "settings/TemplateLines.h"

#include <algorithm>
#include <array>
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

// Every LF has its CR before it and there are as many CRs: no lone CR or LF, which the text
// would hold as a line end written back as CR LF.
bool OnlyCrLf(std::string_view bytes, std::size_t from, std::size_t end) {
    const char* const begin = bytes.data();
    const auto crs = std::count(begin + from, begin + end, '\r');
    std::ptrdiff_t lfs = 0;
    for (const char* at = begin + from; at != begin + end; ++at, ++lfs) {
        at = static_cast<const char*>(
            std::memchr(at, '\n', static_cast<std::size_t>(begin + end - at)));
        if (at == nullptr) {
            break;
        }
        if (at == begin || at[-1] != '\r') {
            return false;
        }
    }
    return crs == lfs;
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

// The characters in bytes that come back to themselves, or nothing when one of them is
// altered by a text area.
std::optional<std::size_t> Characters(std::string_view bytes, const AlteredCharacters& altered) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < bytes.size(); ++characters) {
        const std::size_t length = cp932::CharLengthAt(bytes, i);
        if (length == 1
                ? altered.single[static_cast<unsigned char>(bytes[i])]
                : !altered.pairs.empty() && std::find(altered.pairs.begin(), altered.pairs.end(),
                                                      bytes.substr(i, 2)) != altered.pairs.end()) {
            return std::nullopt;
        }
        i += length;
    }
    return characters;
}

}  // namespace

std::optional<TemplateLines> TemplateLines::OfFile(std::string bytes, std::size_t room) {
    if (ReadsAsUtf8(bytes)) {
        return std::nullopt;  // the area shows its UTF-8
    }
    TemplateLines lines;
    const AlteredCharacters altered;
    cp932::Encoder encoder;
    std::string again;
    const std::string_view all(bytes);
    for (std::size_t at = 0; at < all.size();) {
        const std::size_t end = PieceEnd(all, at);
        const std::string_view piece = all.substr(at, end - at);
        lines.m_marks.push_back(Mark{lines.m_lines - 1, at});
        if (!OnlyCrLf(all, at, end)) {
            return std::nullopt;
        }
        // A piece ends just after an LF, so no character or CR LF is cut between two.
        again.clear();
        (void)AppendTemplateAsCp932(piece, false, encoder, again);
        if (again != piece) {
            return std::nullopt;  // a byte no character stands for, or one of a pair's twins
        }
        const std::optional<std::size_t> characters = Characters(piece, altered);
        if (!characters) {
            return std::nullopt;
        }
        const auto ends = static_cast<std::size_t>(std::count(piece.begin(), piece.end(), '\n'));
        lines.m_lines += ends;
        lines.m_units += *characters - ends;  // CR LF is one line end
        at = end;
    }
    if (!encoder.TakeUnmappable().empty()) {
        return std::nullopt;
    }
    lines.m_bytes = std::move(bytes);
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
    if (first > last || last >= m_lines) {
        return std::nullopt;
    }
    const std::size_t from = LineStart(first);
    const std::size_t to = LineEnd(last);
    const bool same = std::string_view(m_bytes).substr(from, to - from) == piece;
    if (!same) {
        // In place: only the bytes after the lines move, into memory already touched.
        m_bytes.replace(from, to - from, piece);
    }
    m_marks.clear();
    m_lines = 0;
    return same;
}

}  // namespace brevalo
