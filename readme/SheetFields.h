#pragma once
// The sheet's fields by name, in the order of ReadMeSheet: the one list for whatever walks
// the whole sheet (the draft file, the marks of the preview).

#include <array>
#include <string>
#include <string_view>
#include <variant>

#include "readme/ReadMeSheet.h"

namespace brevalo {

using SheetMember =
    std::variant<std::string ReadMeSheet::*, int ReadMeSheet::*, Choice ReadMeSheet::*>;

struct SheetField {
    std::string_view name;     // the control's name
    std::string_view caption;  // what the window calls it, for messages
    SheetMember member;
};

inline const std::array<SheetField, 32> kSheetFields = {{
    {"txtSoftName", "ソフト名", &ReadMeSheet::txtSoftName},
    {"txtVersion", "バージョン", &ReadMeSheet::txtVersion},
    {"txtArcName", "アーカイブ名", &ReadMeSheet::txtArcName},
    {"txtPublication", "発表日", &ReadMeSheet::txtPublication},
    {"txtLastUpdate", "更新日", &ReadMeSheet::txtLastUpdate},
    {"txtMaker", "作者", &ReadMeSheet::txtMaker},
    {"txtDeve", "開発OS", &ReadMeSheet::txtDeve},
    {"txtConfirm", "動作確認OS", &ReadMeSheet::txtConfirm},
    {"chkRuntime", "必要なランタイム", &ReadMeSheet::chkRuntime},
    {"txtRuntime", "必要なランタイム", &ReadMeSheet::txtRuntime},
    {"cmbSoftType", "ソフト種別", &ReadMeSheet::cmbSoftType},
    {"cmbReprinting", "転載", &ReadMeSheet::cmbReprinting},
    {"cmbDistribute", "再配布", &ReadMeSheet::cmbDistribute},
    {"chkWWW", "ホームページ", &ReadMeSheet::chkWWW},
    {"txtWWW", "ホームページ", &ReadMeSheet::txtWWW},
    {"chkSupport", "サポートページ", &ReadMeSheet::chkSupport},
    {"txtSupport", "サポートページ", &ReadMeSheet::txtSupport},
    {"chkMail", "メールアドレス", &ReadMeSheet::chkMail},
    {"txtMail", "メールアドレス", &ReadMeSheet::txtMail},
    {"chkIntro", "紹介・特徴", &ReadMeSheet::chkIntro},
    {"txtIntro", "紹介・特徴", &ReadMeSheet::txtIntro},
    {"txtInstall", "インストール方法", &ReadMeSheet::txtInstall},
    {"txtUnInstall", "アンインストール方法", &ReadMeSheet::txtUnInstall},
    {"txtMoney", "代金", &ReadMeSheet::txtMoney},
    {"chkVector", "Vectorシェアレジ", &ReadMeSheet::chkVector},
    {"txtVector", "Vectorシェアレジ", &ReadMeSheet::txtVector},
    {"chkRemit", "振込み", &ReadMeSheet::chkRemit},
    {"txtRemit", "振込み", &ReadMeSheet::txtRemit},
    {"chkLetter", "現金書留", &ReadMeSheet::chkLetter},
    {"txtLetter", "現金書留", &ReadMeSheet::txtLetter},
    {"chkResponsibility", "著作権・免責", &ReadMeSheet::chkResponsibility},
    {"txtResponsibility", "著作権・免責", &ReadMeSheet::txtResponsibility},
}};

}  // namespace brevalo
