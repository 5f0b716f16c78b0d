// The check rule as one decision for both windows: only a checked box enables its field (an
// unchecked one, when inverted), and a grayed or unknown state leaves the field alone.
#include <gtest/gtest.h>

#include <optional>

#include "readme/ReadMeSheet.h"

namespace brevalo {
namespace {

TEST(CheckRule, OnlyCheckedAndUncheckedDecide) {
    const struct {
        int state;
        bool inverted;
        std::optional<bool> enabled;
    } cases[] = {
        {Checked, false, true},    {Unchecked, false, false}, {Grayed, false, std::nullopt},
        {Checked, true, false},    {Unchecked, true, true},   {Grayed, true, std::nullopt},
        {-1, false, std::nullopt}, {3, true, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.state << (c.inverted ? " inverted" : ""));
        EXPECT_EQ(FieldEnabledFor(c.state, c.inverted), c.enabled);
    }
}

}  // namespace
}  // namespace brevalo
