#pragma once
// The defaults dialog's keyboard focus order as plain data: controls by their names.

#include <array>
#include <string_view>

namespace brevalo::ui {

// The design's order, fixed while the dialog is open. It is not the order the controls stand
// in: page 1 runs upwards (開発OS before 作者, the mail row before the home page row, whose
// box comes before its check box), the two buttons come next, Cancel first, and only then the
// other pages' controls, the cut-line counts of page 1 among them. It is kept as the design
// gives it so that Tab goes where the design's users expect it to. The pages not shown are
// hidden, so Tab passes over their controls.
inline constexpr std::array<std::string_view, 19> kDialogFocusOrder = {
    "TabStrip1",    "txtDeve",      "txtMaker",
    "chkMail",      "txtMail",      "txtWWW",
    "chkWWW",       "chkSupport",   "txtSupport",
    "cmdCancel",    "cmdOK",        "chkResponsibility",
    "txtInstall",   "txtUnInstall", "txtResponsibility",
    "txtCutLine1",  "txtCutLine2",  "txtlblMoney1",
    "txtlblMoney2",
};

}  // namespace brevalo::ui
