#include "settings/TemplateSource.h"

#include <algorithm>
#include <utility>

#include "fileutil/FilePieces.h"

namespace brevalo {

namespace {

constexpr std::size_t kPiece = FilePieces::kPieceBytes;

bool IsUtf8Continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The same for template bytes held whole.
void AppendWholeCp932(std::string_view bytes, cp932::Encoder& encoder, std::string& out,
                      const std::function<bool()>& pieceDone) {
    if (ReadsAsUtf8(bytes)) {
        const std::string text = DecodeTemplate(bytes);
        std::string_view rest(text);
        while (!rest.empty()) {
            std::size_t length = std::min(kPiece, rest.size());
            while (length < rest.size() && IsUtf8Continuation(rest[length])) {
                ++length;  // a piece ends between two characters
            }
            encoder.Append(rest.substr(0, length), out);
            rest.remove_prefix(length);
            if (!pieceDone()) {
                return;
            }
        }
        return;
    }
    while (!bytes.empty()) {
        const std::size_t length = std::min(kPiece, bytes.size());
        // A full piece always gives up all but its last byte.
        bytes.remove_prefix(
            AppendTemplateAsCp932(bytes.substr(0, length), length < bytes.size(), encoder, out));
        if (!pieceDone()) {
            return;
        }
    }
}

}  // namespace

TemplateSource TemplateSource::OfFile(TemplateHandle checked) {
    TemplateSource source;
    source.m_state = std::make_shared<const TemplateHandle>(std::move(checked));
    return source;
}

const std::string& TemplateSource::path() const {
    return m_state->path();
}

bool TemplateSource::SameCheckedFile(const TemplateSource& other) const {
    if (!m_state || !other.m_state || m_state->path() != other.m_state->path()) {
        return false;
    }
    const auto& checked = m_state->checkedIdentity();
    return checked && checked == other.m_state->checkedIdentity() && Check().ok();
}

IoStatus TemplateSource::Check() const {
    return m_state->Unchanged();
}

Expected<std::string, IoError> TemplateSource::Bytes() const {
    return m_state->ReadWhenNeeded();
}

Expected<std::string, IoError> TemplateSource::Text() const {
    auto bytes = Bytes();
    if (!bytes) {
        return MakeUnexpected(std::move(bytes).error());
    }
    return DecodeTemplate(*bytes);
}

IoStatus TemplateSource::AppendCp932(cp932::Encoder& encoder, std::string& out,
                                     const std::function<bool()>& pieceDone) const {
    const TemplateHandle& file = *m_state;
    if (IoStatus same = file.Unchanged(); same.failed()) {
        return same;
    }
    auto pieces = FilePieces::Open(file.path(), kMaxTemplateBytes);
    if (!pieces) {
        return pieces.error();
    }
    // Whether the file reads as UTF-8 is known only from all of it; CP932 Japanese shows
    // it is not within its first bytes, so the scan seldom reads more than one piece.
    Utf8Scan scan;
    for (;;) {
        auto piece = pieces->Next();
        if (!piece) {
            return piece.error();
        }
        if (piece->empty() || !scan.Take(*piece)) {
            break;
        }
    }
    if (scan.MayReadAsUtf8()) {
        // Rare enough to be read whole, as the area would read it.
        auto bytes = Bytes();
        if (!bytes) {
            return bytes.error();
        }
        AppendWholeCp932(*bytes, encoder, out, pieceDone);
        return IoStatus::Success();
    }
    if (IoStatus rewound = pieces->Rewind(); rewound.failed()) {
        return rewound;
    }
    // A CR or a lead byte at the end of a piece waits for the piece after it, and goes with
    // that piece's first byte only: a piece gives up all but its last byte, so the two give
    // up at least the waiting one.
    std::string carry;
    for (;;) {
        auto piece = pieces->Next();
        if (!piece) {
            return piece.error();
        }
        if (piece->empty()) {
            break;
        }
        const std::string_view bytes = *piece;
        std::size_t from = 0;
        if (!carry.empty()) {
            carry += bytes[0];
            from = AppendTemplateAsCp932(carry, true, encoder, out) + 1 - carry.size();
        }
        const std::size_t took =
            from + AppendTemplateAsCp932(bytes.substr(from), true, encoder, out);
        carry.assign(bytes.substr(took));
        if (!pieceDone()) {
            return IoStatus::Success();
        }
    }
    if (!carry.empty()) {
        (void)AppendTemplateAsCp932(carry, false, encoder, out);
    }
    // Written while it was read, it is no longer the text of the reset.
    return file.Unchanged();
}

}  // namespace brevalo
