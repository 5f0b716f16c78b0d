#include <gtest/gtest.h>

#include <optional>

#include "common/CheckState.h"

namespace brevalo {
namespace {

// The one place that knows which numbers are states: the settings file, the drafts and the
// check boxes all go through it, so a number outside 0 to 2 can never reach a rule.
TEST(CheckState, OnlyZeroToTwoNameAState) {
    const struct {
        long number;
        std::optional<CheckState> state;
    } cases[] = {
        {0, CheckState::Unchecked}, {1, CheckState::Checked}, {2, CheckState::Grayed},
        {-1, std::nullopt},         {3, std::nullopt},        {-2147483648L, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(CheckStateFromNumber(c.number), c.state);
        if (c.state) {
            EXPECT_EQ(CheckStateNumber(*c.state), c.number);
        }
    }
    EXPECT_TRUE(IsChecked(CheckState::Checked));
    EXPECT_FALSE(IsChecked(CheckState::Grayed));
    EXPECT_FALSE(IsChecked(CheckState::Unchecked));
}

}  // namespace
}  // namespace brevalo
