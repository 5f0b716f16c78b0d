/*
 * Defines the literals as compile-time views without line ends, which whoever writes them has to
 * add. Full-width and half-width forms, inner blanks and trailing spaces are all part of the text,
 * so tidying one changes the bytes of the ReadMe.
 */
#pragma once
// The fixed wording of a ReadMe: every heading and literal line of the layout, in one place
// for the writer (ReadMeLayout.cpp) and the reader (ReadMeParse.cpp).

#include <string_view>

namespace brevalo::wording {

// The headings from here to kUnInstallHeading each take 16 columns, counting full-width characters
// as two and half-width ones as one, so that values beside them line up. The next one adds up as 2
// + 2 + 7 + 3 + 2. A new heading should be padded to the same width.
inline constexpr std::string_view kSoftNameHeading = "【  ソフト名  】";
inline constexpr std::string_view kVersionHeading = "【  ﾊﾞｰｼﾞｮﾝ   】";
inline constexpr std::string_view kArcNameHeading = "【  ｱｰｶｲﾌﾞ名  】";
inline constexpr std::string_view kMakerHeading = "【\u3000作\u3000\u3000者\u3000】";
inline constexpr std::string_view kDeveHeading = "【\u3000 開発OS \u3000】";
inline constexpr std::string_view kConfirmHeading = "【 動作確認OS 】";
inline constexpr std::string_view kSoftTypeHeading = "【 ソフト種別 】";
inline constexpr std::string_view kPublicationHeading = "【\u3000発 表 日  】";
inline constexpr std::string_view kLastUpdateHeading = "【 最終更新日 】";
inline constexpr std::string_view kReprintingHeading = "【\u3000転\u3000\u3000載\u3000】";
inline constexpr std::string_view kDistributeHeading = "【\u3000再 配 布\u3000】";
inline constexpr std::string_view kRuntimeHeading = "【必要な ﾗﾝﾀｲﾑ】";
inline constexpr std::string_view kWWWHeading = "【ホームページ】";
inline constexpr std::string_view kSupportHeading = "【 ｻﾎﾟｰﾄﾍﾟｰｼﾞ 】";
inline constexpr std::string_view kMailHeading = "【\u3000 メール\u3000 】";
inline constexpr std::string_view kIntroHeading = "【 特徴・紹介 】";
inline constexpr std::string_view kInstallHeading = "【 ｲﾝｽﾄｰﾙ方法 】";
inline constexpr std::string_view kUnInstallHeading = "【ｱﾝｲﾝｽﾄｰﾙ方法】";

inline constexpr std::string_view kPaymentHeading = "【\u3000送金方法\u3000】";
inline constexpr std::string_view kMoneyHeading = "<<<\u3000金\u3000額\u3000>>>";
inline constexpr std::string_view kVectorHeading =
    "<<<\u3000Vectorのシェアレジから送金が可能です\u3000>>>";
// The blanks on both sides, the trailing one of kVectorClose included, belong to the literals.
inline constexpr std::string_view kVectorOpen = " [ ";
inline constexpr std::string_view kVectorClose = " ] ";
inline constexpr std::string_view kRemitHeading =
    "<<<\u3000お近くの金融機関から振り込むことが可能です\u3000>>>";
inline constexpr std::string_view kLetterHeading =
    "<<<\u3000現金書留を使って送金することが可能です\u3000>>>";
inline constexpr std::string_view kLetterNote = "注）現金書留用の封筒は郵便局で販売されています。";

// Differs from kResponsibilityHeading only by the blanks inside the brackets, so the two must
// never be compared with spaces trimmed or ignored.
inline constexpr std::string_view kOwnResponsibilityHeading = "【著作権・免責】";
inline constexpr std::string_view kResponsibilityHeading = "【 著作権・免責 】";
// The two halves bring their own blanks, so the text put between them needs none.
inline constexpr std::string_view kCopyrightBefore = "・このソフトは ";
inline constexpr std::string_view kCopyrightAfter = " に著作権があります。";
// The standard text after the copyright line, broken exactly where the program always did.
inline constexpr std::string_view kResponsibilityLines[] = {
    "・ソフト、及び付属テキストは、著作権法および著作権に関する条約をはじめ､その",
    "他の無体財産権に関する法律ならびに条約によって保護されています｡",
    "・作者に認められている場合を除き､このソフトを､第三者に有償で提供することはこれらに違",
    "反することになりますのでご注意ください｡ ",
    "・ソフトを使用したことにより生じたいかなる障害､損害において作者は一切責任を負わ",
    "ないものとします｡各自の責任において使用してください｡",
    "・又、作者はバグが発見された場合においても、その修正、バージョンアップの義務を負わな",
    "いものとします｡",
};

}  // namespace brevalo::wording
