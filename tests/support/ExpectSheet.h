#pragma once
// Comparing two sheets field by field in a test.

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <variant>

#include "readme/ReadMeSheet.h"
#include "readme/SheetFields.h"

namespace brevalo::test {

// Compares every field of two sheets, naming the ones that differ.
inline void ExpectSheet(const ReadMeSheet& got, const ReadMeSheet& want) {
    for (const SheetField& field : kSheetFields) {
        const std::string name(field.name);
        std::visit(
            [&](auto member) {
                if constexpr (std::is_same_v<decltype(member), Choice ReadMeSheet::*>) {
                    EXPECT_EQ((got.*member).index, (want.*member).index) << name << ".index";
                    EXPECT_EQ((got.*member).text, (want.*member).text) << name << ".text";
                } else {
                    EXPECT_EQ(got.*member, want.*member) << name;
                }
            },
            field.member);
    }
}

}  // namespace brevalo::test
