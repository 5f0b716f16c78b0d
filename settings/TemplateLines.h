#pragma once
// What Store would write for the text a template file shows (most often the file's own
// bytes), with their lines found again quickly, so that an edit of a few lines is written by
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
    // The bytes Store writes for the text of a file (as DecodeTemplate reads it) whose every
    // character is one UTF-16 unit that CP932 holds, every line end CR LF or LF, and no
    // character a text area's plain text turns into another (U+00A0, the line and paragraph
    // separators, U+FDD0 and U+FDD1): the file's own bytes, or with LF line ends, NEC's twins
    // of IBM's pairs or UTF-8 the text written again. Then line n of the bytes is block n of
    // a text area filled with the file. Anything else gives nothing. `room` more bytes are
    // kept ready behind them, so that lines spliced in that add up to no more than that move
    // the bytes after them within the same memory: new memory is page faults.
    static std::optional<TemplateLines> OfFile(std::string bytes, std::size_t room = 0);

    // Lines, as blocks: one more than the line ends.
    std::size_t lines() const { return m_lines; }
    // UTF-16 units of the text they show, a line end counted as one.
    std::size_t units() const { return m_units; }
    // The bytes are the file's own, not its text written again.
    bool ownBytes() const { return m_ownBytes; }

    // Replaces lines first..last (inclusive, with the line ends between them but not the
    // one after `last`) by `piece`, the encoding of the new lines' text without a line end
    // after it: true when the piece is exactly the bytes it replaces, nothing (and no
    // change) when the lines are not all there, or a splice was made and not given back:
    // the lines are then not found again, the bytes are for taking.
    std::optional<bool> Splice(std::size_t first, std::size_t last, std::string_view piece);
    // The spliced bytes handed back unused (an OK answered No or failed) are the lines they
    // were before the splice again, so the next edit splices too; false when they are not the
    // bytes taken.
    bool GiveBack(std::string bytes);
    // Spliced, and the bytes not given back.
    bool taken() const { return m_spliced.has_value(); }

    const std::string& bytes() const { return m_bytes; }
    std::string TakeBytes();

private:
    struct Mark {
        std::size_t line = 0;
        std::size_t offset = 0;  // of that line's first byte
    };

    TemplateLines() = default;
    std::size_t LineStart(std::size_t line) const;
    // Just before the line end after `line`, or the end of the bytes.
    std::size_t LineEnd(std::size_t line) const;

    struct Undo {
        std::size_t from = 0;
        std::size_t piece = 0;  // the spliced piece's length
        std::string replaced;   // the bytes it replaced
        std::size_t size = 0;   // of the spliced bytes
        bool changed = false;
    };

    std::string m_bytes;
    bool m_ownBytes = true;
    std::optional<Undo> m_spliced;
    std::vector<Mark> m_marks;  // a line start every so many bytes, by line
    std::size_t m_lines = 1;
    std::size_t m_units = 0;
};

}  // namespace brevalo
