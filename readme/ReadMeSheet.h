#pragma once
// Everything an author fills in about one release: the fields of the main window that go
// into a ReadMe, each named after the control that holds it. Texts are UTF-8; multi-line
// texts separate their lines with "\r\n".

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "common/CheckState.h"
#include "settings/TemplateSource.h"

namespace brevalo {

// The check rule: the field a box governs is enabled exactly while the box is checked (while
// it is unchecked for an inverted box, chkResponsibility, whose checked state generates the
// text); a grayed box leaves its field as it is (nothing).
inline std::optional<bool> FieldEnabledFor(CheckState state, bool inverted) {
    if (state == CheckState::Checked) {
        return !inverted;
    }
    if (state == CheckState::Unchecked) {
        return inverted;
    }
    return std::nullopt;
}

// A drop-down choice: the index of the chosen item (-1: nothing chosen) and its text.
struct Choice {
    int index = -1;
    std::string text;

    bool operator==(const Choice&) const = default;
};

// What an address box holds before anything is typed: txtWWW and txtSupport of the sheet
// and of the defaults dialog.
inline constexpr char kBlankAddress[] = "http://";

// The index of cmbSoftType.
enum class SoftType : int { Freeware = 0, Shareware = 1, Donationware = 2 };

inline constexpr std::array<std::string_view, 3> kSoftTypeItems = {"フリーウェア", "シェアウェア",
                                                                   "カンパウェア"};
inline constexpr std::array<std::string_view, 4> kAnswerItems = {
    "OKです", "ダメです", "事前に連絡ください", "後日でもいいので連絡ください"};

// An index of 0 or less (nothing chosen included) is freeware.
inline bool AsksForMoney(int softTypeIndex) {
    return softTypeIndex > 0;
}
inline bool IsDonationware(int softTypeIndex) {
    return softTypeIndex == static_cast<int>(SoftType::Donationware);
}

struct LocalDate {
    int year = 0;
    int month = 0;
    int day = 0;
};

// "yyyy/mm/dd", e.g. 2004/01/05.
std::string FormatSheetDate(LocalDate date);

// The multi-line fields whose text can still be their template file as the reset checked
// it (see settings/TemplateSource): an area nobody has shown or edited. Set only in a sheet
// taken for Save: such a field's text is what DecodeTemplate makes of the file's bytes, and
// the field itself is empty.
struct WaitingTemplates {
    TemplateSource txtInstall;
    TemplateSource txtUnInstall;
    TemplateSource txtRemit;
    TemplateSource txtLetter;
    TemplateSource txtResponsibility;

    // The same sources, not merely equal files.
    bool operator==(const WaitingTemplates&) const = default;
};

struct ReadMeSheet {
    std::string txtSoftName;
    std::string txtVersion;
    std::string txtArcName;
    std::string txtPublication;
    std::string txtLastUpdate;
    std::string txtMaker;
    std::string txtDeve;
    std::string txtConfirm;
    CheckState chkRuntime = CheckState::Checked;
    std::string txtRuntime;
    Choice cmbSoftType;
    Choice cmbReprinting;
    Choice cmbDistribute;
    CheckState chkWWW = CheckState::Checked;
    std::string txtWWW;
    CheckState chkSupport = CheckState::Checked;
    std::string txtSupport;
    CheckState chkMail = CheckState::Checked;
    std::string txtMail;
    CheckState chkIntro = CheckState::Unchecked;
    std::string txtIntro;
    std::string txtInstall;
    std::string txtUnInstall;
    std::string txtMoney;
    CheckState chkVector = CheckState::Unchecked;
    std::string txtVector;
    CheckState chkRemit = CheckState::Unchecked;
    std::string txtRemit;
    CheckState chkLetter = CheckState::Unchecked;
    std::string txtLetter;
    CheckState chkResponsibility = CheckState::Checked;
    std::string txtResponsibility;
    WaitingTemplates waiting;

    bool operator==(const ReadMeSheet&) const = default;
};

// The blank sheet for the given date, before any stored default is poured in.
ReadMeSheet BlankSheet(LocalDate today);

}  // namespace brevalo
