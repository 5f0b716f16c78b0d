// The check rule as one decision for both windows: only a checked box enables its field (an
// unchecked one, when inverted), and a grayed or unknown state leaves the field alone.
#include <gtest/gtest.h>

#include <optional>

#include "readme/ReadMeSheet.h"

namespace brevalo {
namespace {

TEST(CheckRule, OnlyCheckedAndUncheckedDecide) {
    const struct {
        CheckState state;
        bool inverted;
        std::optional<bool> enabled;
    } cases[] = {
        {CheckState::Checked, false, true},        {CheckState::Unchecked, false, false},
        {CheckState::Grayed, false, std::nullopt}, {CheckState::Checked, true, false},
        {CheckState::Unchecked, true, true},       {CheckState::Grayed, true, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << CheckStateNumber(c.state) << (c.inverted ? " inverted" : ""));
        EXPECT_EQ(FieldEnabledFor(c.state, c.inverted), c.enabled);
    }
}

}  // namespace
}  // namespace brevalo
