/*
 * Validates UTF-8 by alternating a fast ASCII skip with one decoded step, stopping at the first
 * ill-formed sequence.
 */
#include "codepage/Utf8.h"

#include "codepage/Cp932Common.h"

namespace brevalo {

bool IsValidUtf8(std::string_view bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        at += cp932::detail::AsciiPrefixLength(bytes.data() + at, bytes.size() - at);
        // NextUtf8 reads its first byte without a bounds check, so text ending in ASCII must leave
        // here.
        if (at == bytes.size()) {
            break;
        }
        const cp932::detail::Utf8Step step = cp932::detail::NextUtf8(bytes, at);
        if (!step.wellFormed) {
            return false;
        }
        at += step.length;
    }
    return true;
}

}  // namespace brevalo
