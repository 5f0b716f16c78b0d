#include "readme/ReadMeSheet.h"

#include <cstdio>

namespace brevalo {

std::string FormatSheetDate(LocalDate date) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d", date.year, date.month, date.day);
    return text;
}

ReadMeSheet BlankSheet(LocalDate today) {
    ReadMeSheet sheet;
    sheet.txtLastUpdate = FormatSheetDate(today);
    sheet.chkRuntime = Checked;
    sheet.cmbSoftType = {0, std::string(kSoftTypeItems[0])};
    sheet.cmbReprinting = {0, std::string(kAnswerItems[0])};
    sheet.cmbDistribute = {0, std::string(kAnswerItems[0])};
    sheet.chkWWW = Checked;
    sheet.txtWWW = "http://";
    sheet.chkSupport = Checked;
    sheet.txtSupport = "http://";
    sheet.chkMail = Checked;
    sheet.chkIntro = Unchecked;
    sheet.txtMoney = "\\";
    sheet.chkVector = Unchecked;
    sheet.chkRemit = Unchecked;
    sheet.chkLetter = Unchecked;
    sheet.chkResponsibility = Checked;
    return sheet;
}

}  // namespace brevalo
