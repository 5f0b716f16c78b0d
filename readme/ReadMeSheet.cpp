/*
 * Builds the sheet a new ReadMe starts from, and the zero-padded date text that goes into it.
 */
#include "readme/ReadMeSheet.h"

#include <cstdio>

namespace brevalo {

std::string FormatSheetDate(LocalDate date) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d", date.year, date.month, date.day);
    return text;
}

ReadMeSheet BlankSheet(LocalDate today) {
    // The check states are the members' own defaults.
    ReadMeSheet sheet;
    sheet.txtLastUpdate = FormatSheetDate(today);
    // A Choice keeps index and text separately, so both are set here from the same item, 0.
    sheet.cmbSoftType = {0, std::string(kSoftTypeItems[0])};
    sheet.cmbReprinting = {0, std::string(kAnswerItems[0])};
    sheet.cmbDistribute = {0, std::string(kAnswerItems[0])};
    sheet.txtWWW = kBlankAddress;
    sheet.txtSupport = kBlankAddress;
    sheet.txtMoney = "\\";
    return sheet;
}

}  // namespace brevalo
