#include "ui/main/FocusOrder.h"

#include <algorithm>

namespace brevalo::ui {

FocusOrder StartupFocusOrder() {
    return {
        "txtSoftName",
        "txtVersion",
        "txtPublication",
        "txtArcName",
        "txtLastUpdate",
        "txtMaker",
        "txtDeve",
        "txtConfirm",
        "chkRuntime",
        "txtRuntime",
        "cmbSoftType",
        "cmbReprinting",
        "cmbDistribute",
        "chkWWW",
        "txtWWW",
        "chkSupport",
        "txtSupport",
        "chkMail",
        "txtMail",
        "cmdPNew",
        "cmdSave",
        "cmdQuit",
        "chkIntro",
        "txtIntro",
        "txtMoney",
        "chkVector",
        "txtVector",
        "chkRemit",
        "chkLetter",
        "chkResponsibility",
        kTabStripName,
        "frame0",
        "frame1",
        "frame2",
        "frame3",
        "frame4",
        "txtResponsibility",
        "txtUnInstall",
        "txtInstall",
        "txtRemit",
        "txtLetter",
    };
}

FocusOrder PageFocusRow(int page) {
    switch (page) {
        case 1:
            return {"txtSoftName",   "txtVersion", "txtArcName",  "txtPublication",
                    "txtLastUpdate", "txtMaker",   "txtDeve",     "txtConfirm",
                    "chkRuntime",    "txtRuntime", "cmbSoftType", "cmbReprinting",
                    "cmbDistribute", "chkWWW",     "txtWWW",      "chkSupport",
                    "txtSupport",    "chkMail",    "txtMail",     "cmdPNew",
                    "cmdSave",       "cmdQuit",    "frame0"};
        case 2:
            return {"chkIntro", "txtIntro", "cmdPNew", "cmdSave", "cmdQuit", "frame1"};
        case 3:
            return {"txtInstall", "txtUnInstall", "cmdPNew", "cmdSave", "cmdQuit", "frame2"};
        case 4:
            return {"txtMoney",  "chkVector", "txtVector", "chkRemit", "txtRemit", "chkLetter",
                    "txtLetter", "cmdPNew",   "cmdSave",   "cmdQuit",  "frame3"};
        case 5:
            return {"chkResponsibility", "txtResponsibility", "cmdPNew",
                    "cmdSave",           "cmdQuit",           "frame4"};
        default:
            return {};
    }
}

FocusOrder ReorderFocus(const FocusOrder& current, const std::string& first,
                        const FocusOrder& row) {
    FocusOrder order;
    order.reserve(current.size() + row.size() + 1);
    const auto placed = [&order](const std::string& name) {
        return std::find(order.begin(), order.end(), name) != order.end();
    };
    order.push_back(first);
    for (const std::string& name : row) {
        if (!placed(name)) {
            order.push_back(name);
        }
    }
    for (const std::string& name : current) {
        if (!placed(name)) {
            order.push_back(name);
        }
    }
    return order;
}

}  // namespace brevalo::ui
