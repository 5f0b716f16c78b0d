/*
 * Checks the tab order of the main window as plain lists of control names, without creating a
 * widget. StartupFocusOrder gives the first list and PageFocusRow the names that belong to a page
 * from 1 to 5. ReorderFocus moves the tab strip and that row to the front and keeps the remaining
 * names in their previous order. Its result is the input for the next page change, so the order
 * depends on the pages visited before. WithEveryField is tested apart from these, on small lists
 * of its own.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ui/main/FocusOrder.h"

namespace brevalo::ui {
namespace {

TEST(ReorderFocus, PutsFirstAndRowInFrontAndKeepsTheRestInOrder) {
    const FocusOrder current = {"a", "b", "c", "d", "e"};
    // "e" leads, the row "c", "a" follows in its own order and not in that of the list, and the
    // untouched "b" and "d" close.
    EXPECT_EQ(ReorderFocus(current, "e", {"c", "a"}), (FocusOrder{"e", "c", "a", "b", "d"}));
    EXPECT_EQ(ReorderFocus(current, "c", {}), (FocusOrder{"c", "a", "b", "d", "e"}));
    // "a" is both the first name and part of the row, and must still appear once.
    EXPECT_EQ(ReorderFocus(current, "a", {"a", "b"}), (FocusOrder{"a", "b", "c", "d", "e"}));
}

TEST(PageFocusRow, IsEmptyOutsideTheFivePages) {
    // 0 and 6 lie right next to the valid range, and -1 covers a negative value, which must not be
    // used as an index.
    EXPECT_TRUE(PageFocusRow(0).empty());
    EXPECT_TRUE(PageFocusRow(6).empty());
    EXPECT_TRUE(PageFocusRow(-1).empty());
    // A page value outside 1..5 only brings the tab strip to the front.
    FocusOrder expected = StartupFocusOrder();
    // The strip is taken out of its start-up place before it goes to the front, so the expected
    // list names it once.
    std::erase(expected, std::string(kTabStripName));
    expected.insert(expected.begin(), kTabStripName);
    EXPECT_EQ(ReorderFocus(StartupFocusOrder(), kTabStripName, PageFocusRow(6)), expected);
}

TEST(PageFocusRow, EveryPageGivesAPermutationThatStartsWithTabStripAndRow) {
    const FocusOrder start = StartupFocusOrder();
    for (int page = 1; page <= 5; ++page) {
        SCOPED_TRACE(page);
        const FocusOrder row = PageFocusRow(page);
        // Has to stop the test, because back() on an empty row is undefined.
        ASSERT_FALSE(row.empty());
        // Pages count from 1 and frames from 0, so the row of page 1 ends with frame0.
        EXPECT_EQ(row.back(), "frame" + std::to_string(page - 1));
        const FocusOrder order = ReorderFocus(start, kTabStripName, row);
        // A permutation proves that no control was lost or doubled. A lost one could no longer be
        // reached with the Tab key.
        EXPECT_TRUE(std::is_permutation(order.begin(), order.end(), start.begin(), start.end()));
        EXPECT_EQ(order.front(), kTabStripName);
        // The row starts at index 1 because the strip holds index 0.
        EXPECT_TRUE(std::equal(row.begin(), row.end(), order.begin() + 1));
        // Selecting the same page again changes nothing.
        EXPECT_EQ(ReorderFocus(order, kTabStripName, row), order);
    }
}

TEST(PageFocusRow, RestFollowsThePreviousOrder) {
    // Page 3, then page 2: after the row of page 2 come the controls of page 3's row
    // (those not in page 2's row), then the rest as at start-up.
    FocusOrder order = ReorderFocus(StartupFocusOrder(), kTabStripName, PageFocusRow(3));
    order = ReorderFocus(order, kTabStripName, PageFocusRow(2));
    // Eleven names reach just past both rows: the strip, six names of page 2, the three of page 3
    // not yet placed (its buttons came with page 2), and the first name of the start-up order.
    const FocusOrder head(order.begin(), order.begin() + 11);
    EXPECT_EQ(head,
              (FocusOrder{kTabStripName, "chkIntro", "txtIntro", "cmdPNew", "cmdSave", "cmdQuit",
                          "frame1", "txtInstall", "txtUnInstall", "frame2", "txtSoftName"}));
    // The start-up order keeps txtPublication before txtArcName until page 1 is selected.
    const auto at = [&order](const char* name) {
        // The lambda holds order by reference, so the same call looks into the new list after the
        // assignment below. A missing name would give the list's size.
        return std::find(order.begin(), order.end(), name) - order.begin();
    };
    EXPECT_LT(at("txtPublication"), at("txtArcName"));
    order = ReorderFocus(order, kTabStripName, PageFocusRow(1));
    // The row of page 1 has txtArcName before txtPublication, which turns the pair round.
    EXPECT_GT(at("txtPublication"), at("txtArcName"));
}

// The design's orders, written out: the window's order at start-up and the row each tab
// selection puts after the strip.
TEST(StartupFocusOrder, IsTheDesignsOrder) {
    // The strip stands behind the entry fields here, so focus begins at txtSoftName. It moves to
    // the front once a page has been selected.
    EXPECT_EQ(StartupFocusOrder(), (FocusOrder{"txtSoftName",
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
                                               "TabStrip1",
                                               "frame0",
                                               "frame1",
                                               "frame2",
                                               "frame3",
                                               "frame4",
                                               "txtResponsibility",
                                               "txtUnInstall",
                                               "txtInstall",
                                               "txtRemit",
                                               "txtLetter"}));
}

TEST(PageFocusRow, IsTheDesignsRowOfEachPage) {
    // The row of page n is at index n - 1. In each row the shared buttons cmdPNew, cmdSave and
    // cmdQuit follow the page's own controls, and the page's frame comes last.
    const FocusOrder rows[] = {
        {"txtSoftName", "txtVersion",    "txtArcName",    "txtPublication", "txtLastUpdate",
         "txtMaker",    "txtDeve",       "txtConfirm",    "chkRuntime",     "txtRuntime",
         "cmbSoftType", "cmbReprinting", "cmbDistribute", "chkWWW",         "txtWWW",
         "chkSupport",  "txtSupport",    "chkMail",       "txtMail",        "cmdPNew",
         "cmdSave",     "cmdQuit",       "frame0"},
        {"chkIntro", "txtIntro", "cmdPNew", "cmdSave", "cmdQuit", "frame1"},
        {"txtInstall", "txtUnInstall", "cmdPNew", "cmdSave", "cmdQuit", "frame2"},
        {"txtMoney", "chkVector", "txtVector", "chkRemit", "txtRemit", "chkLetter", "txtLetter",
         "cmdPNew", "cmdSave", "cmdQuit", "frame3"},
        {"chkResponsibility", "txtResponsibility", "cmdPNew", "cmdSave", "cmdQuit", "frame4"},
    };
    for (int page = 1; page <= 5; ++page) {
        EXPECT_EQ(PageFocusRow(page), rows[page - 1]) << "page " << page;
    }
}

// A field the start-up order does not name goes right after the one before it in the sheet.
TEST(WithEveryField, PutsAMissingFieldAfterTheFieldBeforeIt) {
    // The sheet decides where a missing name goes, while names already in the order keep their
    // places even if the sheet lists them differently.
    const std::string_view sheet[] = {"txtA", "chkB", "txtB", "txtC"};
    const struct {
        const char* name;
        FocusOrder order;
        FocusOrder expected;
    } cases[] = {
        {"none missing",
         {"txtC", "btn", "txtA", "chkB", "txtB"},
         {"txtC", "btn", "txtA", "chkB", "txtB"}},
        {"two after the first", {"txtA", "btn", "txtC"}, {"txtA", "chkB", "txtB", "btn", "txtC"}},
        {"the first one", {"btn", "chkB", "txtB", "txtC"}, {"txtA", "btn", "chkB", "txtB", "txtC"}},
        {"the last one, after the one before it wherever that stands",
         {"txtB", "btn", "txtA", "chkB"},
         {"txtB", "txtC", "btn", "txtA", "chkB"}},
        {"all of them", {"btn"}, {"txtA", "chkB", "txtB", "txtC", "btn"}},
    };
    // In "two after the first", chkB goes behind txtA and txtB then behind the chkB just placed,
    // so insertion has to follow the sheet's order. A missing txtA has no field before it and goes
    // to the front, ahead of btn.
    for (const auto& c : cases) {
        EXPECT_EQ(WithEveryField(c.order, sheet), c.expected) << c.name;
    }
}

TEST(StartupFocusOrder, NamesEveryControlOnce) {
    FocusOrder order = StartupFocusOrder();
    // Sorting a copy brings equal names together for adjacent_find, and the binary search below
    // needs the sorted list too.
    std::sort(order.begin(), order.end());
    EXPECT_EQ(std::adjacent_find(order.begin(), order.end()), order.end());
    // Every control named in a page row is in the window's order.
    for (int page = 1; page <= 5; ++page) {
        for (const std::string& name : PageFocusRow(page)) {
            // A name in a page row but not at start-up would make the list grow on the first
            // selection of that page.
            EXPECT_TRUE(std::binary_search(order.begin(), order.end(), name)) << name;
        }
    }
}

}  // namespace
}  // namespace brevalo::ui
