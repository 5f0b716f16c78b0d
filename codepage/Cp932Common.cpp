/*
 * Appends a code point to the ordered list only when the set newly accepts it.
 */
#include "codepage/Cp932Common.h"

namespace brevalo::cp932::detail {

void UnmappableList::Add(char32_t codePoint) {
    if (m_seen.insert(codePoint).second) {
        m_order.push_back(codePoint);
    }
}

}  // namespace brevalo::cp932::detail
