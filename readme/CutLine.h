#pragma once
// The separator lines that frame the header and the body of a ReadMe.

#include <string>
#include <string_view>

#include "common/Expected.h"

namespace brevalo {

enum class CutLineError { NotANumber, Overflow };

// The separator line of count units, or why the count text is unusable.
Expected<std::string, CutLineError> MakeCutLine(std::string_view countText, std::string_view unit);

// A count the defaults dialog stores: a whole number from 0 to 999 in half-width digits,
// nothing else (no blanks, sign, point or exponent, though MakeCutLine reads those).
bool IsWholeCount(std::string_view countText);

inline constexpr std::string_view kCutLine1Unit = "_/";
inline constexpr std::string_view kCutLine2Unit = "-";

// The two counts as the defaults dialog names them (and messages quote them), and the
// counts it offers before any is stored.
inline constexpr std::string_view kCutLine1Caption = "区切り（ ＿/ ）の数";
inline constexpr std::string_view kCutLine2Caption = "区切り（ － ）の数";
inline constexpr std::string_view kCutLine1Offered = "40";
inline constexpr std::string_view kCutLine2Offered = "80";

}  // namespace brevalo
