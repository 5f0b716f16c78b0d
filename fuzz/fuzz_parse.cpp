// Any bytes through ParseReadMe: it never crashes, and whatever it reads composes back to a
// file that reads as the same sheet, with the same fields held.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "readme/ReadMeLayout.h"
#include "readme/ReadMeParse.h"

namespace {

void Fail(const char* what) {
    std::fprintf(stderr, "fuzz_parse: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto fields = brevalo::ParseReadMe(bytes);
    if (!fields) {
        const brevalo::ReadMeParseFailure& failure = fields.error();
        if (failure.line == 0 || failure.expected.empty() || failure.found.empty()) {
            Fail("a failure does not say where and what");
        }
        return 0;
    }
    const brevalo::ReadMeSheet sheet = fields->Over(brevalo::ReadMeSheet{});
    // The composed text is UTF-8, which the reader takes as it is.
    const auto text = brevalo::ComposeReadMeText(sheet, "3", "2");
    if (!text) {
        Fail("a read sheet does not compose");
    }
    const auto again = brevalo::ParseReadMe(*text);
    if (!again) {
        Fail("the composed file of a read sheet does not read");
    }
    if (again->held != fields->held) {
        Fail("the composed file holds other fields");
    }
    if (!(again->Over(brevalo::ReadMeSheet{}) == sheet)) {
        Fail("the composed file reads as another sheet");
    }
    return 0;
}
