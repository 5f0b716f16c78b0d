#include "codepage/Cp932.h"

#include <algorithm>
#include <cstring>

#include "codepage/Cp932Common.h"
#include "codepage/Cp932Platform.h"

namespace brevalo::cp932 {

namespace {

using detail::RunProgress;

// ASCII runs at least this long are copied past the converter; shorter ones travel
// inside the converter's run, which costs less than another call.
constexpr std::size_t kAsciiBypass = 32;

// Runs are cut into pieces of this size so the output grows in modest steps.
constexpr std::size_t kPiece = 1u << 16;

unsigned char ByteAt(std::string_view text, std::size_t at) {
    return static_cast<unsigned char>(text[at]);
}

class Encoder {
public:
    explicit Encoder(std::string_view utf8) : m_in(utf8) {
        // No character takes more bytes in CP932 than in UTF-8, and "?" takes one byte
        // for every bad sequence of at least one byte. The slack covers a neighbour whose
        // UTF-8 is longer than the character it stands for.
        m_result.bytes.resize(utf8.size() + kSlack);
        m_out = m_result.bytes.data();
    }

    EncodeResult Run() {
        const std::size_t size = m_in.size();
        std::size_t at = 0;
        while (at < size) {
            const std::size_t ascii = detail::AsciiPrefixLength(m_in.data() + at, size - at);
            if (ascii > 0) {
                if (HasRun() && ascii < kAsciiBypass) {
                    at += ascii;
                    continue;
                }
                Flush(at);
                std::memcpy(m_out + m_written, m_in.data() + at, ascii);
                m_written += ascii;
                at += ascii;
                continue;
            }
            const detail::Utf8Step step = detail::NextUtf8(m_in, at);
            if (!step.wellFormed || detail::OutsideCp932(step.codePoint)) {
                Flush(at);
                PutUnmappable(step.codePoint);
            } else if (const char32_t neighbour = detail::WindowsNeighbour(step.codePoint);
                       neighbour != step.codePoint) {
                Flush(at);
                PutNeighbour(neighbour);
            } else if (!HasRun()) {
                m_runStart = at;
            }
            at += step.length;
        }
        Flush(size);
        m_result.bytes.resize(m_written);
        m_result.unmappable = m_unmappable.Take();
        return std::move(m_result);
    }

private:
    static constexpr std::size_t kNoRun = static_cast<std::size_t>(-1);
    static constexpr std::size_t kSlack = 4;

    bool HasRun() const { return m_runStart != kNoRun; }

    void Flush(std::size_t end) {
        if (!HasRun()) {
            return;
        }
        const std::size_t start = m_runStart;
        m_runStart = kNoRun;
        ConvertChecked(m_in.substr(start, end - start));
    }

    // Converts checked UTF-8; each character the converter refuses becomes "?".
    void ConvertChecked(std::string_view run) {
        std::size_t at = 0;
        while (at < run.size()) {
            const RunProgress progress = m_platform.Convert(run.substr(at), m_out + m_written);
            m_written += progress.written;
            at += progress.read;
            if (at >= run.size()) {
                break;
            }
            const detail::Utf8Step step = detail::NextUtf8(run, at);
            if (step.codePoint < 0x80) {
                // Only a converter that failed to open stops at ASCII.
                m_out[m_written++] = static_cast<char>(step.codePoint);
            } else {
                PutUnmappable(step.codePoint);
            }
            at += step.length;
        }
    }

    void PutNeighbour(char32_t neighbour) {
        char utf8[4];
        const std::size_t length = detail::PutUtf8(neighbour, utf8);
        ConvertChecked(std::string_view(utf8, length));
    }

    void PutUnmappable(char32_t codePoint) {
        m_out[m_written++] = '?';
        m_unmappable.Add(codePoint);
    }

    std::string_view m_in;
    EncodeResult m_result;
    char* m_out = nullptr;
    std::size_t m_written = 0;
    std::size_t m_runStart = kNoRun;
    detail::UnmappableList m_unmappable;
    detail::PlatformEncoder m_platform;
};

class Decoder {
public:
    explicit Decoder(std::string_view bytes) : m_in(bytes) {
        // Typical Japanese text grows by half (two bytes become three); Reserve() grows
        // it further when a piece needs more.
        m_out.resize(bytes.size() + bytes.size() / 2 + 16);
    }

