// The table of sheet fields against ReadMeSheet itself.
#include <gtest/gtest.h>

#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "readme/SheetFields.h"

namespace brevalo {
namespace {

// Converts to any member's type, to count the members of an aggregate by how many
// initialisers it takes.
struct AnyMember {
    template <typename T>
    operator T() const;  // NOLINT: never called, only named in unevaluated braces
};

template <typename T, typename... Members>
constexpr std::size_t MemberCount() {
    if constexpr (requires { T{Members{}..., AnyMember{}}; }) {
        return MemberCount<T, Members..., AnyMember>();
    } else {
        return sizeof...(Members);
    }
}

// Every member but the waiting template bytes is a field of the table.
static_assert(MemberCount<ReadMeSheet>() == kSheetFields.size() + 1,
              "a member of ReadMeSheet is missing from kSheetFields, or one is there twice");

TEST(SheetFields, EachMemberOnceUnderItsOwnName) {
    std::set<std::string_view> names;
    for (const SheetField& field : kSheetFields) {
        EXPECT_TRUE(names.insert(field.name).second) << field.name << " twice";
    }
    // Distinct members: marking one field of a blank sheet changes that field alone.
    for (const SheetField& field : kSheetFields) {
        SCOPED_TRACE(std::string(field.name));
        ReadMeSheet marked;
        std::visit(
            [&](auto member) {
                using Value = std::remove_reference_t<decltype(marked.*member)>;
                if constexpr (std::is_same_v<Value, std::string>) {
                    marked.*member = field.name;
                } else if constexpr (std::is_same_v<Value, CheckState>) {
                    marked.*member = CheckState::Grayed;  // no box's blank state
                } else {
                    marked.*member = Choice{7, std::string(field.name)};
                }
            },
            field.member);
        std::size_t changed = 0;
        for (const SheetField& other : kSheetFields) {
            std::visit(
                [&](auto member) {
                    if (!(marked.*member == ReadMeSheet{}.*member)) {
                        ++changed;
                    }
                },
                other.member);
        }
        EXPECT_EQ(changed, 1u);
    }
}

TEST(SheetFields, KindsFitTheMembersAndOnlyTemplatesWait) {
    for (const SheetField& field : kSheetFields) {
        SCOPED_TRACE(std::string(field.name));
        switch (field.kind) {
            case FieldKind::Check:
                EXPECT_TRUE(std::holds_alternative<CheckState ReadMeSheet::*>(field.member));
                break;
            case FieldKind::Choice:
                EXPECT_TRUE(std::holds_alternative<Choice ReadMeSheet::*>(field.member));
                break;
            default:
                EXPECT_TRUE(std::holds_alternative<std::string ReadMeSheet::*>(field.member));
        }
        EXPECT_EQ(field.kind == FieldKind::Template, field.waiting != nullptr);
        EXPECT_GE(field.page, 1);
        EXPECT_LE(field.page, 5);
        // Named as the design names controls: its kind's prefix, then the field.
        const std::string_view prefix = field.kind == FieldKind::Check    ? "chk"
                                        : field.kind == FieldKind::Choice ? "cmb"
                                                                          : "txt";
        EXPECT_EQ(field.name.substr(0, 3), prefix);
    }
}

// A box that enables a field is a check box of the sheet on the same page, just before it.
TEST(SheetFields, EachEnablingBoxStandsJustBeforeItsFieldOnItsPage) {
    for (std::size_t i = 0; i < kSheetFields.size(); ++i) {
        const SheetField& field = kSheetFields[i];
        SCOPED_TRACE(std::string(field.name));
        if (field.box.empty()) {
            EXPECT_FALSE(field.boxInverted);
            continue;
        }
        EXPECT_TRUE(IsText(field.kind));
        ASSERT_GT(i, 0u);
        const SheetField& box = kSheetFields[i - 1];
        EXPECT_EQ(box.name, field.box);
        EXPECT_EQ(box.kind, FieldKind::Check);
        EXPECT_EQ(box.page, field.page);
    }
}

}  // namespace
}  // namespace brevalo
