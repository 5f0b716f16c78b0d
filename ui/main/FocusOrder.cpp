/*
 * Computes the keyboard focus order purely as lists of control names, touching no widget. The
 * start-up list is a fixed sequence completed from the sheet's field table. When a page is
 * selected, its row is built and moved to the front of the current order. No state is kept here,
 * so the caller passes the last result back in for the next selection.
 */
#include "ui/main/FocusOrder.h"

#include <algorithm>
#include <iterator>

#include "readme/SheetFields.h"

namespace brevalo::ui {

namespace {

// The order of the design at start-up: page 1 with 発表日 before アーカイブ名, the buttons,
// the other pages' boxes and fields but the template areas, the strip, the panels, and the
// template areas last. A field the design did not have follows the field before it.
constexpr std::string_view kDesignedStartup[] = {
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

constexpr std::string_view kButtons[] = {"cmdPNew", "cmdSave", "cmdQuit"};

}  // namespace

FocusOrder StartupFocusOrder() {
    std::vector<std::string_view> fields;
    for (const SheetField& field : kSheetFields) {
        fields.push_back(field.name);
    }
    return WithEveryField(FocusOrder(std::begin(kDesignedStartup), std::end(kDesignedStartup)),
                          fields);
}

FocusOrder PageFocusRow(int page) {
    if (page < 1 || page > 5) {
        return {};
    }
    FocusOrder row;
    for (const SheetField& field : kSheetFields) {
        if (field.page == page) {
            row.emplace_back(field.name);
        }
    }
    row.insert(row.end(), std::begin(kButtons), std::end(kButtons));
    // Panels are numbered from 0 and pages from 1: page 3 ends its row with frame2.
    row.push_back("frame" + std::to_string(page - 1));
    return row;
}

FocusOrder ReorderFocus(const FocusOrder& current, const std::string& first,
                        const FocusOrder& row) {
    FocusOrder order;
    order.reserve(current.size() + row.size() + 1);
    // Checking before each append keeps a name's first place and drops later repeats, so with
    // first T, row b c and current a b T d the result is T b c a d.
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

FocusOrder WithEveryField(FocusOrder order, std::span<const std::string_view> fields) {
    // Marks where a missing field goes: just past the last field handled. With order A C and
    // fields A B C, A moves it to index 1 and B is inserted there.
    auto at = order.begin();
    for (const std::string_view field : fields) {
        const auto found = std::find(order.begin(), order.end(), field);
        if (found != order.end()) {
            at = std::next(found);
        } else {
            // Inserting can invalidate iterators, so the position is taken anew from what insert
            // returns.
            at = std::next(order.insert(at, std::string(field)));
        }
    }
    return order;
}

}  // namespace brevalo::ui
