#pragma once
// The fields of the sheet, written down once, in the order of ReadMeSheet: each field's name
// (also the object name of the control that holds it in the main window), what the window
// calls it, its member, what kind of value it is, the page it sits on and the check box that
// enables it. Whatever walks the whole sheet (putting and taking it, the enabling rules, each
// page's Tab order, the draft file, the marks of the preview, comparing sheets in tests, the
// fuzz targets) loops over this.

#include <array>
#include <string>
#include <string_view>
#include <variant>

#include "readme/ReadMeSheet.h"

namespace brevalo {

using SheetMember =
    std::variant<std::string ReadMeSheet::*, CheckState ReadMeSheet::*, Choice ReadMeSheet::*>;

enum class FieldKind {
    Line,      // a one-line text
    Amount,    // a one-line text whose "\" the window shows as the yen sign
    Lines,     // a multi-line text
    Template,  // a multi-line text that can wait as its template file's bytes
    Choice,    // a drop-down choice
    Check,     // a check box's state
};

inline constexpr bool IsText(FieldKind kind) {
    return kind != FieldKind::Choice && kind != FieldKind::Check;
}

struct SheetField {
    std::string_view name;     // the control's name
    std::string_view caption;  // what the window calls it, for messages
    SheetMember member;
    FieldKind kind;
    int page;  // of the main window, 1 to 5
    // The check box that enables the field (FieldEnabledFor), by its name; empty for none.
    std::string_view box = {};
    bool boxInverted = false;  // enabled while the box is unchecked
    // Where a Template field's waiting source goes in a sheet taken for Save; else null.
    TemplateSource WaitingTemplates::*waiting = nullptr;
};

inline constexpr auto kSheetFields = std::to_array<SheetField>({
    {"txtSoftName", "ソフト名", &ReadMeSheet::txtSoftName, FieldKind::Line, 1},
    {"txtVersion", "バージョン", &ReadMeSheet::txtVersion, FieldKind::Line, 1},
    {"txtArcName", "アーカイブ名", &ReadMeSheet::txtArcName, FieldKind::Line, 1},
    {"txtPublication", "発表日", &ReadMeSheet::txtPublication, FieldKind::Line, 1},
    {"txtLastUpdate", "更新日", &ReadMeSheet::txtLastUpdate, FieldKind::Line, 1},
    {"txtMaker", "作者", &ReadMeSheet::txtMaker, FieldKind::Line, 1},
    {"txtDeve", "開発OS", &ReadMeSheet::txtDeve, FieldKind::Line, 1},
    {"txtConfirm", "動作確認OS", &ReadMeSheet::txtConfirm, FieldKind::Line, 1},
    {"chkRuntime", "必要なランタイム", &ReadMeSheet::chkRuntime, FieldKind::Check, 1},
    {"txtRuntime", "必要なランタイム", &ReadMeSheet::txtRuntime, FieldKind::Line, 1, "chkRuntime"},
    {"cmbSoftType", "ソフト種別", &ReadMeSheet::cmbSoftType, FieldKind::Choice, 1},
    {"cmbReprinting", "転載", &ReadMeSheet::cmbReprinting, FieldKind::Choice, 1},
    {"cmbDistribute", "再配布", &ReadMeSheet::cmbDistribute, FieldKind::Choice, 1},
    {"chkWWW", "ホームページ", &ReadMeSheet::chkWWW, FieldKind::Check, 1},
    {"txtWWW", "ホームページ", &ReadMeSheet::txtWWW, FieldKind::Line, 1, "chkWWW"},
    {"chkSupport", "サポートページ", &ReadMeSheet::chkSupport, FieldKind::Check, 1},
    {"txtSupport", "サポートページ", &ReadMeSheet::txtSupport, FieldKind::Line, 1, "chkSupport"},
    {"chkMail", "メールアドレス", &ReadMeSheet::chkMail, FieldKind::Check, 1},
    {"txtMail", "メールアドレス", &ReadMeSheet::txtMail, FieldKind::Line, 1, "chkMail"},
    {"chkIntro", "紹介・特徴", &ReadMeSheet::chkIntro, FieldKind::Check, 2},
    {"txtIntro", "紹介・特徴", &ReadMeSheet::txtIntro, FieldKind::Lines, 2, "chkIntro"},
    {"txtInstall", "インストール方法", &ReadMeSheet::txtInstall, FieldKind::Template, 3, "", false,
     &WaitingTemplates::txtInstall},
    {"txtUnInstall", "アンインストール方法", &ReadMeSheet::txtUnInstall, FieldKind::Template, 3, "",
     false, &WaitingTemplates::txtUnInstall},
    {"txtMoney", "代金", &ReadMeSheet::txtMoney, FieldKind::Amount, 4},
    {"chkVector", "Vectorシェアレジ", &ReadMeSheet::chkVector, FieldKind::Check, 4},
    {"txtVector", "Vectorシェアレジ", &ReadMeSheet::txtVector, FieldKind::Line, 4, "chkVector"},
    {"chkRemit", "振込み", &ReadMeSheet::chkRemit, FieldKind::Check, 4},
    {"txtRemit", "振込み", &ReadMeSheet::txtRemit, FieldKind::Template, 4, "chkRemit", false,
     &WaitingTemplates::txtRemit},
    {"chkLetter", "現金書留", &ReadMeSheet::chkLetter, FieldKind::Check, 4},
    {"txtLetter", "現金書留", &ReadMeSheet::txtLetter, FieldKind::Template, 4, "chkLetter", false,
     &WaitingTemplates::txtLetter},
    {"chkResponsibility", "著作権・免責", &ReadMeSheet::chkResponsibility, FieldKind::Check, 5},
    {"txtResponsibility", "著作権・免責", &ReadMeSheet::txtResponsibility, FieldKind::Template, 5,
     "chkResponsibility", true, &WaitingTemplates::txtResponsibility},
});

}  // namespace brevalo
