/*
 * Quotes a line for a message so that invisible differences show. The text is walked character by
 * character through CharacterLength while positions stay byte offsets, so the offset from
 * FirstDifference can be given to QuotedVisibly as keep, which cuts the text and then passes it
 * through Visible.
 */
#include "readme/ShownLine.h"

#include <algorithm>

namespace brevalo {

namespace {

bool IsContinuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The length of the UTF-8 character at `at`.
std::size_t CharacterLength(std::string_view text, std::size_t at) {
    // Starts at one byte, so the loops here move on even at a stray continuation byte.
    std::size_t end = at + 1;
    while (end < text.size() && IsContinuation(text[end])) {
        ++end;
    }
    return end - at;
}

}  // namespace

std::string Visible(std::string_view text) {
    std::string shown;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = CharacterLength(text, at);
        const std::string_view character = text.substr(at, length);
        if (character == " ") {
            shown += "␣";
        } else if (character == "\t") {
            shown += "→";
        } else if (character == "\r") {
            shown += "［CR］";
        } else if (character == "\u3000") {
            shown += "［全角スペース］";
        } else {
            shown += character;
        }
        at += length;
    }
    return shown;
}

std::size_t FirstDifference(std::string_view line, std::string_view reference) {
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t length = CharacterLength(line, at);
        // The size test comes first because substr throws past the end. For "abd" against "abc"
        // the result is 2.
        if (at >= reference.size() || line.substr(at, length) != reference.substr(at, length)) {
            return at;
        }
        at += length;
    }
    return at;
}

std::string QuotedVisibly(std::string_view text, std::size_t keep) {
    constexpr std::size_t kShortLine = 30;  // characters
    constexpr std::size_t kAfterDifference = 10;
    std::size_t characters = 0;
    std::size_t keptCharacters = 0;
    for (std::size_t at = 0; at < text.size(); at += CharacterLength(text, at)) {
        if (at <= keep) {
            keptCharacters = characters;
        }
        ++characters;
    }
    // With keep at byte 40 of an 80-byte ASCII line, keptCharacters is 40 and the limit max(30,
    // 50) = 50, so the differing character and nine more are shown. Characters are counted before
    // Visible makes them longer.
    const std::size_t limit = std::max(kShortLine, keptCharacters + kAfterDifference);
    std::size_t end = 0;
    for (std::size_t counted = 0; end < text.size() && counted < limit; ++counted) {
        end += CharacterLength(text, end);
    }
    if (end < text.size()) {
        return "「" + Visible(text.substr(0, end)) + "…」";
    }
    return "「" + Visible(text) + "」";
}

}  // namespace brevalo
