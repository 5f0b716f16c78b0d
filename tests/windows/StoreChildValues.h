#pragma once
// The defaults that StoreChild writes: five templates of about a megabyte and the settings.

#include <string>

#include "settings/UserDefaults.h"

namespace brevalo::test {

inline UserDefaults StoreChildValues() {
    const std::string line = "漢字かなカナｶﾀｶﾅ ASCII 0123456789 ＡＢＣ、。\r\n";
    std::string big;
    while (big.size() < 1024 * 1024) {
        big += line;
    }
    UserDefaults values;
    values.maker = "新しい作者";
    values.chkWWW = values.chkSupport = values.chkMail = values.chkResponsibility =
        CheckState::Checked;
    values.cutLine1 = "40";
    values.cutLine2 = "80";
    for (std::size_t i = 0; i < values.templates.size(); ++i) {
        values.templates[i] = std::to_string(i) + big;
    }
    return values;
}

}  // namespace brevalo::test