    std::string Run() {
        const std::size_t size = m_in.size();
        std::size_t at = 0;
        while (at < size) {
            const std::size_t ascii = detail::AsciiPrefixLength(m_in.data() + at, size - at);
            if (ascii > 0) {
                if (HasRun() && ascii < kAsciiBypass) {
                    at += ascii;
                    continue;
                }
                Flush(at);
                Reserve(ascii);
                std::memcpy(m_out.data() + m_written, m_in.data() + at, ascii);
                m_written += ascii;
                at += ascii;
                continue;
            }
            const unsigned char b = ByteAt(m_in, at);
            if (detail::IsHalfWidthKatakanaByte(b)) {
                StartRun(at);
                at += 1;
            } else if (detail::IsLeadByte(b) && at + 1 < size &&
                       detail::IsTrailByte(ByteAt(m_in, at + 1))) {
                StartRun(at);
                at += 2;
            } else {
                // A byte CP932 never uses, or a lead byte without its trail byte; the byte
                // after it is read afresh.
                Flush(at);
                PutReplacement();
                at += 1;
            }
        }
        Flush(size);
        m_out.resize(m_written);
        return std::move(m_out);
    }

private:
    static constexpr std::size_t kNoRun = static_cast<std::size_t>(-1);

    bool HasRun() const { return m_runStart != kNoRun; }

    void StartRun(std::size_t at) {
        if (!HasRun()) {
            m_runStart = at;
        }
    }

    void Reserve(std::size_t extra) {
        const std::size_t needed = m_written + extra;
        if (needed > m_out.size()) {
            m_out.resize(std::max(needed, m_out.size() * 2));
        }
    }

    void Flush(std::size_t end) {
        if (!HasRun()) {
            return;
        }
        const std::size_t start = m_runStart;
        m_runStart = kNoRun;
        // Cut into pieces at character boundaries; a piece ends before a lead byte only
        // if that byte and its trail byte both fit.
        std::size_t at = start;
        while (at < end) {
            std::size_t pieceEnd = at;
            const std::size_t limit = std::min(end, at + kPiece);
            while (pieceEnd < limit) {
                const unsigned char b = ByteAt(m_in, pieceEnd);
                const std::size_t width = detail::IsLeadByte(b) ? 2 : 1;
                if (pieceEnd + width > limit && pieceEnd > at) {
                    break;
                }
                pieceEnd += width;
            }
            ConvertChecked(m_in.substr(at, pieceEnd - at));
            at = pieceEnd;
        }
    }

    // Converts checked CP932; each pair the converter refuses becomes U+FFFD.
    void ConvertChecked(std::string_view run) {
        std::size_t at = 0;
        while (at < run.size()) {
            Reserve(3 * (run.size() - at));
            const RunProgress progress =
                m_platform.Convert(run.substr(at), m_out.data() + m_written);
            m_written += progress.written;
            at += progress.read;
            if (at >= run.size()) {
                break;
            }
            const unsigned char b = ByteAt(run, at);
            if (b < 0x80) {
                // Only a converter that failed to open stops at single bytes.
                m_out[m_written++] = static_cast<char>(b);
                at += 1;
            } else if (detail::IsHalfWidthKatakanaByte(b)) {
                m_written += detail::PutUtf8(detail::kHalfWidthKatakanaFirst + (b - 0xA1u),
                                             m_out.data() + m_written);
                at += 1;
            } else {
                // A pair CP932 does not assign is one U+FFFD. An ASCII trail byte is read
                // afresh: losing it would cost a real character of the text.
                PutReplacement();
                at += ByteAt(run, at + 1) < 0x80 ? std::size_t{1} : std::size_t{2};
            }
        }
    }

    void PutReplacement() {
        Reserve(3);
        m_written += detail::PutUtf8(detail::kReplacement, m_out.data() + m_written);
    }

    std::string_view m_in;
    std::string m_out;
    std::size_t m_written = 0;
    std::size_t m_runStart = kNoRun;
    detail::PlatformDecoder m_platform;
};

}  // namespace

EncodeResult Encode(std::string_view utf8) {
    return Encoder(utf8).Run();
}

std::string Decode(std::string_view bytes) {
    return Decoder(bytes).Run();
}

}  // namespace brevalo::cp932
