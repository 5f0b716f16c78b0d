/*
 * Turns a snapshot into a ReadMeSheet by writing converted texts over its starting sheet through
 * member pointers; where a member repeats, the last one written wins.
 */
#include "ui/main/SheetSnapshot.h"

#include "ui/common/TextConversion.h"

namespace brevalo::ui {

ReadMeSheet SheetOf(SheetSnapshot snapshot) {
    ReadMeSheet sheet = std::move(snapshot.sheet);
    for (const auto& [member, text] : snapshot.lines) {
        sheet.*member = FromQt(text);
    }
    for (const auto& [member, text] : snapshot.multiLines) {
        sheet.*member = MultiLineFromQt(text);
    }
    for (const auto& [member, parts] : snapshot.areas) {
        sheet.*member = parts.SheetText();
    }
    return sheet;
}

}  // namespace brevalo::ui
