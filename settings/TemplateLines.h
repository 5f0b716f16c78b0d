#pragma once
// A template file's bytes that are exactly what Store would write for the text they show,
// with their lines found again quickly, so that an edit of a few lines is written by
// replacing only those lines' bytes instead of encoding the whole text again.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brevalo {

class TemplateLines {
public:
    // The file's bytes as their own encoding: CP932 (not read as UTF-8) whose every
    // character decodes to one UTF-16 unit that encodes back to the same bytes, every line
    // end CR LF, and no character a text area's plain text turns into another (U+00A0, the
    // line and paragraph separators, U+FDD0 and U+FDD1). Then line n of the bytes is block n
    // of a text area filled with them. Anything else gives nothing. `room` more bytes are
    // kept ready behind them, so that lines spliced in that add up to no more than that move
    // the bytes after them within the same memory: new memory is page faults.
    static std::optional<TemplateLines> OfFile(std::string bytes, std::size_t room = 0);

    // Lines, as blocks: one more than the line ends.
    std::size_t lines() const { return m_lines; }
    // UTF-16 units of the text they show, a line end counted as one.
    std::size_t units() const { return m_units; }

    // Replaces lines first..last (inclusive, with the line ends between them but not the
    // one after `last`) by `piece`, the encoding of the new lines' text without a line end
    // after it: true when the piece is exactly the bytes it replaces, nothing (and no
    // change) when the lines are not all there. The lines are not found again after a
    // splice: the bytes are for taking.
    std::optional<bool> Splice(std::size_t first, std::size_t last, std::string_view piece);

    const std::string& bytes() const { return m_bytes; }
    std::string TakeBytes() && { return std::move(m_bytes); }

private:
    struct Mark {
        std::size_t line = 0;
        std::size_t offset = 0;  // of that line's first byte
    };

    TemplateLines() = default;
    std::size_t LineStart(std::size_t line) const;
    // Just before the line end after `line`, or the end of the bytes.
    std::size_t LineEnd(std::size_t line) const;

    std::string m_bytes;
    std::vector<Mark> m_marks;  // a line start every so many bytes, by line
    std::size_t m_lines = 1;
    std::size_t m_units = 0;
};

}  // namespace brevalo
